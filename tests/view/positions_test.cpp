// Go-to and pointer mapping: byte numbers to places in the view and back.
#include "core/page.h"
#include "platform/contrast.h"
#include "view/byteview.h"
#include "view/positions.h"

#include <QColor>
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

struct GoToCase {
    const char* entry;
    std::int32_t fileSize;
    const char* entryAfter;
    std::optional<std::int32_t> target;
    std::int32_t page;  // of the target
    int selectionStart; // of the target's group
};

TEST(GoTo, EntriesKeywordsAndTheirGroups) {
    const std::vector<GoToCase> cases = {
        {"1", 1000, "1", 1, 0, 16},
        {"33", 1000, "33", 33, 0, 180},
        {"160", 1000, "160", 160, 0, 699},
        {"161", 1000, "161", 161, 1, 16},
        {"MID", 1000, "500", 500, 3, 34},
        {"bot", 1000, " 1000", 1000, 6, 180},
        {" top ", 1000, "1", 1, 0, 16},
        {" tOp", 1000, "1", 1, 0, 16},
        {" 42 ", 1000, " 42 ", 42, 0, 16 + 9 * 1 + 164},
        {"mid", 1, "0", std::nullopt, 0, 0}, // half of 1 is 0: no such byte
        {"TOP", 0, "1", std::nullopt, 0, 0}, // an empty file keeps the "1" and beeps
        {"", 1000, "", std::nullopt, 0, 0},
        {"   ", 1000, "   ", std::nullopt, 0, 0},
        {"0", 1000, "0", std::nullopt, 0, 0},
        {"1001", 1000, "1001", std::nullopt, 0, 0},
        {"12a", 1000, "12a", std::nullopt, 0, 0},
        {"-5", 1000, "-5", std::nullopt, 0, 0},
        {"4294967297", 2147483647, "4294967297", std::nullopt, 0, 0},
        {"2147483648", 2147483647, "2147483648", std::nullopt, 0, 0},
        {"99999999999999999999", 2147483647, "99999999999999999999", std::nullopt, 0, 0},
        {"2147483647", 2147483647, "2147483647", 2147483647, 13421772, 164 * 3 + 16 + 9 * 3},
        // Leading zeros: the entry is one whole number, whatever its length.
        {"0000000000640", 1000, "0000000000640", 640, 3, 699},
        {"000000000000000000000000000001", 1000, "000000000000000000000000000001", 1, 0, 16},
        {" 0000000000002147483647 ", 2147483647, " 0000000000002147483647 ", 2147483647, 13421772,
         164 * 3 + 16 + 9 * 3},
        {"0000000000000000000000", 1000, "0000000000000000000000", std::nullopt, 0, 0},
        {"00000000000001001", 1000, "00000000000001001", std::nullopt, 0, 0},
        {"0000000000002147483648", 2147483647, "0000000000002147483648", std::nullopt, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const QString sizeLabel = QLatin1Char(' ') + QString::number(c.fileSize);
        const auto out = view::resolveGoTo(QString::fromLatin1(c.entry), sizeLabel, c.fileSize);
        EXPECT_EQ(out.entry, QString::fromLatin1(c.entryAfter));
        EXPECT_EQ(out.target, c.target);
        if (c.target) {
            EXPECT_EQ(core::pageIndexOfByte(*c.target), c.page);
            EXPECT_EQ(view::groupSelectionStart(*c.target), c.selectionStart);
        }
    }
}

TEST(GoTo, EveryByteOfAPageSelectsTheFirstCharacterOfItsGroup) {
    constexpr int groupStarts[4] = {16, 25, 34, 43}; // columns 17, 26, 35, 44
    for (int k = 0; k < 160; ++k) {
        const int row = k / 32;
        const int group = (k % 32) / 8;
        EXPECT_EQ(view::groupSelectionStart(161 + k), 164 * row + groupStarts[group]) << k;
        EXPECT_EQ(core::pageIndexOfByte(161 + k), 1) << k;
    }
}

// A match selected from the character of its first byte to that of its last,
// which is the page's last for a match that runs on past it. Offsets are in
// the view text of a page of ten-digit headings: rows 164 characters apart,
// groups at columns 16, 25, 34 and 43.
TEST(MatchSelection, CoversTheMatchUpToThePageEnd) {
    struct Case {
        const char* what;
        engine::ByteNumber hit;
        engine::ByteNumber length;
        int pageLength;
        int start;
        int selected;
    };
    const Case cases[] = {
        {"one byte", 161, 1, 160, 16, 1},
        {"inside a group", 163, 4, 160, 18, 4},
        {"a whole group", 169, 8, 160, 25, 8},
        {"across two groups, the blank between taken", 166, 6, 160, 21, 7},
        {"across three groups", 167, 14, 160, 22, 16},
        {"across rows", 190, 5, 160, 16 + 9 * 3 + 5, 164 - 48 + 16 + 2},
        {"from the first byte of the page to its last", 161, 160, 160, 16, 164 * 4 + 43 + 8 - 16},
        {"running off the page", 318, 20, 160, 164 * 4 + 43 + 5, 3},
        {"as long as the longest pattern, off the page", 300, 100, 160, 164 * 4 + 25 + 3, 23},
        {"at the end of a short last page", 170, 10, 12, 26, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(view::matchSelection(c.hit, c.length, 161, c.pageLength),
                  (view::ViewSpan{c.start, c.selected}));
    }
}

TEST(MatchSelection, WiderHeadingsMoveEveryColumn) {
    // 2^63 - 1 bytes: nineteen heading digits, nine more columns than ten.
    const auto layout = view::PageLayout::forFileSize(engine::kMaxByteNumber);
    const engine::ByteNumber last = core::pageStartOf(core::LastPageIndex(engine::kMaxByteNumber));
    const int pageLength = static_cast<int>(engine::kMaxByteNumber - last + 1);
    const auto span =
        view::matchSelection(engine::kMaxByteNumber - 1, 100, last, pageLength, layout);
    EXPECT_EQ(span.start, layout.charOffset(pageLength - 2));
    EXPECT_EQ(span.length, 2);
}

constexpr int kCharWidth = 8;
constexpr int kLineHeight = 16;

// x over the middle of a 1-based column, y over the middle of a 1-based line.
double xOfColumn(int column) {
    return (column - 1) * kCharWidth + 0.75 * kCharWidth;
}
double yOfLine(int line) {
    return (line - 1) * kLineHeight + kLineHeight / 2.0;
}

std::optional<std::int32_t> at(double x, double y, std::int32_t pageStart = 1,
                               std::int32_t fileSize = 1000) {
    return view::ByteAtPoint(x, y, kCharWidth, kLineHeight, pageStart, fileSize);
}

TEST(ByteAtPoint, HalfCellsRoundToTheEvenColumn) {
    const double y = yOfLine(1);
    EXPECT_EQ(at(130, y), std::nullopt); // column 16.5 -> 16, the row heading
    EXPECT_EQ(at(131, y), 1);            // column 17
    EXPECT_EQ(at(137, y), 1);
    EXPECT_EQ(at(138, y), 2); // column 17.5 -> 18
    // Lines: 1.5 -> 2 and 2.5 -> 2 stay in the row; 3.5 -> 4 is the empty line.
    EXPECT_EQ(at(131, 16), 1);
    EXPECT_EQ(at(131, 32), 1);
    EXPECT_EQ(at(131, 48), std::nullopt);
    EXPECT_EQ(at(131, 47.9), 1);
}

TEST(ByteAtPoint, ColumnsOfARowMapToItsBytesAndBlanksToNone) {
    // The groups of eight start in columns 17, 26, 35 and 44 and a blank follows each.
    std::vector<std::optional<std::int32_t>> expected(60, std::nullopt);
    int place = 0;
    for (int groupStart : {17, 26, 35, 44})
        for (int i = 0; i < 8; ++i)
            expected[groupStart + i] = 1 + place++;
    for (int column = 1; column < 60; ++column)
        for (int line : {1, 2, 3})
            EXPECT_EQ(at(xOfColumn(column), yOfLine(line)), expected[column])
                << "column " << column << " line " << line;
}

TEST(ByteAtPoint, LinesMapToRowsAndEveryFourthLineToNone) {
    struct LineCase {
        int line;
        std::optional<int> rowBase;
    };
    const std::vector<LineCase> cases = {
        {-5, 0},
        {-4, std::nullopt},
        {-3, 0},
        {-2, 0},
        {-1, 0},
        {0, std::nullopt},
        {1, 0},
        {3, 0},
        {4, std::nullopt},
        {5, 32},
        {7, 32},
        {8, std::nullopt},
        {9, 64},
        {11, 64},
        {12, std::nullopt},
        {13, 96},
        {15, 96},
        {16, std::nullopt},
        {17, 128},
        {19, 128},
        {20, std::nullopt},
        {21, 128},
        {23, 128},
        {24, std::nullopt},
        {41, 128},
    };
    for (const auto& c : cases) {
        const auto n = at(xOfColumn(17), yOfLine(c.line));
        if (c.rowBase)
            EXPECT_EQ(n, 1 + *c.rowBase) << "line " << c.line;
        else
            EXPECT_EQ(n, std::nullopt) << "line " << c.line;
    }
}

TEST(ByteAtPoint, NothingPastTheEndOfTheFile) {
    // Page 1 of a 170-byte file holds bytes 161 to 170 in its first row.
    EXPECT_EQ(at(xOfColumn(17), yOfLine(1), 161, 170), 161);
    EXPECT_EQ(at(xOfColumn(27), yOfLine(3), 161, 170), 170);
    EXPECT_EQ(at(xOfColumn(28), yOfLine(1), 161, 170), std::nullopt);
    EXPECT_EQ(at(xOfColumn(17), yOfLine(5), 161, 170), std::nullopt);
    EXPECT_EQ(at(xOfColumn(17), yOfLine(21), 161, 170), std::nullopt);
    // The last page of the largest file: its sums pass 2^31 - 1.
    constexpr std::int32_t last = 2147483647;
    constexpr std::int32_t pageStart = 2147483521;
    EXPECT_EQ(at(xOfColumn(50), yOfLine(13), pageStart, last), last);
    EXPECT_EQ(at(xOfColumn(51), yOfLine(13), pageStart, last), std::nullopt);
    EXPECT_EQ(at(xOfColumn(51), yOfLine(17), pageStart, last), std::nullopt);
}

} // namespace

TEST(ScreenReader, ABytesPhraseSpellsItsHexAndSaysOnlyAReadableCharacter) {
    struct Case {
        engine::ByteNumber n;
        std::uint8_t value;
        const char* phrase;
    };
    const Case cases[] = {
        {1, 0x41, "byte 1, hex 4 1, A"},
        {1234, 0x6F, "byte 1234, hex 6 F, o"},
        {7, 0x20, "byte 7, hex 2 0, space"},
        {8, 0x00, "byte 8, hex 0 0"}, // a control code: no character
        {9, 0x0D, "byte 9, hex 0 D"},
        {10, 0x7F, "byte 10, hex 7 F"},
        {11, 0xA0, "byte 11, hex A 0"}, // no-break space: nothing to read
        {12, 0xE9, "byte 12, hex E 9, \xc3\xa9"},
        {13, 0x80, "byte 13, hex 8 0, \xe2\x82\xac"},
        {9223372036854775807, 0xFF, "byte 9223372036854775807, hex F F, \xc3\xbf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view::bytePhrase(c.n, c.value).toStdString(), c.phrase) << c.n;
    EXPECT_EQ(view::rangePhrase(161, 320).toStdString(), "bytes 161 to 320");
}

// A marked byte stands out from the view's background, and the text on it
// still reads, in light and dark colours alike.
TEST(BookmarkColor, ReadsOnLightAndDarkViews) {
    const auto contrast = [](const QColor& a, const QColor& b) {
        return platform::contrastRatio(a, b);
    };
    const std::pair<QColor, QColor> views[] = {
        {QColor(192, 192, 192), Qt::black}, // the default colours
        {Qt::white, Qt::black},
        {Qt::black, Qt::white},
        {QColor(0, 0, 128), Qt::yellow},
        {QColor(40, 44, 52), QColor(171, 178, 191)},
    };
    for (const auto& [background, text] : views) {
        const QColor mark = view::bookmarkColor(background, text);
        SCOPED_TRACE(background.name().toStdString() + " " + text.name().toStdString());
        EXPECT_GE(contrast(mark, background), 1.4);
        EXPECT_GE(contrast(text, mark), 2.0);
        EXPECT_GE(contrast(text, mark), contrast(text, background) / 3);
    }
}
