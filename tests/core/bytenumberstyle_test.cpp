/*
 * Checks how a ByteNumberStyle writes and reads byte positions. It writes them either as 1-based
 * byte numbers in decimal or as 0-based hex offsets, each padded to a width taken from the file
 * size. Each table row goes through number() and heading(), and the heading's length is compared
 * with headingWidth(). The written number is fed back through the static parse(), which must
 * return the same byte for either form. A second test feeds parse() typed text: spaces and leading
 * zeros pass, while signs, other scripts' digits and anything past kMaxByteNumber are refused.
 */
#include "core/bytenumberstyle.h"

#include <gtest/gtest.h>

namespace {

using core::ByteNumberStyle;
using core::NumberStyle;

// The largest ten-digit number, so a byte-number heading at this size needs exactly the
// ten-character minimum.
constexpr core::ByteNumber kTenDigits = 9'999'999'999;
// Its hex offset, one less, is 0x7FFFFFFFFFFFFFFE, so parse must refuse 0x7FFFFFFFFFFFFFFF, whose
// byte number would not fit.
constexpr core::ByteNumber kLargest = core::kMaxByteNumber; // 19 digits

// One row: the style, the file size that sets the width, the byte number n, and the exact texts
// number(n) and heading(n) must give.
struct Written {
    NumberStyle style;
    core::ByteNumber fileSize;
    core::ByteNumber n;
    const char* number;
    const char* heading;
};

// Files of ten and nineteen digits, and small ones, at their first and last
// bytes and between: offsets take the width of the file's largest offset,
// headings at least ten characters.
TEST(ByteNumberStyle, WritesNumbersAndHeadingsAtTheFilesWidth) {
    // Hex shows n-1 with as many digits as fileSize-1 needs: at 1000 bytes the last offset 999 is
    // 0x3E7, so byte 1 is 0x000; 256 bytes need two digits (0xFF), 257 need three (0x100).
    // Headings pad hex with spaces on the left and decimal with zeros, to ten characters or the
    // full width when wider.
    const Written cases[] = {
        {NumberStyle::ByteNumbers, 1000, 1, "1", "0000000001"},
        {NumberStyle::ByteNumbers, 1000, 1000, "1000", "0000001000"},
        {NumberStyle::HexOffsets, 1000, 1, "0x000", "     0x000"},
        {NumberStyle::HexOffsets, 1000, 512, "0x1FF", "     0x1FF"},
        {NumberStyle::HexOffsets, 1000, 1000, "0x3E7", "     0x3E7"},
        {NumberStyle::HexOffsets, 256, 256, "0xFF", "      0xFF"},
        {NumberStyle::HexOffsets, 257, 257, "0x100", "     0x100"},
        {NumberStyle::HexOffsets, 1, 1, "0x0", "       0x0"},
        {NumberStyle::ByteNumbers, kTenDigits, 1, "1", "0000000001"},
        {NumberStyle::ByteNumbers, kTenDigits, kTenDigits, "9999999999", "9999999999"},
        {NumberStyle::HexOffsets, kTenDigits, 1, "0x000000000", "0x000000000"},
        {NumberStyle::HexOffsets, kTenDigits, kTenDigits, "0x2540BE3FE", "0x2540BE3FE"},
        {NumberStyle::HexOffsets, 4'294'967'296, 4'294'967'296, "0xFFFFFFFF", "0xFFFFFFFF"},
        {NumberStyle::ByteNumbers, kLargest, 1, "1", "0000000000000000001"},
        {NumberStyle::ByteNumbers, kLargest, kLargest, "9223372036854775807",
         "9223372036854775807"},
        {NumberStyle::HexOffsets, kLargest, 1, "0x0000000000000000", "0x0000000000000000"},
        {NumberStyle::HexOffsets, kLargest, kLargest, "0x7FFFFFFFFFFFFFFE", "0x7FFFFFFFFFFFFFFE"},
    };
    for (const Written& c : cases) {
        const ByteNumberStyle style(c.style, c.fileSize);
        SCOPED_TRACE(testing::Message() << c.fileSize << " " << c.n);
        EXPECT_EQ(style.number(c.n).toStdString(), c.number);
        EXPECT_EQ(style.heading(c.n).toStdString(), c.heading);
        // The heading must fill headingWidth() exactly, so the column width does not depend on n.
        EXPECT_EQ(style.heading(c.n).size(), style.headingWidth());
        // Whatever a style writes, the go-to reads back as the same byte.
        EXPECT_EQ(ByteNumberStyle::parse(style.number(c.n)), c.n);
    }
    // A hex range writes both ends as offsets at the file's width: bytes 161 and 320 are offsets
    // 160 and 319, nine hex digits each. In byte numbers the range is unpadded.
    EXPECT_EQ(ByteNumberStyle(NumberStyle::HexOffsets, kTenDigits).range(161, 320),
              QStringLiteral("0x0000000A0-0x00000013F"));
    EXPECT_EQ(ByteNumberStyle(NumberStyle::ByteNumbers, kTenDigits).range(161, 320),
              QStringLiteral("161-320"));
}

TEST(ByteNumberStyle, ReadsBothFormsWhicheverIsShown) {
    struct Read {
        const char* text;
        std::optional<core::ByteNumber> n;
    };
    // Hex needs a 0x or 0X prefix, so bare 1FF is refused; a hex value is an offset, so 0x0 reads
    // as byte 1 while plain 0 reads as 0.
    const Read cases[] = {
        {"512", 512},
        {" 0512 ", 512},
        {"0x1FF", 512},
        {"0X1ff", 512},
        {"  0x0 ", 1},
        {"0", 0},
        {"9223372036854775807", kLargest},
        {"0x7FFFFFFFFFFFFFFE", kLargest},
        // Past the largest byte number, however long.
        {"9223372036854775808", std::nullopt},
        {"0x7FFFFFFFFFFFFFFF", std::nullopt},
        {"0x10000000000000000000", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        // Anything else is no number.
        {"", std::nullopt},
        {"0x", std::nullopt},
        {"1FF", std::nullopt},
        {"0x 1F", std::nullopt},
        {"+5", std::nullopt},
        {"-5", std::nullopt},
        {"1 2", std::nullopt},
        {"x1F", std::nullopt},
        {"\u0661\u0662", std::nullopt}, // digits of another script
    };
    // fromUtf8 makes the escaped case reach parse as non-ASCII digit characters rather than raw
    // bytes.
    for (const Read& c : cases)
        EXPECT_EQ(ByteNumberStyle::parse(QString::fromUtf8(c.text)), c.n) << c.text;
}

} // namespace
