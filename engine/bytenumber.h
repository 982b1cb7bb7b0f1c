#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>

namespace engine {

// Every count of bytes, pages or occurrences, and every byte number: signed
// 64 bits, so a file of up to 2^63 - 1 bytes is numbered whole and a
// difference of two byte numbers is still a byte number.
using ByteNumber = std::int64_t;

// The largest byte number, and so the largest file size there is.
inline constexpr ByteNumber kMaxByteNumber = std::numeric_limits<ByteNumber>::max();

// Products and sums of byte numbers that may pass 2^63 - 1 on the way (a
// byte number times a percentage or a scroll position needs up to 94 bits).
__extension__ using Wide = __int128;
// The same width without a sign, for values read from bytes (a LEB128 of up
// to 70 bits).
__extension__ using UnsignedWide = unsigned __int128;

// A wide value brought back into the byte numbers, the nearest one where it
// lies beyond them.
[[nodiscard]] constexpr ByteNumber saturated(Wide v) {
    return static_cast<ByteNumber>(
        std::clamp<Wide>(v, std::numeric_limits<ByteNumber>::min(), kMaxByteNumber));
}

} // namespace engine
