/*
 * Holds a file's marked byte numbers in an ordered set, so toggling, nearest-mark lookups and the
 * stored text all follow byte order; fromText keeps only decimal words from 1 to the file size.
 */
#include "core/bookmarks.h"

#include "core/bytenumberstyle.h"

#include <QStringList>

namespace core {

bool Bookmarks::toggle(ByteNumber n) {
    if (marks_.erase(n) > 0)
        return false;
    marks_.insert(n);
    return true;
}

std::optional<ByteNumber> Bookmarks::next(ByteNumber n) const {
    const auto it = marks_.upper_bound(n);
    if (it == marks_.end())
        return std::nullopt;
    return *it;
}

std::optional<ByteNumber> Bookmarks::previous(ByteNumber n) const {
    // lower_bound stops at the first mark not below n, so the mark before it is the last one under
    // n: with marks 17 and 4097, previous(4097) is 17.
    const auto it = marks_.lower_bound(n);
    if (it == marks_.begin())
        return std::nullopt;
    return *std::prev(it);
}

QString Bookmarks::toText() const {
    QStringList numbers;
    for (const ByteNumber n : marks_)
        numbers.append(QString::number(n));
    return numbers.join(QLatin1Char(' '));
}

Bookmarks Bookmarks::fromText(const QString& text, ByteNumber fileSize) {
    Bookmarks read;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Only plain decimal byte numbers: a "0x" word is no stored mark.
        if (word.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            continue;
        const auto n = ByteNumberStyle::parse(word);
        if (n && *n >= 1 && *n <= fileSize)
            read.marks_.insert(*n);
    }
    return read;
}

} // namespace core
