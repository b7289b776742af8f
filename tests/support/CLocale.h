#pragma once

#include <string>

namespace tambrix::test {

// Sets the process's C locale (every category, as Qt does from the environment at start-up)
// while alive, and restores the one before. Active() is false when the locale is not installed.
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

// A C locale whose decimal separator is a comma, and the C locales the number conversions are
// tried under: the plain one and two with a comma. On Linux scripts/install-deps.sh generates
// them; Windows names its C locales after the language and the code page.
#ifdef _WIN32
inline constexpr const char* kHungarianCLocale = "Hungarian_Hungary.1250";
inline constexpr const char* kNumberLocales[] = {"C", kHungarianCLocale, "German_Germany.1252"};
#else
inline constexpr const char* kHungarianCLocale = "hu_HU.UTF-8";
inline constexpr const char* kNumberLocales[] = {"C", kHungarianCLocale, "de_DE.UTF-8"};
#endif

} // namespace tambrix::test
