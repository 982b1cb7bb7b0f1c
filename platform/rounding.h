#pragma once
#include <cmath>
#include <cstdint>

namespace platform {

// Nearest whole number, an exact half going to the even neighbour: the
// rounding of the twips conversions and of the pointer's place over the view.
// Worked out by hand, so that it does not depend on the floating-point
// rounding mode in force.
[[nodiscard]] inline std::int64_t roundHalfEven(double v) {
    const double lower = std::floor(v);
    const double diff = v - lower;
    auto r = static_cast<std::int64_t>(lower);
    if (diff > 0.5 || (diff == 0.5 && (r % 2 != 0)))
        ++r;
    return r;
}

} // namespace platform
