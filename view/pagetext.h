#pragma once
#include <QString>
#include <cstdint>

// The page model's text: five rows of 32 bytes, each row three lines (the
// characters, the first hex digit of each byte, the second) and an empty
// line. Lines end in CR LF, which count as two characters of the text.
namespace view {

constexpr int kRowLength = 164; // characters of a full row, line ends included
constexpr int kLineLength = 54; // characters of one line of a full row, CR LF included
constexpr int kBytesPerRow = 32;
constexpr int kRowsPerPage = 5;

// The index of the page that holds the file's last byte; 0 for an empty file.
[[nodiscard]] std::int32_t lastPageIndex(std::int32_t fileSize);
// "first-last" of the page at a scroll position, e.g. "161-320".
[[nodiscard]] QString rangeLabel(std::int32_t position, std::int32_t fileSize);
// The view text of the page that starts at byte number pageStart, taking its
// bytes from buffer (buffer[0] is byte pageStart). Bytes past fileSize are left out.
[[nodiscard]] QString pageText(std::int32_t pageStart, std::int32_t fileSize,
                               const unsigned char* buffer);

} // namespace view
