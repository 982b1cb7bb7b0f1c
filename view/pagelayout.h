#pragma once
#include "core/bytenumberstyle.h"
#include "core/page.h"

#include <optional>

// Where everything stands in the view text of one file's pages. A row is
// three lines and an empty fourth one; the first line reads "From ", the row
// heading's digits, a blank and four groups of eight characters, each group
// followed by a blank; the lines beneath hold the hex digits in the same
// columns. Lines end in CR LF, counted as two characters. The heading has ten
// characters while the file's longest number has at most ten, else as many as
// it: every column follows from that width and is the same on every page of
// a file.
namespace view {

class PageLayout {
  public:
    static constexpr int kBytesPerRow = 32;
    static constexpr int kRowsPerPage = 5;
    static constexpr int kLinesPerRow = 4;
    static constexpr int kGroupLength = 8;
    static constexpr int kGroupPitch = kGroupLength + 1; // a group and its blank
    static constexpr int kMinimumDigits = 10;

    // The layout of a file of this many bytes.
    [[nodiscard]] static constexpr PageLayout forFileSize(engine::ByteNumber fileSize) {
        return forStyle(core::ByteNumberStyle(core::NumberStyle::ByteNumbers, fileSize));
    }
    // The layout of a file whose headings are written in this style.
    [[nodiscard]] static constexpr PageLayout forStyle(const core::ByteNumberStyle& style) {
        return PageLayout(style.headingWidth());
    }

    constexpr PageLayout() = default;

    // Characters of a row's heading number.
    [[nodiscard]] constexpr int headingDigits() const { return digits_; }
    // Characters before a row's first byte: "From ", the digits and a blank.
    [[nodiscard]] constexpr int headingLength() const { return 5 + digits_ + 1; }
    // One line of a full row, CR LF included.
    [[nodiscard]] constexpr int lineLength() const { return headingLength() + 4 * kGroupPitch + 2; }
    // A full row: three lines and the empty fourth.
    [[nodiscard]] constexpr int rowLength() const { return 3 * lineLength() + 2; }

    // Offset in the page's text of the character of the byte at this place
    // of the page (0 to 159), and of the first character of its group.
    [[nodiscard]] constexpr int charOffset(int place) const {
        return groupOffset(place) + place % kGroupLength;
    }
    [[nodiscard]] constexpr int groupOffset(int place) const {
        return rowLength() * (place / kBytesPerRow) + headingLength() +
               kGroupPitch * ((place % kBytesPerRow) / kGroupLength);
    }

    // The place in its row (0 to 31) of the byte whose character or digits
    // stand in this column of a line (counted from 0), or none for the
    // heading and the blanks after the groups.
    [[nodiscard]] constexpr std::optional<int> placeInRow(engine::ByteNumber column) const {
        const engine::ByteNumber fromFirst = column - headingLength();
        if (fromFirst < 0 || fromFirst >= 4 * kGroupPitch ||
            fromFirst % kGroupPitch == kGroupLength)
            return std::nullopt;
        return static_cast<int>(fromFirst / kGroupPitch * kGroupLength + fromFirst % kGroupPitch);
    }

    // The place in its page (0 to 159) of the byte whose character or digit
    // stands at this line and column of the page's text (both counted from
    // 0), or none for a heading, a blank after a group or an empty line.
    [[nodiscard]] constexpr std::optional<int> placeAt(int line, int column) const {
        if (line < 0 || line >= kRowsPerPage * kLinesPerRow || line % kLinesPerRow == 3)
            return std::nullopt;
        const auto inRow = placeInRow(column);
        if (!inRow)
            return std::nullopt;
        return line / kLinesPerRow * kBytesPerRow + *inRow;
    }

    friend constexpr bool operator==(PageLayout, PageLayout) = default;

  private:
    explicit constexpr PageLayout(int digits) : digits_(digits) {}
    int digits_ = kMinimumDigits;
};

} // namespace view
