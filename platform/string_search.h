#pragma once
#include <cstdint>
#include <span>

// Byte-string search used by the block scanner. Positions and start values
// count from 1; a result of 0 means "no occurrence". Every byte value, 0
// included, is an ordinary byte. Text and pattern are never changed.
//
// The case-insensitive forms take as equal the letters A-Z/a-z and the
// Windows-1252 letter pairs: C0-DE/E0-FE (except D7/F7, the multiplication
// and division signs), 8A/9A, 8C/9C, 8E/9E and 9F/FF.
//
// An empty pattern occurs nowhere (result 0). Only the first 2^31-1 bytes of
// a longer text are searched, since results are signed 32-bit positions.
namespace platform {

using ByteView = std::span<const unsigned char>;

// First occurrence of pattern wholly within text that begins at or after
// start (a start below 1 counts as 1); 0 if none or start lies beyond the text.
[[nodiscard]] std::int32_t QInstr(std::int32_t start, ByteView text, ByteView pattern);
// As QInstr, upper and lower case letters taken as equal.
[[nodiscard]] std::int32_t QInstr2(std::int32_t start, ByteView text, ByteView pattern);

// First byte of the last occurrence of pattern that lies wholly within the
// text's positions 1 to start (positions past the text's end do not exist,
// so a larger start means the whole text); 0 if none.
[[nodiscard]] std::int32_t QInstrB(std::int32_t start, ByteView text, ByteView pattern);
// As QInstrB, upper and lower case letters taken as equal.
[[nodiscard]] std::int32_t QInstrB2(std::int32_t start, ByteView text, ByteView pattern);

// The byte that stands for b when case is ignored (the lower-case letter of a pair).
[[nodiscard]] unsigned char foldCase(unsigned char b);

} // namespace platform
