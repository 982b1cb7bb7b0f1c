#pragma once
#include <cstdint>
#include <limits>

namespace engine {

// Every count of bytes, pages or occurrences, and every byte number: signed
// 64 bits, so a file of up to 2^63 - 1 bytes is numbered whole and a
// difference of two byte numbers is still a byte number.
using ByteNumber = std::int64_t;

// The largest byte number, and so the largest file size there is.
inline constexpr ByteNumber kMaxByteNumber = std::numeric_limits<ByteNumber>::max();

} // namespace engine
