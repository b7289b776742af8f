#pragma once

#include <string>

namespace tambrix {

// The decimal separator of the user's locale: its first character (UTF-8), "." when the locale
// gives none. Read from the locale on first use; ReloadDecimalSeparator() reads it again (e.g.
// when the system announces a change of its settings).
const std::string& DecimalSeparator();
void ReloadDecimalSeparator();

// Overrides the separator until the next reload (tests, or a caller that knows better).
void SetDecimalSeparator(std::string separator);

} // namespace tambrix
