/*
 * Checks the text that the byte view shows for one page, and the labels of page ranges, in byte
 * numbers and in hex offsets. Each page comes from a 160-byte buffer, given with the 1-based
 * number of the page's first byte and the file's size. Each row of 32 bytes takes four CRLF-ended
 * lines: a "From" heading with the byte characters, a "To" heading with the high hex digits, a
 * blank heading with the low digits, and an empty line. The cases trace where each byte's
 * character and digits fall, and how the headings widen for large files.
 */
#include "core/page.h"
#include "engine/bytechars.h"
#include "view/pagetext.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Every line of the page text ends in CR LF, so splitting leaves one empty string after the last
// line end.
QStringList lines(const QString& text) {
    return text.split(QStringLiteral("\r\n"));
}

QString page(std::int32_t pageStart, std::int32_t size, const std::vector<unsigned char>& bytes) {
    return view::pageText(pageStart, size, bytes.data());
}

// The buffer is always 160 bytes, one full page: the first n bytes count up from `from`, wrapping
// at 256, and the rest stay zero.
std::vector<unsigned char> counting(int n, int from = 0) {
    std::vector<unsigned char> v(160, 0);
    for (int i = 0; i < n && i < 160; ++i)
        v[i] = static_cast<unsigned char>((from + i) & 0xFF);
    return v;
}

} // namespace

TEST(PageText, ThreeByteExampleRow) {
    // 0x0A shows as the character of code 1; its digits 4 and A still go on the second and third
    // lines, and each line ends with four blanks before its line end.
    const QString text = page(1, 3, {0x41, 0x42, 0x0A});
    const QString one = engine::byteChar(1);
    EXPECT_EQ(text, QStringLiteral("From 0000000001 AB") + one + QStringLiteral("    \r\n") +
                        QStringLiteral("  To 0000000003 440    \r\n") + QString(16, u' ') +
                        QStringLiteral("12A    \r\n\r\n"));
}

// For each file size: the rows of page 0 (or of the page given), their "To"
// numbers, and the length of the last row's lines before their line end.
struct PageCase {
    // File size; pageStart is the number of the page's first byte, so 161 is page 1.
    std::int32_t size;
    std::int32_t pageStart;
    int rows;
    std::int64_t lastTo;
    // A partial last row's lines are 16 heading columns, plus one per byte, plus four blanks; for
    // example 33 bytes leave one byte in row 2, giving 16 + 1 + 4 = 21.
    int lastLineLength;
};

class PageTextSizes : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageTextSizes, RowsHeadingsAndLengths) {
    const PageCase c = GetParam();
    const QString text = page(c.pageStart, c.size, counting(160));
    if (c.rows == 0) {
        EXPECT_TRUE(text.isEmpty());
        return;
    }
    const QStringList l = lines(text);
    // Four lines per row, each ended by CR LF, plus the empty string after the final line end.
    ASSERT_EQ(l.size(), c.rows * 4 + 1); // the text ends with a line end
    EXPECT_TRUE(l.last().isEmpty());
    for (int r = 0; r < c.rows; ++r) {
        const std::int64_t first = c.pageStart + 32 * r;
        // A row's "To" number is its 32nd byte, or the file's last byte if that comes first: 33
        // bytes give rows to 32 and to 33.
        const std::int64_t to = std::min<std::int64_t>(first + 31, c.size);
        EXPECT_EQ(l[4 * r].left(16),
                  QStringLiteral("From %1 ").arg(first, 10, 10, QLatin1Char('0')));
        EXPECT_EQ(l[4 * r + 1].left(16),
                  QStringLiteral("  To %1 ").arg(to, 10, 10, QLatin1Char('0')));
        EXPECT_EQ(l[4 * r + 2].left(16), QString(16, u' '));
        EXPECT_TRUE(l[4 * r + 3].isEmpty());
        // Every row but the last is full: 16 + 32 + 4 group blanks = 52 characters.
        const int length = r + 1 < c.rows ? 52 : c.lastLineLength;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(l[4 * r + k].size(), length) << "row " << r << " line " << k + 1;
    }
    // Columns 5 to 14 of the last row's second line hold the ten digits of its "To" number.
    EXPECT_EQ(l[4 * (c.rows - 1) + 1].mid(5, 10).toLongLong(), c.lastTo);
    // A page of five full rows has no short line, so each row takes exactly kRowLength characters,
    // line ends included.
    if (c.rows == 5 && c.lastLineLength == 52) {
        EXPECT_EQ(text.size(), 5 * view::kRowLength);
    }
}

