#pragma once

namespace tambrix::test {

// Runs the process as an unprivileged user while alive: as root it switches its effective user
// and group to "nobody" and back; otherwise the process is unprivileged already.
class Unprivileged {
public:
    Unprivileged();
    ~Unprivileged();
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

    // Whether the switch to "nobody" took place.
    bool Switched() const { return switched_; }
    // Whether the process now runs unprivileged, switched or not.
    bool Usable() const;

private:
    bool switched_ = false;
};

} // namespace tambrix::test
