#pragma once

#include <string>

namespace tambrix {

// The decimal separator of the user's locale, cached (its rules: docs/controls.md, Locale).
const std::string& DecimalSeparator();
void ReloadDecimalSeparator();
void SetDecimalSeparator(std::string separator);

} // namespace tambrix