// The nearly 2 GiB cases keep within int32: the middle page starts at 160 × 6710886 + 1, and the
// last page holds the final 127 bytes in four rows, the last of which has 31 bytes.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PageTextSizes,
    ::testing::Values(PageCase{0, 1, 0, 0, 0}, PageCase{1, 1, 1, 1, 16 + 1 + 4},
                      PageCase{3, 1, 1, 3, 16 + 3 + 4}, PageCase{31, 1, 1, 31, 16 + 31 + 4},
                      PageCase{32, 1, 1, 32, 52}, PageCase{33, 1, 2, 33, 16 + 1 + 4},
                      PageCase{159, 1, 5, 159, 16 + 31 + 4}, PageCase{160, 1, 5, 160, 52},
                      PageCase{161, 161, 1, 161, 16 + 1 + 4}, PageCase{320, 161, 5, 320, 52},
                      PageCase{321, 321, 1, 321, 16 + 1 + 4},
                      // A page in the middle of a file of nearly 2 GiB, and its last page.
                      PageCase{2147483647, 1073741761, 5, 1073741920, 52},
                      PageCase{2147483647, 2147483521, 4, 2147483647, 16 + 31 + 4}));

TEST(PageText, GroupBlanksAndDigitColumns) {
    // In a full row the character of byte b stands at 16 + 9*(b\8) + b mod 8,
    // its digits 54 and 108 characters further on, blanks after each group.
    const auto bytes = counting(160, 0x30);
    const QString text = page(1, 160, bytes);
    for (int b = 0; b < 32; ++b) {
        // Each line is 52 characters plus CR LF, 54 in all, so the same column on the next line is
        // 54 further on; byte 9, for example, stands at 16 + 9 + 1 = 26.
        const int at = 16 + 9 * (b / 8) + b % 8;
        const unsigned char v = bytes[b];
        EXPECT_EQ(text[at], engine::displayChar(v));
        EXPECT_EQ(text[at + 54], QLatin1Char("0123456789ABCDEF"[v >> 4]));
        EXPECT_EQ(text[at + 108], QLatin1Char("0123456789ABCDEF"[v & 15]));
    }
    // The blank after each group of eight: 16 + 8 = 24, then 9 columns apart.
    for (int col : {24, 33, 42, 51})
        for (int line = 0; line < 3; ++line)
            EXPECT_EQ(text[col + 54 * line], QLatin1Char(' '));
}

TEST(PageText, SubstitutedCodesKeepTheirOwnDigits) {
    // 0, 8, 9, 10 and 13 show as the character of code 1; the digits are their own.
    const std::vector<unsigned char> bytes = {0, 8, 9, 10, 13, 1};
    std::vector<unsigned char> buf(160, 0);
    std::copy(bytes.begin(), bytes.end(), buf.begin());
    const QStringList l = lines(page(1, 6, buf));
    EXPECT_EQ(l[0].mid(16, 6), QString(6, engine::byteChar(1)));
    EXPECT_EQ(l[1].mid(16, 6), QStringLiteral("000000"));
    EXPECT_EQ(l[2].mid(16, 6), QStringLiteral("089AD1"));
}

TEST(PageText, DigitsOfAll256CodesAreUpperCaseHex) {
    // The first pass gives codes 0 to 159, and the second gives 160 to 255 and then 0 to 63, so
    // all 256 codes are covered.
    for (int page0 = 0; page0 < 2; ++page0) {
        std::vector<unsigned char> buf(160);
        for (int i = 0; i < 160; ++i)
            buf[i] = static_cast<unsigned char>((page0 * 160 + i) & 0xFF);
        const QString text = page(1, 160, buf);
        for (int i = 0; i < 160; ++i) {
            // Rows are 164 characters apart: three 54-character lines plus the empty line's CR LF.
            const int at = 164 * (i / 32) + 16 + 9 * ((i % 32) / 8) + i % 8;
            const QString digits = QString(text[at + 54]) + text[at + 108];
            EXPECT_EQ(digits, QStringLiteral("%1").arg(buf[i], 2, 16, QLatin1Char('0')).toUpper());
        }
    }
}

