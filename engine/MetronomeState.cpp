#include "engine/MetronomeState.h"

#include <limits>

// The beat engine's divisions and the coarse wait rely on a 64-bit mantissa.
static_assert(std::numeric_limits<long double>::digits >= 64,
              "the beat engine needs long double with at least 64 mantissa bits");
