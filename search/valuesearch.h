#pragma once
#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <variant>

// A number searched for by its type: the types of the details window's values
// table, the byte order, and the bytes a typed number stands for.
namespace search {

enum class ValueType { Int8, UInt8, Int16, UInt16, Int32, UInt32, Int64, UInt64, Float32, Float64 };

inline constexpr std::array<ValueType, 10> kValueTypes = {
    ValueType::Int8,   ValueType::UInt8, ValueType::Int16,  ValueType::UInt16,  ValueType::Int32,
    ValueType::UInt32, ValueType::Int64, ValueType::UInt64, ValueType::Float32, ValueType::Float64};

// "Int8" ... "Float64", as the values table names them.
[[nodiscard]] QString valueTypeName(ValueType type);

// A type and byte order as one name, "Int32 LE" or "Float64 BE": what the
// progress window shows and a history entry keeps.
[[nodiscard]] QString valueFormName(ValueType type, bool bigEndian);
struct ValueForm {
    ValueType type = ValueType::Int32;
    bool bigEndian = false;
};
// Nothing for a name that is none of them.
[[nodiscard]] std::optional<ValueForm> valueFormFromName(const QString& name);

// The value's bytes in the order given for text (blanks around it taken
// away): a decimal number, or 0x and hex digits for the integer types, within
// the type's range; or the refusal that names the type and its range.
[[nodiscard]] std::variant<QByteArray, QString> valueBytes(const QString& text, ValueType type,
                                                           bool bigEndian);

} // namespace search
