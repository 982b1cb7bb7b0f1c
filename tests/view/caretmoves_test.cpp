// Where each caret key leads from a byte: across group gaps, row ends, page
// ends, the first and last bytes of a file, a short last row, and at the
// largest file's end, where no sum may pass the largest byte number.
#include "engine/bytenumber.h"
#include "view/caretmoves.h"

#include <gtest/gtest.h>

namespace {

using view::CaretKey;
constexpr engine::ByteNumber kLargest = engine::kMaxByteNumber;
constexpr std::optional<engine::ByteNumber> kNone = std::nullopt;

struct Move {
    CaretKey key;
    engine::ByteNumber from;
    engine::ByteNumber size;
    std::optional<engine::ByteNumber> to;
};

TEST(CaretMoves, LeadWhereTheKeySays) {
    const Move moves[] = {
        // Within a row and across the blank after a group.
        {CaretKey::Right, 1, 1000, 2},
        {CaretKey::Right, 8, 1000, 9},
        {CaretKey::Left, 9, 1000, 8},
        // Across a row's end, both ways, and down and up by a row.
        {CaretKey::Right, 32, 1000, 33},
        {CaretKey::Left, 33, 1000, 32},
        {CaretKey::Down, 5, 1000, 37},
        {CaretKey::Up, 37, 1000, 5},
        // Across a page's end: the byte is on the next or previous page.
        {CaretKey::Right, 160, 1000, 161},
        {CaretKey::Left, 161, 1000, 160},
        {CaretKey::Down, 150, 1000, 182},
        {CaretKey::Up, 170, 1000, 138},
        // The file's first byte and first row.
        {CaretKey::Left, 1, 1000, kNone},
        {CaretKey::Up, 32, 1000, kNone},
        {CaretKey::Up, 33, 1000, 1},
        // The file's last byte and a last row of 8 bytes (993 to 1000).
        {CaretKey::Right, 1000, 1000, kNone},
        {CaretKey::Down, 960, 1000, 992},
        {CaretKey::Down, 968, 1000, 1000},
        {CaretKey::Down, 993, 1000, kNone},
        {CaretKey::Down, 1000, 1000, kNone},
        // The row's ends, also on the short last row and in a one-byte file.
        {CaretKey::RowStart, 47, 1000, 33},
        {CaretKey::RowEnd, 47, 1000, 64},
        {CaretKey::RowEnd, 995, 1000, 1000},
        {CaretKey::RowStart, 1000, 1000, 993},
        {CaretKey::RowEnd, 1, 1, 1},
        {CaretKey::Right, 1, 1, kNone},
        {CaretKey::Down, 1, 1, kNone},
        // The largest file: rows start at 1, 33, ..., so its last row holds
        // the 31 bytes from 2^63 - 31 to the last.
        {CaretKey::Right, kLargest, kLargest, kNone},
        {CaretKey::Right, kLargest - 1, kLargest, kLargest},
        {CaretKey::Down, kLargest - 30, kLargest, kNone},
        {CaretKey::Down, kLargest - 31, kLargest, kLargest},
        {CaretKey::Down, kLargest - 40, kLargest, kLargest - 8},
        {CaretKey::RowEnd, kLargest - 30, kLargest, kLargest},
        {CaretKey::RowStart, kLargest, kLargest, kLargest - 30},
        {CaretKey::Up, kLargest, kLargest, kLargest - 32},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(m.key) << " from " << m.from
                                        << " of " << m.size);
        EXPECT_EQ(view::caretTarget(m.key, m.from, m.size), m.to);
    }
}

} // namespace
