#pragma once
#include "core/page.h"

#include <QString>
#include <optional>
#include <set>

namespace core {

// The marked bytes of one file, by byte number, in byte order.
class Bookmarks {
  public:
    // Marks the byte, or unmarks it when it is marked; true when it is marked after.
    bool toggle(ByteNumber n);
    [[nodiscard]] bool contains(ByteNumber n) const { return marks_.contains(n); }
    // The first mark after byte n, and the last one before it.
    [[nodiscard]] std::optional<ByteNumber> next(ByteNumber n) const;
    [[nodiscard]] std::optional<ByteNumber> previous(ByteNumber n) const;
    [[nodiscard]] const std::set<ByteNumber>& marks() const { return marks_; }
    [[nodiscard]] bool empty() const { return marks_.empty(); }
    void clear() { marks_.clear(); }

    // The marks as stored: their byte numbers in decimal, separated by
    // blanks ("17 4097"). Reading skips anything that is no byte number of
    // a file of fileSize bytes.
    [[nodiscard]] QString toText() const;
    [[nodiscard]] static Bookmarks fromText(const QString& text, ByteNumber fileSize);

  private:
    std::set<ByteNumber> marks_;
};

} // namespace core
