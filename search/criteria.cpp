#include "search/criteria.h"

#include "core/page.h"
#include "engine/bytechars.h"
#include "engine/text_encoding.h"
#include "platform/filenames.h"

#include <QList>
#include <algorithm>

namespace search {

const DirectionRow& directionRow(DirectionChoice choice) {
    return *std::find_if(kDirections.begin(), kDirections.end(),
                         [&](const DirectionRow& row) { return row.choice == choice; });
}

QString storedMode(core::Mode mode) {
    switch (mode) {
    case core::Mode::Text:
        return QStringLiteral("A");
    case core::Mode::Value:
        return QStringLiteral("V");
    default:
        return QStringLiteral("H");
    }
}

core::Mode modeFromStored(const QString& code) {
    if (code == QLatin1String("A"))
        return core::Mode::Text;
    return code == QLatin1String("V") ? core::Mode::Value : core::Mode::Hex;
}

QString storedDirection(DirectionChoice choice) {
    return directionRow(choice).storedCode;
}

std::optional<DirectionChoice> directionFromStored(const QString& code) {
    for (const DirectionRow& row : kDirections)
        if (code == row.storedCode)
            return row.choice;
    return std::nullopt;
}

QString storedFlag(bool ticked) {
    return ticked ? QStringLiteral("Y") : QStringLiteral("N");
}

bool flagFromStored(const QString& code) {
    return code == QLatin1String("Y");
}

QString storedEncoding(engine::TextEncoding encoding) {
    return encoding == engine::TextEncoding::Windows1252 ? QString()
                                                         : engine::encodingName(encoding);
}

engine::TextEncoding encodingFromStored(const QString& name) {
    return engine::encodingFromName(name).value_or(engine::TextEncoding::Windows1252);
}

namespace {

const QString kNoText = QStringLiteral("Please enter a search string.");
const QString kTooLong = QStringLiteral("Search argument must be 100 bytes or less.");
const QString kOddHex = QStringLiteral("Must enter even # of characters for HEX search.");
const QString kBadHex = QStringLiteral("Invalid hex string.");
const QString kLoneWildcard =
    QStringLiteral("A ? must stand for one digit of a pair (4? or ?A), or ?? for a whole byte.");
const QString kOnlyWildcards =
    QStringLiteral("HEX search must have at least one digit that is not a ? wildcard.");
constexpr qsizetype kLongestText = 100;

// Blanks are space characters only; other white space is part of the text.
QString trimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

bool isHexDigit(QChar c) {
    const char16_t u = c.toUpper().unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F');
}

bool isHexDigitOrWildcard(QChar c) {
    return c == QLatin1Char('?') || isHexDigit(c);
}

// A ? with blanks (or the text's ends) on both sides belongs to no pair.
bool hasLoneWildcard(const QString& trimmed) {
    const QList<QStringView> words = QStringView(trimmed).split(QLatin1Char(' '));
    return std::any_of(words.begin(), words.end(),
                       [](QStringView w) { return w == QLatin1String("?"); });
}

// The bytes of whole pairs of hex digits and wildcards: the pattern with a
// wildcard's bits 0, and the mask of the bits given (empty when every digit is).
void hexPattern(const QString& digits, QByteArray& pattern, QByteArray& mask) {
    bool wild = false;
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2) {
        int byte = 0, bits = 0;
        for (qsizetype k = i; k < i + 2; ++k) {
            byte <<= 4;
            bits <<= 4;
            if (digits[k] == QLatin1Char('?')) {
                wild = true;
                continue;
            }
            byte |= QString(digits[k]).toInt(nullptr, 16);
            bits |= 0xF;
        }
        pattern += static_cast<char>(byte);
        mask += static_cast<char>(bits);
    }
    if (!wild)
        mask.clear();
}

// Hex digits as the program copies them, "0A 23": the blanks between whole
// pairs go. A text with a blank inside a pair ("0 A23") is returned as it is,
// and refused as before.
QString withoutBlanksBetweenPairs(const QString& text) {
    QString digits;
    for (const QChar ch : text) {
        if (ch != QLatin1Char(' ')) {
            digits += ch;
            continue;
        }
        if (digits.size() % 2 != 0)
            return text;
    }
    return digits;
}

// The refusal of a character that no byte stands for names it twice: as
// itself, and by its code, which shows also when it has no visible glyph.
QString noByteFor(char32_t c) {
    return QStringLiteral("The character \"%1\" (U+%2) stands for no byte and cannot be "
                          "searched for.")
        .arg(platform::shownInOrder(QString::fromUcs4(&c, 1)),
             QStringLiteral("%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper());
}

// A character that a Unicode encoding cannot hold is half of a surrogate
// pair without its other half; it has no glyph of its own to show.
QString noFormFor(char32_t c, engine::TextEncoding encoding) {
    return QStringLiteral("The character U+%1 is half of a surrogate pair without its other "
                          "half and has no form in %2; it cannot be searched for.")
        .arg(QStringLiteral("%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper(),
             engine::encodingName(encoding));
}

} // namespace

std::variant<core::SearchCriteria, QString> checkCriteria(const CriteriaInput& input) {
    const QString& text = input.text;
    const QString trimmed = trimBlanks(text);
    const bool hex = input.mode == core::Mode::Hex;

    if (trimmed.isEmpty())
        return kNoText;
    // Characters, not UTF-16 units: a character outside the BMP is one. A
    // text search counts its bytes in its encoding.
    const QList<uint> characters = text.toUcs4();
    if (characters.size() > kLongestText ||
        (!hex && engine::encodedLength(text, input.encoding) > kLongestText))
        return kTooLong;

    core::SearchCriteria c;
    if (input.mode == core::Mode::Value) {
        auto bytes = valueBytes(trimmed, input.value.type, input.value.bigEndian);
        if (const QString* refused = std::get_if<QString>(&bytes))
            return *refused;
        c.SearchPattern = std::get<QByteArray>(bytes);
        c.searchValueForm = valueFormName(input.value.type, input.value.bigEndian);
        c.searchValueText = trimmed;
    } else if (hex) {
        if (hasLoneWildcard(trimmed))
            return kLoneWildcard;
        const QString digits = withoutBlanksBetweenPairs(trimmed);
        if (digits.size() % 2 != 0)
            return kOddHex;
        if (!std::all_of(digits.begin(), digits.end(), isHexDigitOrWildcard))
            return kBadHex;
        if (!std::any_of(digits.begin(), digits.end(), isHexDigit))
            return kOnlyWildcards;
        c.SearchHexText = digits.toUpper();
        hexPattern(c.SearchHexText, c.SearchPattern, c.searchMask);
    } else {
        auto encoded = engine::encodeText(text, input.encoding, input.matchCase);
        if (const auto* refused = std::get_if<engine::Unencodable>(&encoded))
            return input.encoding == engine::TextEncoding::Windows1252
                       ? noByteFor(refused->character)
                       : noFormFor(refused->character, input.encoding);
        auto& bytes = std::get<engine::EncodedText>(encoded);
        c.SearchPattern = bytes.bytes;
        c.searchEncoding = input.encoding;
        c.searchAlternative = bytes.alternative;
        c.searchUnitStarts = bytes.unitStarts;
    }
    c.SearchMode = input.mode;
    const search::DirectionRow& row = search::directionRow(input.direction);
    c.SearchDirection = row.direction;
    c.SearchOrigin = row.origin;
    c.MatchCase = input.mode != core::Mode::Text || input.matchCase;
    c.CountMode = input.count;
    c.listMode = input.list;
    return c;
}

QString historyText(const CriteriaInput& input, const core::SearchCriteria& criteria) {
    switch (criteria.SearchMode) {
    case core::Mode::Hex:
        return criteria.SearchHexText;
    case core::Mode::Value:
        return criteria.searchValueText;
    default:
        return input.text;
    }
}

QString searchedText(const core::SearchCriteria& criteria) {
    // Typed text shown in its real order: a reordering control would turn the
    // progress window's line around it backwards.
    const QString text =
        platform::shownInOrder(engine::decodeText(criteria.SearchPattern, criteria.searchEncoding));
    if (criteria.searchEncoding == engine::TextEncoding::Windows1252)
        return text;
    return QLatin1Char('"') + text + QStringLiteral("\" (") +
           engine::encodingName(criteria.searchEncoding) + QLatin1Char(')');
}

engine::ByteNumber firstBlockStart(core::Origin origin, engine::ByteNumber fileSize,
                                   engine::ByteNumber pageStart) {
    switch (origin) {
    case core::Origin::Top:
        return 1;
    case core::Origin::Bottom:
        if (fileSize <= 0)
            return 1;
        return (fileSize - 1) / core::PageSize * core::PageSize + 1;
    case core::Origin::Current:
        return pageStart;
    }
    return 1;
}

} // namespace search
