// The search criteria: the stored codes of the history, and what the check
// of the dialog's input makes of it.
#include "search/criteria.h"
#include "tests/search/criteria_search.h"

#include <gtest/gtest.h>

using core::Direction;
using core::Mode;
using core::Origin;
using search::DirectionChoice;

// The direction codes must match exactly, so lower case, single letters, blanks and the empty
// string give no choice. Each code that is recognised must also come back unchanged from
// storedDirection.
TEST(Criteria, StoredCodes) {
    const struct {
        const char* code;
        std::optional<search::DirectionChoice> choice;
    } directions[] = {
        {"TD", search::DirectionChoice::TopDown},
        {"BU", search::DirectionChoice::BottomUp},
        {"CD", search::DirectionChoice::CurrentDown},
        {"CU", search::DirectionChoice::CurrentUp},
        {"td", std::nullopt},
        {"ZZ", std::nullopt},
        {"T", std::nullopt},
        {"  ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& d : directions) {
        const QString code = QString::fromLatin1(d.code);
        EXPECT_EQ(search::directionFromStored(code), d.choice) << d.code;
        if (d.choice) {
            EXPECT_EQ(search::storedDirection(*d.choice), code);
        }
    }
    // The mode falls back to Hex for anything but an exact "A", including the empty string and
    // lower case. A flag is true only for an exact upper-case "Y".
    for (const char* code : {"H", "X", " ", "a", ""})
        EXPECT_EQ(search::modeFromStored(QString::fromLatin1(code)), Mode::Hex) << code;
    EXPECT_EQ(search::modeFromStored(QStringLiteral("A")), Mode::Text);
    EXPECT_EQ(search::storedMode(Mode::Text), QStringLiteral("A"));
    EXPECT_EQ(search::storedMode(Mode::Hex), QStringLiteral("H"));
    EXPECT_TRUE(search::flagFromStored(QStringLiteral("Y")));
    for (const char* code : {"N", "y", " ", ""})
        EXPECT_FALSE(search::flagFromStored(QString::fromLatin1(code))) << code;
}

// A text search keeps its blanks and the Match Case tick as typed. A hex search is trimmed,
// upper-cased into SearchHexText and turned into bytes, and MatchCase comes out true even when the
// tick was clear, as in the last two rows.
TEST(Criteria, AcceptedInput) {
    const struct {
        search::CriteriaInput input;
        Direction direction;
        Origin origin;
        QByteArray pattern;
        QString hexText;
        bool matchCase;
        QString recorded;
    } cases[] = {
        {{QStringLiteral(" ab "), Mode::Text, search::DirectionChoice::TopDown, false, false},
         Direction::Down,
         Origin::Top,
         QByteArray(" ab "),
         QString(),
         false,
         QStringLiteral(" ab ")},
        {{QStringLiteral("ab\tc"), Mode::Text, search::DirectionChoice::BottomUp, true, true},
         Direction::Up,
         Origin::Bottom,
         QByteArray("ab\tc"),
         QString(),
         true,
         QStringLiteral("ab\tc")},
        {{QStringLiteral(" 0d0a "), Mode::Hex, search::DirectionChoice::CurrentDown, false, false},
         Direction::Down,
         Origin::Current,
         QByteArray("\r\n"),
         QStringLiteral("0D0A"),
         true,
         QStringLiteral("0D0A")},
        {{QStringLiteral("00"), Mode::Hex, search::DirectionChoice::CurrentUp, false, true},
         Direction::Up,
         Origin::Current,
         QByteArray(1, '\0'),
         QStringLiteral("00"),
         true,
         QStringLiteral("00")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.text.toStdString());
        // checkCriteria returns either the criteria or a QString message, so each row first checks
        // which one it got.
        const auto checked = search::checkCriteria(c.input);
        ASSERT_TRUE(std::holds_alternative<core::SearchCriteria>(checked));
        const core::SearchCriteria& got = std::get<core::SearchCriteria>(checked);
        EXPECT_EQ(got.SearchMode, c.input.mode);
        EXPECT_EQ(got.SearchDirection, c.direction);
        EXPECT_EQ(got.SearchOrigin, c.origin);
        EXPECT_EQ(got.SearchPattern, c.pattern);
        EXPECT_EQ(got.SearchHexText, c.hexText);
        EXPECT_EQ(got.MatchCase, c.matchCase);
        EXPECT_EQ(got.CountMode, c.input.count);
        EXPECT_EQ(search::historyText(c.input, got), c.recorded);
    }
}

// The rows run through the checks in order: blank input; 101 zeros, which fail on length before
// any pair is looked at; a blank inside a pair; a non-hex digit; a single non-Latin character in
// hex, which fails the even-count check; and a character with no byte in a text search.
TEST(Criteria, RefusedInputGivesTheFirstFailingCheck) {
    const struct {
        QString text;
        Mode mode;
        const char* message;
    } cases[] = {
        {QStringLiteral("  "), Mode::Hex, "Please enter a search string."},
        {QString(101, QLatin1Char('0')), Mode::Hex, "Search argument must be 100 bytes or less."},
        // A blank inside a pair (blanks between whole pairs are taken).
        {QStringLiteral("0 D0A"), Mode::Hex, "Must enter even # of characters for HEX search."},
        {QStringLiteral("0g"), Mode::Hex, "Invalid hex string."},
        {QStringLiteral("\u4E2D"), Mode::Hex, "Must enter even # of characters for HEX search."},
        {QStringLiteral("a\u4E2D"), Mode::Text,
         "The character \"\u4E2D\" (U+4E2D) stands for no byte and cannot be searched for."},
    };
    for (const auto& c : cases) {
        const auto checked =
            search::checkCriteria({c.text, c.mode, search::DirectionChoice::TopDown, false, false});
        ASSERT_TRUE(std::holds_alternative<QString>(checked)) << c.text.toStdString();
        EXPECT_EQ(std::get<QString>(checked).toStdString(), std::string(c.message));
    }
}

// Wildcards in a hex search: ?? any byte, ? one digit of a pair. The pattern
// keeps 0 bits where the mask has them; the history keeps the ?s.
TEST(Criteria, HexWildcards) {
    const struct {
        const char* typed;
        const char* pattern; // hex
        const char* mask;    // hex; empty: no wildcard
        const char* recorded;
    } cases[] = {
        {"4D 5A ?? ?? ?? ?? 50 45", "4d5a000000005045", "ffff00000000ffff", "4D5A????????5045"},
        {"??41", "0041", "00ff", "??41"},
        {"41 ??", "4100", "ff00", "41??"},
        {"4? ?a", "400a", "f00f", "4??A"},
        {" 3f?? ", "3f00", "ff00", "3F??"},
        {"0d0a", "0d0a", "", "0D0A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const search::CriteriaInput input{QString::fromLatin1(c.typed), Mode::Hex,
                                          search::DirectionChoice::TopDown, false, false};
        const auto checked = search::checkCriteria(input);
        ASSERT_TRUE(std::holds_alternative<core::SearchCriteria>(checked));
        const auto& got = std::get<core::SearchCriteria>(checked);
        EXPECT_EQ(got.SearchPattern.toHex(), QByteArray(c.pattern));
        EXPECT_EQ(got.searchMask.toHex(), QByteArray(c.mask));
        EXPECT_EQ(search::historyText(input, got), QString::fromLatin1(c.recorded));
    }
    // An input made only of wildcards is refused. So is a ? that stands alone between pairs, an
    // odd number of characters, and a blank or a non-hex character that breaks a pair, which gives
    // the plain invalid-hex message.
    const struct {
        const char* typed;
        const char* message;
    } refused[] = {
        {"??", "HEX search must have at least one digit that is not a ? wildcard."},
        {"?? ??", "HEX search must have at least one digit that is not a ? wildcard."},
        {"41 ? 42", "A ? must stand for one digit of a pair (4? or ?A), or ?? for a whole byte."},
        {"?", "A ? must stand for one digit of a pair (4? or ?A), or ?? for a whole byte."},
        {"41?", "Must enter even # of characters for HEX search."},
        {"4 ?A", "Invalid hex string."},
        {"4*", "Invalid hex string."},
    };
    for (const auto& c : refused) {
        const auto checked =
            search::checkCriteria({QString::fromLatin1(c.typed), Mode::Hex,
                                   search::DirectionChoice::TopDown, false, false});
        ASSERT_TRUE(std::holds_alternative<QString>(checked)) << c.typed;
        EXPECT_EQ(std::get<QString>(checked).toStdString(), std::string(c.message)) << c.typed;
    }
    // A text search takes ? as the character.
    const auto text = search::checkCriteria(
        {QStringLiteral("a?"), Mode::Text, search::DirectionChoice::TopDown, true, false});
    ASSERT_TRUE(std::holds_alternative<core::SearchCriteria>(text));
    EXPECT_EQ(std::get<core::SearchCriteria>(text).SearchPattern, QByteArray("a?"));
    EXPECT_TRUE(std::get<core::SearchCriteria>(text).searchMask.isEmpty());
}

// Top starts at byte 1, and Current starts at the page start it is given. Bottom starts at the
// last 160-byte page, so 320 bytes give 161, 321 bytes give 321, and an empty file still gives 1.
TEST(Criteria, FirstBlockOfEachOrigin) {
    EXPECT_EQ(search::firstBlockStart(Origin::Top, 5000, 481), 1);
    EXPECT_EQ(search::firstBlockStart(Origin::Current, 5000, 481), 481);
    EXPECT_EQ(search::firstBlockStart(Origin::Bottom, 320, 1), 161);
    EXPECT_EQ(search::firstBlockStart(Origin::Bottom, 321, 1), 321);
    EXPECT_EQ(search::firstBlockStart(Origin::Bottom, 0, 1), 1);
    // Here 2147483646 whole bytes before the last one fill pages up to 2147483520, so the last
    // page begins at 2147483521. With 4294967297 bytes the same step gives 4294967201.
    EXPECT_EQ(search::firstBlockStart(Origin::Bottom, 2147483647, 1), 2147483521);
    // Past 32 bits: the last page's first byte, and the page shown, exactly.
    EXPECT_EQ(search::firstBlockStart(Origin::Bottom, 4294967297, 1), 4294967201);
    EXPECT_EQ(search::firstBlockStart(Origin::Bottom, INT64_MAX, 1), 9223372036854775681);
    // Current returns the page start unchanged, even near INT64_MAX.
    EXPECT_EQ(search::firstBlockStart(Origin::Current, INT64_MAX, 9223372036854775521),
              9223372036854775521);
}

// The text's encoding: the 100-byte limit counted in it, its refusals, and a
// pattern that the search of the run finds in bytes written in it.
TEST(Criteria, TextInEachEncoding) {
    using engine::TextEncoding;
    const QString e50(50, QChar(0xE9)), e51(51, QChar(0xE9)), e100(100, QChar(0xE9));
    const QString omega = QStringLiteral("\u03A9");
    // Without Match Case, each two-byte UTF-8 letter is one unit that must come wholly from one
    // case. In 20 20 ce 89 cf 89, the mixed pair at byte 3 is passed over and the lower-case omega
    // at byte 5 is found. With Match Case, only the upper-case form at byte 5 matches.
    const struct {
        QString text;
        TextEncoding encoding;
        bool matchCase;
        const char* file; // hex; the pattern is found at byte found
        int found;
        const char* refusal; // nullptr: accepted
    } cases[] = {
        {omega, TextEncoding::Windows1252, false, "", 0,
         "The character \"\u03A9\" (U+03A9) stands for no byte and cannot be searched for."},
        {omega, TextEncoding::Utf8, true, "2020cf89cea9", 5, nullptr},
        {omega, TextEncoding::Utf8, false, "2020ce89cf89", 5, nullptr}, // ce 89 mixes the cases
        {QStringLiteral("Andr\u00E9"), TextEncoding::Utf8, false, "0a414e4452c389", 2, nullptr},
        {QStringLiteral("Andr\u00E9"), TextEncoding::Utf8, true, "0a414e4452c389", 0, nullptr},
        {QStringLiteral("Andr\u00E9"), TextEncoding::Windows1252, false, "414e4452c9", 1, nullptr},
        {QStringLiteral("ab"), TextEncoding::Utf16LE, false, "6100410062004200", 3, nullptr},
        {QStringLiteral("ab"), TextEncoding::Utf16BE, false, "00610041004100420062", 5, nullptr},
        // The limit in bytes: é is one byte in Windows-1252, two in UTF-8 and UTF-16.
        {e100, TextEncoding::Windows1252, true, "", 0, nullptr},
        {e50, TextEncoding::Utf8, true, "", 0, nullptr},
        {e51, TextEncoding::Utf8, true, "", 0, "Search argument must be 100 bytes or less."},
        {e51, TextEncoding::Utf16LE, false, "", 0, "Search argument must be 100 bytes or less."},
        {QString(25, QChar(0xD83D)), TextEncoding::Utf16BE, true, "", 0,
         "The character U+D83D is half of a surrogate pair without its other half and has no "
         "form in UTF-16BE; it cannot be searched for."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text.left(4).toStdString() << " in "
                                        << engine::encodingName(c.encoding).toStdString());
        search::CriteriaInput input{c.text, Mode::Text, search::DirectionChoice::TopDown,
                                    c.matchCase, false};
        input.encoding = c.encoding;
        const auto checked = search::checkCriteria(input);
        if (c.refusal) {
            ASSERT_TRUE(std::holds_alternative<QString>(checked));
            EXPECT_EQ(std::get<QString>(checked).toStdString(), std::string(c.refusal));
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<core::SearchCriteria>(checked));
        const core::SearchCriteria& got = std::get<core::SearchCriteria>(checked);
        EXPECT_EQ(got.searchEncoding, c.encoding);
        EXPECT_EQ(search::historyText(input, got), c.text);
        const QByteArray file = QByteArray::fromHex(c.file);
        const auto bytes = [](const QByteArray& a) {
            return engine::ByteSpan(reinterpret_cast<const unsigned char*>(a.constData()),
                                    static_cast<std::size_t>(a.size()));
        };
        EXPECT_EQ(patternSearchFor(got, bytes(got.SearchPattern)).forward(1, bytes(file)), c.found);
    }
    // A hex search ignores the encoding.
    search::CriteriaInput hex{QStringLiteral("c3a9"), Mode::Hex, search::DirectionChoice::TopDown,
                              false, false};
    // The hex digits "c3a9" give those two bytes whatever encoding is chosen, and searchEncoding
    // is set back to Windows1252.
    hex.encoding = TextEncoding::Utf16BE;
    const auto checked = search::checkCriteria(hex);
    ASSERT_TRUE(std::holds_alternative<core::SearchCriteria>(checked));
    EXPECT_EQ(std::get<core::SearchCriteria>(checked).SearchPattern, QByteArray("\xC3\xA9"));
    EXPECT_EQ(std::get<core::SearchCriteria>(checked).searchEncoding, TextEncoding::Windows1252);
}

// searchedText quotes the text and names the encoding only when it is not Windows1252. A
// Windows1252 pattern is shown as bare text.
TEST(Criteria, ProgressNamesAnEncodingOtherThanWindows1252) {
    core::SearchCriteria c;
    c.SearchPattern = QByteArray("Andr\xC3\xA9");
    c.searchEncoding = engine::TextEncoding::Utf8;
    EXPECT_EQ(search::searchedText(c), QStringLiteral("\"Andr\u00E9\" (UTF-8)"));
    c.SearchPattern = QByteArray("Andr\xE9");
    c.searchEncoding = engine::TextEncoding::Windows1252;
    EXPECT_EQ(search::searchedText(c), QStringLiteral("Andr\u00E9"));
    // A reordering control shows as its code, so the line reads in its real order.
    c.SearchPattern = QByteArray("photo\xE2\x80\xAEgnp.exe");
    c.searchEncoding = engine::TextEncoding::Utf8;
    EXPECT_EQ(search::searchedText(c), QStringLiteral("\"photo<U+202E>gnp.exe\" (UTF-8)"));
}

// Windows1252 is stored as an empty string. Reading back takes only exact names: empty, the
// spelled-out "Windows-1252", lower-case "utf-8" and an unknown name all fall back to Windows1252.
TEST(Criteria, StoredEncodings) {
    using engine::TextEncoding;
    EXPECT_EQ(search::storedEncoding(TextEncoding::Windows1252), QString());
    EXPECT_EQ(search::storedEncoding(TextEncoding::Utf16BE), QStringLiteral("UTF-16BE"));
    for (const char* name : {"", "Windows-1252", "utf-8", "KOI8-R"})
        EXPECT_EQ(search::encodingFromStored(QString::fromLatin1(name)), TextEncoding::Windows1252);
    EXPECT_EQ(search::encodingFromStored(QStringLiteral("UTF-8")), TextEncoding::Utf8);
}