TEST(PageText, RangeLabels) {
    struct Case {
        int position;
        std::int32_t size;
        const char* label;
    };
    // The position is a page index, with 160 bytes a page. An empty file still labels page 0 as
    // "1-0", and 13421772 is the last page of a file of 2^31 - 1 bytes.
    for (const Case& c : {Case{0, 350, "1-160"}, Case{1, 350, "161-320"}, Case{2, 350, "321-350"},
                          Case{0, 0, "1-0"}, Case{1, 161, "161-161"},
                          Case{13421772, 2147483647, "2147483521-2147483647"}})
        EXPECT_EQ(view::rangeLabel(c.position, c.size), QLatin1String(c.label));
}

TEST(PageText, RangeLabelsOfSeveralPagesOnScreen) {
    struct Case {
        std::int64_t position;
        std::int64_t size;
        int pages;
        const char* label;
    };
    // The label runs from the first byte of page `position` to the last byte of the last page
    // shown, but never past the file's size: page 1 with twelve pages shown covers 161 to 13 × 160
    // = 2080.
    for (const Case& c : {
             Case{0, 100000, 12, "1-1920"},
             Case{1, 100000, 12, "161-2080"},
             Case{0, 1000, 12, "1-1000"},  // the file ends on screen
             Case{6, 1000, 3, "961-1000"}, // its last page first
             Case{0, 320, 2, "1-320"},     // exactly the pages shown
             Case{13421772, 2147483647, 12, "2147483521-2147483647"},
             // The last page of the largest file: no sum passes the largest byte number.
             Case{core::LastPageIndex(engine::kMaxByteNumber), engine::kMaxByteNumber, 12,
                  "9223372036854775681-9223372036854775807"},
             Case{core::LastPageIndex(engine::kMaxByteNumber) - 1, engine::kMaxByteNumber, 12,
                  "9223372036854775521-9223372036854775807"},
         })
        EXPECT_EQ(view::rangeLabel(c.position, c.size, core::NumberStyle::ByteNumbers, c.pages),
                  QLatin1String(c.label))
            << c.position << " " << c.pages;
}

TEST(PageText, LastPageIndex) {
    // The last page index is (size - 1) / 160, and an empty file gives 0: 5242880 is exactly 32768
    // pages, so its last index is 32767.
    for (auto [size, last] :
         std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 0},
                                                            {1, 0},
                                                            {160, 0},
                                                            {161, 1},
                                                            {320, 1},
                                                            {321, 2},
                                                            {5242880, 32767},
                                                            {5242881, 32768},
                                                            {2147483647, 13421772}})
        EXPECT_EQ(core::LastPageIndex(size), last) << size;
}

// With offsets the headings are "0x" offsets at the width of the file's
// largest one, right-aligned in the ten columns; a file whose largest
// offset needs more widens the headings, and the bytes move with them.
TEST(PageText, OffsetHeadingsAndRanges) {
    const auto bytes = counting(160);
    const QStringList small =
        lines(view::pageText(161, 1000, bytes.data(), core::NumberStyle::HexOffsets));
    // Byte 161 has offset 160, which is 0xA0. The file's largest offset, 999 = 0x3E7, needs three
    // hex digits, so each heading is written at that width and right-aligned in ten columns.
    EXPECT_TRUE(small[0].startsWith(QStringLiteral("From      0x0A0 ")));
    EXPECT_TRUE(small[1].startsWith(QStringLiteral("  To      0x0BF ")));
    EXPECT_TRUE(small[16].startsWith(QStringLiteral("From      0x120 ")));
    EXPECT_EQ(small[0].size(), view::kLineLength - 2); // the designed columns
    // The largest offset of this file, 9999999998, needs nine hex digits, which with "0x" makes
    // eleven characters: one column more than ten, so every line grows by one.
    const QStringList ten = lines(
        view::pageText(4'999'999'841, 9'999'999'999, bytes.data(), core::NumberStyle::HexOffsets));
    EXPECT_TRUE(ten[0].startsWith(QStringLiteral("From 0x12A05F160 ")));
    EXPECT_EQ(ten[0].size(), view::kLineLength - 2 + 1);
    // Page 1 covers offsets 160 to 319 and page 6 covers 960 to 999, both at the file's
    // three-digit width; without a style, the label gives byte numbers.
    EXPECT_EQ(view::rangeLabel(1, 1000, core::NumberStyle::HexOffsets),
              QStringLiteral("0x0A0-0x13F"));
    EXPECT_EQ(view::rangeLabel(6, 1000, core::NumberStyle::HexOffsets),
              QStringLiteral("0x3C0-0x3E7"));
    EXPECT_EQ(view::rangeLabel(6, 1000), QStringLiteral("961-1000"));
}
