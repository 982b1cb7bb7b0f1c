// The search history: what recording a search does to the ten slots.
#include "search/history.h"
#include "tests/search/history_texts.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using core::Mode;
using search::DirectionChoice;

search::SearchOptions options(Mode mode, std::optional<search::DirectionChoice> dir, bool matchCase,
                              bool count) {
    return {mode, dir, matchCase, count};
}

const search::SearchOptions kPlain =
    options(Mode::Text, search::DirectionChoice::TopDown, false, false);

core::SearchHistory emptyHistory() {
    core::SearchHistory h;
    for (auto& e : h)
        e = {QStringLiteral("X"),
             QStringLiteral("  "),
             QStringLiteral(" "),
             QStringLiteral(" "),
             {}};
    return h;
}

core::SearchHistory recorded(const QStringList& texts) {
    core::SearchHistory h = emptyHistory();
    for (const QString& t : texts)
        search::recordSearch(h, t, kPlain);
    return h;
}

} // namespace

TEST(SearchHistory, RecordingOrdersTheSlots) {
    struct Case {
        QStringList searches;
        QStringList expected;
    };
    const Case cases[] = {
        {{"a"}, {"a"}},
        // d, c, b, a in slots 1 to 4; c again is exchanged with slot 1, b stays in slot 2.
        {{"d", "c", "b", "a", "c"}, {"c", "b", "a", "d"}},
        {{"d", "c", "b", "a", "c", "e"}, {"e", "c", "b", "a", "d"}},
        // Searching slot 1's text again moves nothing.
        {{"b", "a", "a"}, {"a", "b"}},
        // An eleventh text drops slot 10; no slot becomes empty.
        {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"},
         {"11", "10", "9", "8", "7", "6", "5", "4", "3", "2"}},
        // Texts differing in case or in blanks at their ends are different entries.
        {{"abc", "ABC", " abc", "abc "}, {"abc ", " abc", "ABC", "abc"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(historyTexts(recorded(c.searches)), c.expected)
            << c.searches.join(',').toStdString();
    }
}

TEST(SearchHistory, ARepeatedTextTakesTheNewOptionsAndTheOldSlotOneMovesToItsPlace) {
    core::SearchHistory h = recorded({"c", "b", "a"}); // a, b, c
    search::recordSearch(h, QStringLiteral("c"),
                         options(Mode::Hex, search::DirectionChoice::CurrentUp, false, true));
    EXPECT_EQ(h[0].SearchText, "c");
    EXPECT_EQ(h[0].Mode, "H");
    EXPECT_EQ(h[0].Direction, "CU");
    EXPECT_EQ(h[0].CaseFlag, "N");
    EXPECT_EQ(h[0].CountFlag, "Y");
    // The old slot 1 keeps its own options in slot 3.
    EXPECT_EQ(h[2].SearchText, "a");
    EXPECT_EQ(h[2].Mode, "A");
    EXPECT_EQ(h[2].Direction, "TD");
    EXPECT_TRUE(h[3].isEmpty());
}

TEST(SearchHistory, NoChosenDirectionKeepsTheSlotsDirection) {
    core::SearchHistory h = emptyHistory();
    search::recordSearch(h, QStringLiteral("x"),
                         options(Mode::Text, search::DirectionChoice::BottomUp, true, false));
    search::recordSearch(h, QStringLiteral("x"), options(Mode::Text, std::nullopt, false, false));
    EXPECT_EQ(h[0].Direction, "BU");
    EXPECT_EQ(h[0].CaseFlag, "N");
}

TEST(SearchHistory, ListedSlotsSkipEmptyOnes) {
    core::SearchHistory h = emptyHistory();
    h[0] = {"A", "TD", "N", "N", "one"};
    h[3] = {"H", "BU", "N", "N", "0D"};
    EXPECT_EQ(search::listedSlots(h), (std::vector<int>{1, 4}));
    EXPECT_TRUE(search::listedSlots(emptyHistory()).empty());
}

TEST(SearchHistory, AnEntryKeepsTheEncodingOfItsLatestSearch) {
    core::SearchHistory h = recorded({"b"});
    search::SearchOptions utf8 = kPlain;
    utf8.encoding = engine::TextEncoding::Utf8;
    search::recordSearch(h, QStringLiteral("Andr\u00E9"), utf8);
    EXPECT_EQ(h[0].encoding, "UTF-8");
    EXPECT_EQ(search::optionsOf(h[0]).encoding, engine::TextEncoding::Utf8);
    EXPECT_EQ(search::optionsOf(h[1]).encoding, engine::TextEncoding::Windows1252);
    // The same text in Windows-1252: still one entry, whose options are the latest.
    search::recordSearch(h, QStringLiteral("b"), kPlain);
    search::recordSearch(h, QStringLiteral("Andr\u00E9"), kPlain);
    EXPECT_EQ(historyTexts(h), (QStringList{QStringLiteral("Andr\u00E9"), "b"}));
    EXPECT_EQ(h[0].encoding, QString());
    EXPECT_EQ(search::optionsOf(h[0]).encoding, engine::TextEncoding::Windows1252);
}
