/*
 * Drops root for an object's lifetime by changing the effective ids only, so that the saved root
 * id allows the way back.
 */
#include "tests/support/Unprivileged.h"

#include <unistd.h>

namespace tambrix::test {

namespace {
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
} // namespace

Unprivileged::Unprivileged() {
    if (::geteuid() == 0)
        switched_ = ::setegid(kNogroup) == 0 && ::seteuid(kNobody) == 0;
}

Unprivileged::~Unprivileged() {
    if (switched_) {
        (void)::seteuid(0);
        (void)::setegid(0);
    }
}

bool Unprivileged::Usable() const {
    return switched_ || ::geteuid() != 0;
}

} // namespace tambrix::test
