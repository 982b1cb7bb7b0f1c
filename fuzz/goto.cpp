// The go-to: any entry and any file size up to the largest byte number gives
// a byte number from 1 to the size or a refusal (a beep). A whole decimal
// number, leading zeros and blanks allowed, goes to that byte when the file
// has it; a "0x" offset counted from 0 is shown as the byte number it stands
// for; "TOP", "BOT" and "MID" in any case go to the first byte, the last and
// the middle one. Nothing wraps, however long the entry.
#include "fuzz/check.h"
#include "view/positions.h"

#include <cctype>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

// The value of a whole decimal number compared by its digits, so that no
// length of entry can overflow: -1 below, 0 equal, 1 above.
int compareDecimal(const QString& digits, std::int64_t value) {
    QString d = digits;
    while (d.size() > 1 && d.front() == u'0')
        d.remove(0, 1);
    const QString v = QString::number(value);
    if (d.size() != v.size())
        return d.size() < v.size() ? -1 : 1;
    return d < v ? -1 : d == v ? 0 : 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const engine::ByteNumber fileSize =
        in.ConsumeIntegralInRange<engine::ByteNumber>(0, engine::kMaxByteNumber);
    const std::string utf8 = in.ConsumeRemainingBytesAsString();
    const QString entry = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const QString sizeLabel = QLatin1Char(' ') + QString::number(fileSize);

    const view::GoToOutcome out = view::resolveGoTo(entry, sizeLabel, fileSize);
    if (out.target)
        FUZZ_CHECK(*out.target >= 1 && *out.target <= fileSize);

    const QString word = entry.trimmed().toUpper();
    std::optional<std::int64_t> expected;
    if (word == QLatin1String("TOP"))
        expected = 1;
    else if (word == QLatin1String("BOT"))
        expected = fileSize;
    else if (word == QLatin1String("MID"))
        expected = fileSize / 2;
    if (expected) {
        FUZZ_CHECK(out.entry == QString::number(*expected) ||
                   (word == u"BOT" && out.entry == sizeLabel));
        FUZZ_CHECK(out.target == (*expected >= 1 && *expected <= fileSize
                                      ? std::optional<engine::ByteNumber>(*expected)
                                      : std::nullopt));
        return 0;
    }
    const QString trimmed = entry.trimmed();
    if (trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        QString hex = trimmed.mid(2);
        const bool valid = !hex.isEmpty() && std::all_of(hex.begin(), hex.end(), [](QChar c) {
            return c.unicode() < 128 && std::isxdigit(c.unicode());
        });
        while (hex.size() > 1 && hex.front() == u'0')
            hex.remove(0, 1);
        // The offset's byte number is offset + 1, so the largest offset there
        // can be is one below the largest byte number.
        const bool fits = valid && hex.size() <= 16 &&
                          hex.toULongLong(nullptr, 16) < std::uint64_t{engine::kMaxByteNumber};
        if (!fits) {
            FUZZ_CHECK(out.entry == entry && !out.target);
            return 0;
        }
        const auto byteNumber = static_cast<engine::ByteNumber>(hex.toULongLong(nullptr, 16)) + 1;
        FUZZ_CHECK(out.entry == QString::number(byteNumber));
        FUZZ_CHECK(out.target == (byteNumber <= fileSize
                                      ? std::optional<engine::ByteNumber>(byteNumber)
                                      : std::nullopt));
        return 0;
    }
    FUZZ_CHECK(out.entry == entry);
    const QString& digits = trimmed;
    const bool whole = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
    if (!whole) {
        FUZZ_CHECK(!out.target);
        return 0;
    }
    const bool inFile = compareDecimal(digits, 1) >= 0 && compareDecimal(digits, fileSize) <= 0;
    FUZZ_CHECK(out.target.has_value() == inFile);
    if (out.target)
        FUZZ_CHECK(compareDecimal(digits, *out.target) == 0);
    return 0;
}
