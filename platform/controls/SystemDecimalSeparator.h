#pragma once

#include <string>

namespace tambrix {

// The first character (UTF-8; a surrogate pair counts as one) of the decimal separator that the
// user's locale gives, empty when it gives none. Each platform's Locale.cpp reads it.
std::string ReadSystemDecimalSeparator();

} // namespace tambrix
