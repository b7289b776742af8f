#include "platform/core/priority/linux/RealtimeKit.h"

#include "platform/core/SharedLibrary.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tambrix {

namespace {

// libdbus's types as its ABI has them; only pointers to the two opaque ones are handled.
struct DBusConnection;
struct DBusMessage;
struct DBusError {
    const char* name;
    const char* message;
    unsigned int flags;
    void* padding;
};
// Opaque, filled by libdbus; larger than its own (72 bytes on 64-bit systems).
struct alignas(void*) DBusMessageIter {
    unsigned char room[128];
};
using DBusBool = std::uint32_t;
constexpr int kSystemBus = 1;
constexpr int kTypeInvalid = 0;
constexpr int kTypeString = 's';
constexpr int kTypeUint32 = 'u';
constexpr int kTypeUint64 = 't';
constexpr int kTypeInt32 = 'i';
constexpr int kTypeInt64 = 'x';
constexpr int kTypeVariant = 'v';
// A daemon that is there answers within milliseconds; a Start must not wait long for one that is
// not.
constexpr int kReplyTimeoutMs = 500;

constexpr const char* kService = "org.freedesktop.RealtimeKit1";
constexpr const char* kObject = "/org/freedesktop/RealtimeKit1";

struct DBusLibrary {
    void (*errorInit)(DBusError*);
    void (*errorFree)(DBusError*);
    DBusConnection* (*busGetPrivate)(int, DBusError*);
    void (*setExitOnDisconnect)(DBusConnection*, DBusBool);
    void (*close)(DBusConnection*);
    void (*connectionUnref)(DBusConnection*);
    DBusMessage* (*newMethodCall)(const char*, const char*, const char*, const char*);
    DBusBool (*appendArgs)(DBusMessage*, int, ...);
    DBusMessage* (*sendWithReplyAndBlock)(DBusConnection*, DBusMessage*, int, DBusError*);
    void (*messageUnref)(DBusMessage*);
    DBusBool (*iterInit)(DBusMessage*, DBusMessageIter*);
    int (*iterArgType)(DBusMessageIter*);
    void (*iterRecurse)(DBusMessageIter*, DBusMessageIter*);
    void (*iterGetBasic)(DBusMessageIter*, void*);
};

const DBusLibrary* LoadDBus() {
    static const DBusLibrary* loaded = []() -> const DBusLibrary* {
        void* library = LoadSharedLibrary("libdbus-1.so.3");
        if (library == nullptr)
            return nullptr;
        static DBusLibrary d{};
        const bool all =
            BindSymbol(library, "dbus_error_init", d.errorInit) &&
            BindSymbol(library, "dbus_error_free", d.errorFree) &&
            BindSymbol(library, "dbus_bus_get_private", d.busGetPrivate) &&
            BindSymbol(library, "dbus_connection_set_exit_on_disconnect", d.setExitOnDisconnect) &&
            BindSymbol(library, "dbus_connection_close", d.close) &&
            BindSymbol(library, "dbus_connection_unref", d.connectionUnref) &&
            BindSymbol(library, "dbus_message_new_method_call", d.newMethodCall) &&
            BindSymbol(library, "dbus_message_append_args", d.appendArgs) &&
            BindSymbol(library, "dbus_connection_send_with_reply_and_block",
                       d.sendWithReplyAndBlock) &&
            BindSymbol(library, "dbus_message_unref", d.messageUnref) &&
            BindSymbol(library, "dbus_message_iter_init", d.iterInit) &&
            BindSymbol(library, "dbus_message_iter_get_arg_type", d.iterArgType) &&
            BindSymbol(library, "dbus_message_iter_recurse", d.iterRecurse) &&
            BindSymbol(library, "dbus_message_iter_get_basic", d.iterGetBasic);
        return all ? &d : nullptr;
    }();
    return loaded;
}

// A private connection to the system bus for one ask, closed as it goes. The bus going away must
// not end the program, which libdbus does by default.
class SystemBus {
public:
    explicit SystemBus(const DBusLibrary& d) : d_(d) {
        DBusError error;
        d_.errorInit(&error);
        connection_ = d_.busGetPrivate(kSystemBus, &error);
        d_.errorFree(&error);
        if (connection_ != nullptr)
            d_.setExitOnDisconnect(connection_, 0);
    }
    ~SystemBus() {
        if (connection_ != nullptr) {
            d_.close(connection_);
            d_.connectionUnref(connection_);
        }
    }
    SystemBus(const SystemBus&) = delete;
    SystemBus& operator=(const SystemBus&) = delete;

    bool Connected() const { return connection_ != nullptr; }

    // Sends `call` (taken over) and returns whether an answer came; `reply` holds it then.
    bool Call(DBusMessage* call, DBusMessage*& reply) {
        if (call == nullptr)
            return false;
        DBusError error;
        d_.errorInit(&error);
        reply = d_.sendWithReplyAndBlock(connection_, call, kReplyTimeoutMs, &error);
        d_.errorFree(&error);
        d_.messageUnref(call);
        return reply != nullptr;
    }

