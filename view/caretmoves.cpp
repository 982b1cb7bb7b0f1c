#include "view/caretmoves.h"

#include "view/pagelayout.h"

#include <algorithm>

namespace view {

std::optional<engine::ByteNumber> caretTarget(CaretKey key, engine::ByteNumber n,
                                              engine::ByteNumber fileSize) {
    constexpr engine::ByteNumber row = PageLayout::kBytesPerRow;
    const engine::ByteNumber rowStart = n - (n - 1) % row;
    // Bytes after n: every step below is measured against it, never added past it.
    const engine::ByteNumber after = fileSize - n;
    switch (key) {
    case CaretKey::Left:
        return n > 1 ? std::optional(n - 1) : std::nullopt;
    case CaretKey::Right:
        return after >= 1 ? std::optional(n + 1) : std::nullopt;
    case CaretKey::Up:
        return n > row ? std::optional(n - row) : std::nullopt;
    case CaretKey::Down:
        if (after >= row)
            return n + row;
        // The last row is shorter than the step: its last byte, if it is
        // another row than n's.
        return fileSize - rowStart >= row ? std::optional(fileSize) : std::nullopt;
    case CaretKey::RowStart:
        return rowStart;
    case CaretKey::RowEnd:
        return rowStart + std::min(row - 1, fileSize - rowStart);
    }
    return std::nullopt;
}

} // namespace view
