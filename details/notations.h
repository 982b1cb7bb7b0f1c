#pragma once
#include <QString>
#include <cstdint>

// The five ways the details window writes one byte code.
namespace details {

// The character the byte stands for; codes 0, 8, 9, 10 and 13 show as code 1's.
[[nodiscard]] QString asciiNotation(std::uint8_t code);
// Two upper-case hexadecimal digits: "0A", "FF".
[[nodiscard]] QString hexNotation(std::uint8_t code);
// Three decimal digits with leading zeros: "065".
[[nodiscard]] QString decNotation(std::uint8_t code);
// Three octal digits with leading zeros: "101".
[[nodiscard]] QString octNotation(std::uint8_t code);
// Eight binary digits, bit 7 first, as two groups of four: "0100 0001".
[[nodiscard]] QString binNotation(std::uint8_t code);

} // namespace details