    // One of RealtimeKit's integer properties.
    std::optional<std::int64_t> Property(const char* name) {
        DBusMessage* call =
            d_.newMethodCall(kService, kObject, "org.freedesktop.DBus.Properties", "Get");
        if (call == nullptr)
            return std::nullopt;
        const char* interface = kService;
        d_.appendArgs(call, kTypeString, &interface, kTypeString, &name, kTypeInvalid);
        DBusMessage* reply = nullptr;
        if (!Call(call, reply))
            return std::nullopt;
        std::optional<std::int64_t> value;
        DBusMessageIter outer, inner;
        if (d_.iterInit(reply, &outer) && d_.iterArgType(&outer) == kTypeVariant) {
            d_.iterRecurse(&outer, &inner);
            const int type = d_.iterArgType(&inner);
            if (type == kTypeInt32) {
                std::int32_t v = 0;
                d_.iterGetBasic(&inner, &v);
                value = v;
            } else if (type == kTypeInt64) {
                std::int64_t v = 0;
                d_.iterGetBasic(&inner, &v);
                value = v;
            }
        }
        d_.messageUnref(reply);
        return value;
    }

    bool MakeRealTime(std::uint64_t process, std::uint64_t thread, std::uint32_t priority) {
        DBusMessage* call =
            d_.newMethodCall(kService, kObject, kService, "MakeThreadRealtimeWithPID");
        if (call == nullptr)
            return false;
        d_.appendArgs(call, kTypeUint64, &process, kTypeUint64, &thread, kTypeUint32, &priority,
                      kTypeInvalid);
        DBusMessage* reply = nullptr;
        if (!Call(call, reply))
            return false; // an error answer (refused, rate limited) is no reply either
        d_.messageUnref(reply);
        return true;
    }

private:
    const DBusLibrary& d_;
    DBusConnection* connection_ = nullptr;
};

// RealtimeKit grants only processes whose RLIMIT_RTTIME is at most its RTTimeUSecMax.
bool LimitRealTimeBudget(std::int64_t longestMicroseconds) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_RTTIME, &limit) != 0 || longestMicroseconds <= 0)
        return false;
    const auto longest = rlim_t(longestMicroseconds);
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur <= longest)
        return true; // set already (SDL sets it as its audio thread starts)
    limit.rlim_max = limit.rlim_max == RLIM_INFINITY ? longest : std::min(limit.rlim_max, longest);
    limit.rlim_cur = limit.rlim_max / 2;
    return ::setrlimit(RLIMIT_RTTIME, &limit) == 0;
}

// A thread at real time that ran through its soft RLIMIT_RTTIME without blocking is told so by
// SIGXCPU, whose default ends the process (and the hard limit's SIGKILL follows): the thread goes
// back to normal priority instead, so that it runs on and the kernel stops counting.
void BackToNormal(int) {
    sched_param param{};
    ::sched_setscheduler(0, SCHED_OTHER | SCHED_RESET_ON_FORK, &param);
}

void LowerOnRealTimeOverrun() {
    struct sigaction current {};
    if (::sigaction(SIGXCPU, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
        return; // someone else handles it
    struct sigaction action {};
    action.sa_handler = BackToNormal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGXCPU, &action, nullptr);
}

} // namespace

bool RealtimeKit::RateWindow::Allows() {
    const auto now = std::chrono::steady_clock::now();
    // asks holds the latest kAsksPerWindow asks, oldest first once full.
    if (asked == kAsksPerWindow && now - asks[0] < kRateWindow)
        return false;
    if (asked == kAsksPerWindow)
        std::rotate(asks, asks + 1, asks + kAsksPerWindow), --asked;
    asks[asked++] = now;
    return true;
}

std::optional<int> RealtimeKit::Lend(pid_t thread, int priority, RateWindow& rate) {
    const DBusLibrary* d = LoadDBus();
    if (d == nullptr || priority <= 0 || !rate.Allows())
        return std::nullopt;
    SystemBus bus(*d);
    if (!bus.Connected())
        return std::nullopt;
    if (!budgetSet_) {
        const auto most = bus.Property("MaxRealtimePriority");
        const auto budget = bus.Property("RTTimeUSecMax");
        if (!most || *most <= 0 || !budget || !LimitRealTimeBudget(*budget))
            return std::nullopt;
        most_ = *most;
        budgetSet_ = true;
    }
    // RealtimeKit's grants carry SCHED_RESET_ON_FORK; a thread with it asks with it, as SDL does.
    // A process may set it on a thread of its own that is not at real time.
    sched_param param{};
    const int policy = ::sched_getscheduler(thread);
    if (policy < 0 || ::sched_getparam(thread, &param) != 0 ||
        ::sched_setscheduler(thread, policy | SCHED_RESET_ON_FORK, &param) != 0)
        return std::nullopt;
    LowerOnRealTimeOverrun();
    const auto granted = std::uint32_t(std::min<std::int64_t>(priority, most_));
    if (!bus.MakeRealTime(std::uint64_t(::getpid()), std::uint64_t(thread), granted))
        return std::nullopt;
    return int(granted);
}

bool RealtimeKit::LendToThisThread(int priority) {
    const std::scoped_lock lock(mutex_);
    return Lend(pid_t(::syscall(SYS_gettid)), priority, ownAsks_).has_value();
}

std::optional<int> RealtimeKit::LendToThread(pid_t thread, int priority) {
    const std::scoped_lock lock(mutex_);
    return Lend(thread, priority, otherThreads_);
}

RealTimeLender& SystemRealtimeKit() {
    static RealtimeKit lender;
    return lender;
}

} // namespace tambrix
