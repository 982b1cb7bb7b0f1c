// A number typed for a value search: the bytes of each type in each byte
// order, the refusals at each type's range edges, and the type and order
// as a history entry keeps them.
#include "search/criteria.h"
#include "search/history.h"
#include "search/valuesearch.h"

#include <gtest/gtest.h>

namespace {

using search::ValueType;

// valueBytes gives either a refusal text or the bytes. Both become one string, the bytes as spaced
// lowercase hex; for example Int32 "1234" in little-endian order gives "d2 04 00 00".
std::string bytesOrRefusal(const QString& text, ValueType type, bool bigEndian) {
    const auto got = search::valueBytes(text, type, bigEndian);
    if (const QString* refused = std::get_if<QString>(&got))
        return refused->toStdString();
    return std::get<QByteArray>(got).toHex(' ').toStdString();
}

// The cases include surrounding blanks, mixed-case hex digits and a negated hex value ("-0x80").
TEST(ValueSearch, BytesOfEachTypeInEachOrder) {
    const struct {
        ValueType type;
        const char* text;
        const char* little;
        const char* big; // nullptr: the same bytes
    } cases[] = {
        {ValueType::Int8, "-128", "80", nullptr},
        {ValueType::Int8, "127", "7f", nullptr},
        {ValueType::Int8, "-0x80", "80", nullptr},
        {ValueType::UInt8, "255", "ff", nullptr},
        {ValueType::UInt8, " 0xfF ", "ff", nullptr},
        {ValueType::Int16, "-32768", "00 80", "80 00"},
        {ValueType::Int16, "-2", "fe ff", "ff fe"},
        {ValueType::UInt16, "65535", "ff ff", nullptr},
        {ValueType::Int32, "1234", "d2 04 00 00", "00 00 04 d2"},
        {ValueType::Int32, "-2147483648", "00 00 00 80", "80 00 00 00"},
        {ValueType::UInt32, "4294967295", "ff ff ff ff", nullptr},
        {ValueType::UInt32, "0x12345678", "78 56 34 12", "12 34 56 78"},
        {ValueType::Int64, "-9223372036854775808", "00 00 00 00 00 00 00 80",
         "80 00 00 00 00 00 00 00"},
        {ValueType::Int64, "9223372036854775807", "ff ff ff ff ff ff ff 7f",
         "7f ff ff ff ff ff ff ff"},
        {ValueType::UInt64, "18446744073709551615", "ff ff ff ff ff ff ff ff", nullptr},
        {ValueType::UInt64, "0x0102030405060708", "08 07 06 05 04 03 02 01",
         "01 02 03 04 05 06 07 08"},
        {ValueType::Float32, "1.5", "00 00 c0 3f", "3f c0 00 00"},
        {ValueType::Float32, "-2", "00 00 00 c0", "c0 00 00 00"},
        {ValueType::Float32, "3.4028234663852886e+38", "ff ff 7f 7f", "7f 7f ff ff"},
        {ValueType::Float64, "1.5", "00 00 00 00 00 00 f8 3f", "3f f8 00 00 00 00 00 00"},
        {ValueType::Float64, "1e300", "9c 75 00 88 3c e4 37 7e", "7e 37 e4 3c 88 00 75 9c"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        SCOPED_TRACE(search::valueTypeName(c.type).toStdString() + " " + c.text);
        EXPECT_EQ(bytesOrRefusal(text, c.type, false), c.little);
        // A missing big-endian form falls back to the little-endian bytes.
        EXPECT_EQ(bytesOrRefusal(text, c.type, true), c.big ? c.big : c.little);
    }
}

// The cases show which inputs are refused. Hex must fit the type's own range, so "0x80" is refused
// for Int8 although "-0x80" is taken. A plus sign, a decimal point, trailing letters and "0x" with
// no digits are refused too.
TEST(ValueSearch, RefusalsNameTheTypeAndItsRange) {
    const QString wholeTail = QStringLiteral(" (or 0x and hex digits).");
    const struct {
        ValueType type;
        const char* text;
        const char* range;
    } cases[] = {
        {ValueType::Int8, "-129", "Int8 takes a whole number from -128 to 127"},
        {ValueType::Int8, "128", "Int8 takes a whole number from -128 to 127"},
        {ValueType::Int8, "0x80", "Int8 takes a whole number from -128 to 127"},
        {ValueType::UInt8, "256", "UInt8 takes a whole number from 0 to 255"},
        {ValueType::UInt8, "-1", "UInt8 takes a whole number from 0 to 255"},
        {ValueType::Int16, "32768", "Int16 takes a whole number from -32768 to 32767"},
        {ValueType::UInt16, "0x10000", "UInt16 takes a whole number from 0 to 65535"},
        {ValueType::Int32, "2147483648",
         "Int32 takes a whole number from -2147483648 to 2147483647"},
        {ValueType::Int32, "12x", "Int32 takes a whole number from -2147483648 to 2147483647"},
        {ValueType::Int32, "1.0", "Int32 takes a whole number from -2147483648 to 2147483647"},
        {ValueType::Int32, "+5", "Int32 takes a whole number from -2147483648 to 2147483647"},
        {ValueType::UInt32, "4294967296", "UInt32 takes a whole number from 0 to 4294967295"},
        {ValueType::Int64, "9223372036854775808",
         "Int64 takes a whole number from -9223372036854775808 to 9223372036854775807"},
        {ValueType::Int64, "-9223372036854775809",
         "Int64 takes a whole number from -9223372036854775808 to 9223372036854775807"},
        {ValueType::UInt64, "18446744073709551616",
         "UInt64 takes a whole number from 0 to 18446744073709551615"},
        {ValueType::UInt64, "0x", "UInt64 takes a whole number from 0 to 18446744073709551615"},
    };
    // Each whole-number refusal is the range sentence followed by the hex tail.
    for (const auto& c : cases)
        EXPECT_EQ(bytesOrRefusal(QString::fromLatin1(c.text), c.type, false),
                  c.range + wholeTail.toStdString())
            << c.text;
    // Float32 refusals carry no hex tail. They cover values just past the largest float, infinity,
    // NaN, hex, a comma decimal and empty text.
    for (const char* text : {"3.4028236e+38", "-1e39", "inf", "nan", "0x10", "1,5", ""})
        EXPECT_EQ(bytesOrRefusal(QString::fromLatin1(text), ValueType::Float32, false),
                  "Float32 takes a decimal number from -3.4028234663852886e+38 to "
                  "3.4028234663852886e+38.")
            << text;
    // Big-endian order here shows that the refusal does not depend on byte order.
    EXPECT_EQ(bytesOrRefusal(QStringLiteral("1e309"), ValueType::Float64, true),
              "Float64 takes a decimal number from -1.7976931348623157e+308 to "
              "1.7976931348623157e+308.");
}

// Through the criteria check and the history: a value search's pattern, its
// text as recorded, and an entry that brings back type and order.
TEST(ValueSearch, CriteriaAndHistoryEntry) {
    search::CriteriaInput input{QStringLiteral(" 1234 "), core::Mode::Value,
                                search::DirectionChoice::TopDown, false, true};
    // UInt16, with bigEndian set.
    input.value = {ValueType::UInt16, true};
    const auto checked = search::checkCriteria(input);
    // ASSERT first, so the std::get below cannot throw.
    ASSERT_TRUE(std::holds_alternative<core::SearchCriteria>(checked));
    const auto& c = std::get<core::SearchCriteria>(checked);
    // 1234 is 0x04D2, and in big-endian order the 04 comes first.
    EXPECT_EQ(c.SearchPattern, QByteArray::fromHex("04d2"));
    EXPECT_TRUE(c.MatchCase);
    // The type name followed by "BE" for big-endian order.
    EXPECT_EQ(c.searchValueForm, QStringLiteral("UInt16 BE"));
    // The recorded text has the surrounding blanks removed.
    EXPECT_EQ(search::historyText(input, c), QStringLiteral("1234"));

    core::SearchHistory history;
    // Every slot starts with the same placeholder, so slot 0 below is read only for what
    // recordSearch put there.
    history.fill({QStringLiteral("X"), {}, {}, {}, {}});
    search::SearchOptions options{core::Mode::Value, search::DirectionChoice::BottomUp, false,
                                  true};
    options.value = input.value;
    search::recordSearch(history, QStringLiteral("1234"), options);
    EXPECT_EQ(history[0].Mode, QStringLiteral("V"));
    EXPECT_EQ(history[0].valueForm, QStringLiteral("UInt16 BE"));
    // optionsOf rebuilds mode, type and order from the stored entry alone.
    const search::SearchOptions back = search::optionsOf(history[0]);
    EXPECT_EQ(back.mode, core::Mode::Value);
    EXPECT_EQ(back.value.type, ValueType::UInt16);
    EXPECT_TRUE(back.value.bigEndian);
    // A hex entry keeps no value form; an unknown form reads as Int32 LE.
    options.mode = core::Mode::Hex;
    search::recordSearch(history, QStringLiteral("1234"), options);
    EXPECT_EQ(history[0].Mode, QStringLiteral("H"));
    EXPECT_TRUE(history[0].valueForm.isEmpty());
    // The hex entry is turned back by hand into a value entry whose form names no type.
    history[0].Mode = QStringLiteral("V");
    history[0].valueForm = QStringLiteral("Windows-1252");
    EXPECT_EQ(search::optionsOf(history[0]).value.type, ValueType::Int32);
    EXPECT_FALSE(search::optionsOf(history[0]).value.bigEndian);
}

} // namespace
