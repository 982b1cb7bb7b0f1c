// The search criteria: the stored codes of the history, and what the check
// of the dialog's input makes of it.
#include "search/criteria.h"

#include <gtest/gtest.h>

using search::Direction;
using search::DirectionChoice;
using search::Mode;
using search::Origin;

TEST(Criteria, StoredCodes) {
    const struct {
        const char* code;
        std::optional<DirectionChoice> choice;
    } directions[] = {
        {"TD", DirectionChoice::TopDown},
        {"BU", DirectionChoice::BottomUp},
        {"CD", DirectionChoice::CurrentDown},
        {"CU", DirectionChoice::CurrentUp},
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
    for (const char* code : {"H", "X", " ", "a", ""})
        EXPECT_EQ(search::modeFromStored(QString::fromLatin1(code)), Mode::Hex) << code;
    EXPECT_EQ(search::modeFromStored(QStringLiteral("A")), Mode::Text);
    EXPECT_EQ(search::storedMode(Mode::Text), QStringLiteral("A"));
    EXPECT_EQ(search::storedMode(Mode::Hex), QStringLiteral("H"));
    EXPECT_TRUE(search::flagFromStored(QStringLiteral("Y")));
    for (const char* code : {"N", "y", " ", ""})
        EXPECT_FALSE(search::flagFromStored(QString::fromLatin1(code))) << code;
}

TEST(Criteria, AcceptedInput) {
    const struct {
        CriteriaInput input;
        Direction direction;
        Origin origin;
        QByteArray pattern;
        QString hexText;
        bool matchCase;
        QString recorded;
    } cases[] = {
        {{QStringLiteral(" ab "), Mode::Text, DirectionChoice::TopDown, false, false},
         Direction::Down,
         Origin::Top,
         QByteArray(" ab "),
         QString(),
         false,
         QStringLiteral(" ab ")},
        {{QStringLiteral("ab\tc"), Mode::Text, DirectionChoice::BottomUp, true, true},
         Direction::Up,
         Origin::Bottom,
         QByteArray("ab\tc"),
         QString(),
         true,
         QStringLiteral("ab\tc")},
        {{QStringLiteral(" 0d0a "), Mode::Hex, DirectionChoice::CurrentDown, false, false},
         Direction::Down,
         Origin::Current,
         QByteArray("\r\n"),
         QStringLiteral("0D0A"),
         true,
         QStringLiteral("0D0A")},
        {{QStringLiteral("00"), Mode::Hex, DirectionChoice::CurrentUp, false, true},
         Direction::Up,
         Origin::Current,
         QByteArray(1, '\0'),
         QStringLiteral("00"),
         true,
         QStringLiteral("00")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.text.toStdString());
        const auto checked = checkCriteria(c.input);
        ASSERT_TRUE(std::holds_alternative<SearchCriteria>(checked));
        const SearchCriteria& got = std::get<SearchCriteria>(checked);
        EXPECT_EQ(got.SearchMode, c.input.mode);
        EXPECT_EQ(got.SearchDirection, c.direction);
        EXPECT_EQ(got.SearchOrigin, c.origin);
        EXPECT_EQ(got.SearchPattern, c.pattern);
        EXPECT_EQ(got.SearchHexText, c.hexText);
        EXPECT_EQ(got.MatchCase, c.matchCase);
        EXPECT_EQ(got.CountMode, c.input.count);
        EXPECT_EQ(historyText(c.input, got), c.recorded);
    }
}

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
            checkCriteria({c.text, c.mode, DirectionChoice::TopDown, false, false});
        ASSERT_TRUE(std::holds_alternative<QString>(checked)) << c.text.toStdString();
        EXPECT_EQ(std::get<QString>(checked).toStdString(), std::string(c.message));
    }
}

TEST(Criteria, FirstBlockOfEachOrigin) {
    EXPECT_EQ(firstBlockStart(Origin::Top, 5000, 481), 1);
    EXPECT_EQ(firstBlockStart(Origin::Current, 5000, 481), 481);
    EXPECT_EQ(firstBlockStart(Origin::Bottom, 320, 1), 161);
    EXPECT_EQ(firstBlockStart(Origin::Bottom, 321, 1), 321);
    EXPECT_EQ(firstBlockStart(Origin::Bottom, 0, 1), 1);
    EXPECT_EQ(firstBlockStart(Origin::Bottom, 2147483647, 1), 2147483521);
}
