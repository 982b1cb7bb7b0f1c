// Files past 32 bits: the layout, the page text, the go-to, the pointer and
// the scroll bar's positions at the sizes where a narrower number would break.
#include "core/page.h"
#include "engine/bytechars.h"
#include "view/pagescroll.h"
#include "view/pagetext.h"
#include "view/positions.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

namespace {

// 2^31 and 2^32 sit where a signed or unsigned 32-bit number would overflow. kIntMaxPages is the
// size whose last page index, (size - 1) / 160, comes to exactly INT_MAX.
constexpr engine::ByteNumber k2p31 = engine::ByteNumber{1} << 31;
constexpr engine::ByteNumber k2p32 = engine::ByteNumber{1} << 32;
constexpr engine::ByteNumber kIntMaxPages =
    engine::ByteNumber{INT_MAX} * 160 + 160; // 343,597,383,680

// One size to test, with the width of its row headings and whether its pages outnumber the scroll
// bar's positions.
struct SizeCase {
    engine::ByteNumber size;
    int digits;  // of the row headings
    bool scaled; // more pages than scroll positions
};

// Sizes on each side of 2^31, 2^32, and the step from ten to eleven digits. 2^53 + 1 is past where
// a double holds every integer. The kIntMaxPages cases have last page index INT_MAX - 1, INT_MAX
// and INT_MAX + 1, so only the last of the three needs scaling.
const std::vector<SizeCase> kSizes = {
    {k2p31 - 1, 10, false},          {k2p31, 10, false},
    {k2p32 - 1, 10, false},          {k2p32, 10, false},
    {k2p32 + 1, 10, false},          {9'999'999'999, 10, false},
    {10'000'000'000, 11, false},     {(engine::ByteNumber{1} << 53) + 1, 16, true},
    {kIntMaxPages - 160, 12, false}, {kIntMaxPages, 12, false},
    {kIntMaxPages + 160, 12, true},  {engine::kMaxByteNumber, 19, true},
};

// Byte values cycle through 90 printable codes from '!', so each shown character can be checked
// against its byte.
std::array<unsigned char, 160> distinctBytes() {
    std::array<unsigned char, 160> bytes{};
    for (int i = 0; i < 160; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<unsigned char>('!' + i % 90);
    return bytes;
}

// Zero-fills to the heading width; for example, padded(1, 10) gives "0000000001".
QString padded(engine::ByteNumber n, int digits) {
    return QStringLiteral("%1").arg(n, digits, 10, QLatin1Char('0'));
}

// At size 2^31 the last page index is 13,421,772. Its first byte is 2,147,483,521, and the page
// holds 128 bytes.
TEST(LargeFiles, TheLastPageAtEverySize) {
    const auto bytes = distinctBytes();
    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(c.size);
        const auto layout = view::PageLayout::forFileSize(c.size);
        EXPECT_EQ(layout.headingDigits(), c.digits);
        const engine::ByteNumber last = core::LastPageIndex(c.size);
        EXPECT_EQ(last, (c.size - 1) / 160);
        const engine::ByteNumber first = last * 160 + 1;
        EXPECT_EQ(view::rangeLabel(last, c.size),
                  QString::number(first) + QLatin1Char('-') + QString::number(c.size));

        // Every character stands where the layout says, on every row.
        const QString text = view::pageText(first, c.size, bytes.data());
        // Lies between 1 and 160, so the cast to int cannot overflow.
        const auto inPage = static_cast<int>(c.size - first + 1);
        for (int k = 0; k < inPage; ++k)
            ASSERT_EQ(text[layout.charOffset(k)], engine::displayChar(bytes[k])) << k;
        EXPECT_TRUE(text.startsWith(QStringLiteral("From ") + padded(first, c.digits) + ' '));
        EXPECT_TRUE(text.contains(QStringLiteral("  To ") + padded(c.size, c.digits) + ' '));
        // A line break exists only when the page has more than one 32-byte row. The first line's
        // length, counting CRLF, must equal lineLength.
        if (inPage > 32) {
            EXPECT_EQ(text.indexOf(QStringLiteral("\r\n")) + 2, layout.lineLength());
        }

        // The go-to: BOT and MID exactly, one past the end refused.
        const QString sizeLabel = QLatin1Char(' ') + QString::number(c.size);
        const auto bot = view::resolveGoTo(QStringLiteral("BOT"), sizeLabel, c.size);
        ASSERT_EQ(bot.target, c.size);
        EXPECT_EQ(core::pageIndexOfByte(c.size), last);
        // The selection starts at the last byte's 8-byte group. At size 2^31 that is (2^31 - 1) %
        // 160 = 127, rounded down to 120.
        EXPECT_EQ(view::groupSelectionStart(c.size, layout),
                  layout.charOffset(static_cast<int>((c.size - 1) % 160 / 8 * 8)));
        EXPECT_EQ(view::resolveGoTo(QStringLiteral("MID"), sizeLabel, c.size).target, c.size / 2);
        // At the largest size, size + 1 would pass the largest byte number.
        if (c.size < engine::kMaxByteNumber) {
            EXPECT_FALSE(view::resolveGoTo(QString::number(c.size + 1), sizeLabel, c.size).target);
        }

        // The pointer over the last byte's three lines names it; one column on, nothing.
        constexpr int kCell = 8, kLine = 16;
        const int place = inPage - 1;
        // Each 8-byte group takes 9 columns, 8 plus a blank, after the heading, and columns count
        // from 1. For place 127 the column is heading + 3 * 9 + 7 + 1.
        const int column = layout.headingLength() + place % 32 / 8 * 9 + place % 8 + 1;
        // Six pixels into the byte's 8-pixel cell.
        const double x = (column - 1) * kCell + 6;
        for (int line = place / 32 * 4 + 1; line <= place / 32 * 4 + 3; ++line) {
            const double y = (line - 1) * kLine + kLine / 2.0;
            EXPECT_EQ(view::ByteAtPoint(x, y, kCell, kLine, first, c.size), c.size) << line;
            // One cell to the right is past the file's last byte.
            EXPECT_EQ(view::ByteAtPoint(x + kCell, y, kCell, kLine, first, c.size), std::nullopt);
        }

        // The scroll bar: the ends are the first and last pages exactly.
        const view::PageScroll scroll(last);
        EXPECT_EQ(scroll.scaled(), c.scaled);
        // Unscaled, one position stands for each page. Scaled, the positions fill the whole int
        // range.
        EXPECT_EQ(scroll.maximum(), c.scaled ? INT_MAX : static_cast<int>(last));
        EXPECT_EQ(scroll.positionOf(0), 0);
        EXPECT_EQ(scroll.positionOf(last), scroll.maximum());
        EXPECT_EQ(scroll.pageAt(0), 0);
        EXPECT_EQ(scroll.pageAt(scroll.maximum()), last);
        // The first test size has about 13 million pages, so these three pages are distinct from
        // each other and from both ends.
        for (engine::ByteNumber page : {engine::ByteNumber{1}, last / 2, last - 1}) {
            const int position = scroll.positionOf(page);
            EXPECT_GE(position, 0);
            EXPECT_LE(position, scroll.maximum());
            if (!c.scaled) {
                EXPECT_EQ(scroll.pageAt(position), page);
            } else { // a position stands for the pages around it
                // The allowed miss is the number of pages per position. At the largest size that
                // is about 26.8 million pages.
                EXPECT_LE(std::abs(scroll.pageAt(position) - page), last / INT_MAX + 1);
            }
        }
    }
}

// Headings keep at least ten digits. A line grows by one character per extra digit and a row by
// three. At 19 digits a line is 63 characters and a row is 191.
TEST(LargeFiles, TheHeadingWidensOnlyPastTenDigits) {
    for (auto [size, digits] :
         std::vector<std::pair<engine::ByteNumber, int>>{{0, 10},
                                                         {1, 10},
                                                         {9'999'999'999, 10},
                                                         {10'000'000'000, 11},
                                                         {99'999'999'999, 11},
                                                         {100'000'000'000, 12},
                                                         {engine::kMaxByteNumber, 19}}) {
        const auto layout = view::PageLayout::forFileSize(size);
        EXPECT_EQ(layout.headingDigits(), digits) << size;
        EXPECT_EQ(layout.lineLength(), 54 + digits - 10) << size;
        EXPECT_EQ(layout.rowLength(), 164 + 3 * (digits - 10)) << size;
    }
}

// entryAfter is the text the go-to field holds after the entry is resolved.
struct GoToCase {
    const char* entry;
    engine::ByteNumber fileSize;
    const char* entryAfter;
    std::optional<engine::ByteNumber> target;
};

TEST(LargeFiles, GoToNumbersAndHexOffsets) {
    // Decimals past 2^63 - 1 are refused, even with leading zeros, rather than wrapped. A valid 0x
    // offset is rewritten as its decimal byte number, including 0x1000 in a 4096-byte file, which
    // is then refused. Entries refused for their form or range stay as typed.
    const std::vector<GoToCase> cases = {
        {"9223372036854775807", engine::kMaxByteNumber, "9223372036854775807",
         engine::kMaxByteNumber},
        {"9223372036854775808", engine::kMaxByteNumber, "9223372036854775808", std::nullopt},
        {"18446744073709551617", engine::kMaxByteNumber, "18446744073709551617", std::nullopt},
        {"000018446744073709551617", engine::kMaxByteNumber, "000018446744073709551617",
         std::nullopt},
        {"4294967297", k2p32 + 1, "4294967297", k2p32 + 1},
        {"4294967298", k2p32 + 1, "4294967298", std::nullopt},
        // A 0x offset counts from 0: it stands for the byte numbered one more.
        {"0x1000", 5000, "4097", 4097},
        {" 0X0 ", 5000, "1", 1},
        {"0xff", 5000, "256", 256},
        {"0x1000", 4096, "4097", std::nullopt}, // shown, then refused: past the file
        {"0x7FFFFFFFFFFFFFFE", engine::kMaxByteNumber, "9223372036854775807",
         engine::kMaxByteNumber},
        {"0x7FFFFFFFFFFFFFFF", engine::kMaxByteNumber, "0x7FFFFFFFFFFFFFFF", std::nullopt},
        {"0x10000000000000001", engine::kMaxByteNumber, "0x10000000000000001", std::nullopt},
        {"0x", 5000, "0x", std::nullopt},
        {"0x12g", 5000, "0x12g", std::nullopt},
        {"0x-1", 5000, "0x-1", std::nullopt},
        {"x10", 5000, "x10", std::nullopt},
        {"10h", 5000, "10h", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // Built the same way as in the first test, with a leading space before the size.
        const QString sizeLabel = QLatin1Char(' ') + QString::number(c.fileSize);
        const auto out = view::resolveGoTo(QString::fromLatin1(c.entry), sizeLabel, c.fileSize);
        EXPECT_EQ(out.entry, QString::fromLatin1(c.entryAfter));
        EXPECT_EQ(out.target, c.target);
    }
}

} // namespace
