#pragma once
#include <QString>
#include <span>
#include <vector>

// What the bytes from one byte on stand for as numbers, times, an identifier
// and characters, in both byte orders where the order matters.
namespace details {

// The most bytes a value reads from its first byte on (a GUID).
inline constexpr int kValueBytes = 16;

// One row of values: its caption and its text in each byte order, or one
// text for both where the order does not matter.
struct ValueRow {
    QString caption;
    QString littleEndian; // the one text of a row that spans both orders
    QString bigEndian;    // empty in a row that spans both orders
    bool spans = false;

    friend bool operator==(const ValueRow&, const ValueRow&) = default;
};

// A value that needs bytes past the end of the file.
inline const QString kPastEnd = QStringLiteral("\u2014");
// A value that needs bytes that could not be read.
inline const QString kUnreadable = QStringLiteral("unreadable");

// The rows for the bytes that start at a byte: `bytes` are those that were
// read, from that byte on; `bytesInFile` how many of the kValueBytes from it
// lie in the file (at least bytes.size()). Bytes in the file past those read
// could not be read. Nothing is made up: a value that needs a byte past the
// end reads kPastEnd, one that needs an unread byte kUnreadable.
[[nodiscard]] std::vector<ValueRow> valuesAt(std::span<const unsigned char> bytes, int bytesInFile);

// What a screen reader calls a row's cell: "Int32 little-endian: 1234", or
// "Int8: 65" in a row that spans both orders.
[[nodiscard]] QString valueCellName(const ValueRow& row, bool bigEndian);

// One row's value as copied: the cell's own, or the row's one value.
[[nodiscard]] QString valueText(const ValueRow& row, bool bigEndian);

// All rows as copied: caption, tab, little-endian, tab, big-endian, one row
// a line; a row whose order does not matter gives its value in both places.
[[nodiscard]] QString valuesAsText(const std::vector<ValueRow>& rows);

// The rows' captions, in order.
[[nodiscard]] const std::vector<QString>& valueCaptions();

} // namespace details
