#pragma once

#include <string>

namespace tambrix::test {

// Sets the process's C locale (every category, as Qt does from the environment at start-up)
// while alive, and restores the one before. `name` is the POSIX name ("hu_HU.UTF-8"); where the
// C runtime names its locales otherwise, its own name for the same language and country is used.
// Active() is false when the locale is not installed.
class CLocale {
public:
    explicit CLocale(const char* name);
    ~CLocale();
    CLocale(const CLocale&) = delete;
    CLocale& operator=(const CLocale&) = delete;

    bool Active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

// The C locales the number conversions are tried under: the plain one and two whose decimal
// separator is a comma. scripts/install-deps.sh generates them.
inline constexpr const char* kNumberLocales[] = {"C", "hu_HU.UTF-8", "de_DE.UTF-8"};

// The C runtime's name for a POSIX locale name; one implementation per system.
std::string CRuntimeLocaleName(const std::string& posixName);

} // namespace tambrix::test
