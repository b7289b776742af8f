#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace tambrix {

// A lock-free ring for one producer thread and one consumer thread. Its two indices are the only
// memory shared between them: an item pushed is seen whole by the Pop that takes it.
template <typename T, std::size_t N> class SpscRing {
    static_assert((N & (N - 1)) == 0, "the ring's size must be a power of two");

public:
    static constexpr std::size_t kCapacity = N;

    bool Push(const T& item) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) == N)
            return false;
        items_[head % N] = item;
        head_.store(head + 1, std::memory_order_release);
        return true;
    }
    bool Pop(T& item) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire))
            return false;
        item = items_[tail % N];
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

private:
    std::array<T, N> items_{};
    alignas(64) std::atomic<std::size_t> head_{0};
    alignas(64) std::atomic<std::size_t> tail_{0};
};

} // namespace tambrix
