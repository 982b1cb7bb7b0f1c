// The criteria check: any text, either mode, any options gives either one of
// the dialog's refusals or criteria whose pattern is the text again: in a
// text search each character is the byte's glyph or the code page's own
// character for it, in a hex search the digits are the pattern's hex (a ?
// wildcard a 0 there and in the mask).
#include "search/criteria.h"
#include "engine/bytechars.h"
#include "fuzz/check.h"

#include <QList>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

// Windows-1252 from 0x80 to 0x9F; 0 where the code page assigns nothing.
constexpr char16_t kCodePageHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Whether character c may stand for byte b: the glyph shown for b, or the
// code page's own character (a C1 control for the five unassigned codes).
bool standsFor(char32_t c, unsigned char b) {
    if (c == engine::byteChar(b).unicode())
        return true;
    if (b >= 0x80 && b < 0xA0)
        return c == (kCodePageHigh[b - 0x80] ? kCodePageHigh[b - 0x80] : char32_t{b});
    return c == b;
}

QString blanksTrimmed(const QString& text) {
    qsizetype first = 0, last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    search::CriteriaInput input;
    input.mode = in.ConsumeBool() ? core::Mode::Hex : core::Mode::Text;
    input.direction = static_cast<search::DirectionChoice>(in.ConsumeIntegralInRange(0, 3));
    input.matchCase = in.ConsumeBool();
    input.count = in.ConsumeBool();
    // UTF-16 units as they come, lone surrogates included, or UTF-8.
    if (in.ConsumeBool()) {
        const std::vector<std::uint8_t> bytes = in.ConsumeRemainingBytes<std::uint8_t>();
        std::vector<char16_t> units(bytes.size() / 2);
        if (!units.empty())
            std::memcpy(units.data(), bytes.data(), units.size() * 2);
        input.text = QString(reinterpret_cast<const QChar*>(units.data()),
                             static_cast<qsizetype>(units.size()));
    } else {
        const std::string utf8 = in.ConsumeRemainingBytesAsString();
        input.text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    }

    const auto result = search::checkCriteria(input);
    const QString trimmed = blanksTrimmed(input.text);
    const QList<uint> characters = input.text.toUcs4();
    // Hex digits may come as the program copies them, "0A 23": blanks only
    // between whole pairs, and they are not part of the digits.
    QString hexDigits = trimmed;
    hexDigits.remove(QLatin1Char(' '));
    const QStringList groups = trimmed.split(QLatin1Char(' '));
    const bool wholePairs = std::all_of(groups.begin(), groups.end(),
                                        [](const QString& g) { return g.size() % 2 == 0; });
    // A ? wildcard stands for a digit whose bits do not matter: 0 in the pattern.
    QString zeroForWildcards = hexDigits;
    zeroForWildcards.replace(QLatin1Char('?'), QLatin1Char('0'));
    if (const QString* refusal = std::get_if<QString>(&result)) {
        FUZZ_CHECK(!refusal->isEmpty());
        // A refusal only for what the dialog refuses.
        const bool acceptable =
            !trimmed.isEmpty() && characters.size() <= 100 &&
            (input.mode == core::Mode::Text
                 ? engine::textToBytes(input.text).has_value() &&
                       !std::any_of(input.text.begin(), input.text.end(),
                                    [](QChar c) { return c.isSurrogate(); })
                 : wholePairs && !hexDigits.isEmpty() && hexDigits.count(u'?') < hexDigits.size() &&
                       QByteArray::fromHex(zeroForWildcards.toLatin1()).toHex().toUpper() ==
                           zeroForWildcards.toUpper().toLatin1() &&
                       hexDigits.toLatin1() == hexDigits.toUtf8());
        FUZZ_CHECK(!acceptable);
        return 0;
    }
    const core::SearchCriteria& c = std::get<core::SearchCriteria>(result);
    FUZZ_CHECK(c.SearchPattern.size() >= 1 && c.SearchPattern.size() <= 100);
    FUZZ_CHECK(c.SearchMode == input.mode);
    FUZZ_CHECK(c.CountMode == input.count);
    const search::DirectionRow& row = search::directionRow(input.direction);
    FUZZ_CHECK(c.SearchDirection == row.direction && c.SearchOrigin == row.origin);
    if (input.mode == core::Mode::Hex) {
        FUZZ_CHECK(c.MatchCase);
        FUZZ_CHECK(wholePairs && c.SearchHexText == hexDigits.toUpper());
        FUZZ_CHECK(QString::fromLatin1(c.SearchPattern.toHex().toUpper()) ==
                   zeroForWildcards.toUpper());
        QString maskDigits = hexDigits;
        for (QChar& d : maskDigits)
            d = d == u'?' ? u'0' : u'F';
        FUZZ_CHECK(c.searchMask.isEmpty()
                       ? !hexDigits.contains(u'?')
                       : QString::fromLatin1(c.searchMask.toHex().toUpper()) == maskDigits);
        FUZZ_CHECK(search::historyText(input, c) == c.SearchHexText);
    } else {
        FUZZ_CHECK(c.MatchCase == input.matchCase);
        FUZZ_CHECK(c.SearchHexText.isEmpty());
        FUZZ_CHECK(c.SearchPattern.size() == characters.size());
        for (qsizetype i = 0; i < characters.size(); ++i)
            FUZZ_CHECK(standsFor(characters[i], static_cast<unsigned char>(c.SearchPattern[i])));
        FUZZ_CHECK(search::historyText(input, c) == input.text);
    }
    return 0;
}
