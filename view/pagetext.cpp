#include "view/pagetext.h"

#include "core/page.h"
#include "engine/bytechars.h"

#include <algorithm>

namespace view {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString tenDigits(std::int64_t n) {
    return QStringLiteral("%1").arg(n, 10, 10, QLatin1Char('0'));
}

QChar hexDigit(unsigned v) {
    return QLatin1Char("0123456789ABCDEF"[v & 0xF]);
}

} // namespace

std::int32_t lastPageIndex(std::int32_t fileSize) {
    return fileSize <= 0 ? 0 : (fileSize - 1) / PageSize;
}

QString rangeLabel(std::int32_t position, std::int32_t fileSize) {
    const std::int64_t first = std::int64_t{position} * PageSize + 1;
    const std::int64_t last = std::min<std::int64_t>(first + PageSize - 1, fileSize);
    return QString::number(first) + QLatin1Char('-') + QString::number(last);
}

QString pageText(std::int32_t pageStart, std::int32_t fileSize, const unsigned char* buffer) {
    QString text;
    text.reserve(kRowsPerPage * kRowLength);
    for (int r = 0; r < kRowsPerPage; ++r) {
        const std::int64_t first = std::int64_t{pageStart} + kBytesPerRow * r;
        if (first > fileSize)
            break;
        const int count =
            static_cast<int>(std::min<std::int64_t>(kBytesPerRow, fileSize - first + 1));
        const std::int64_t last = std::min<std::int64_t>(first + kBytesPerRow - 1, fileSize);
        QString chars = QStringLiteral("From ") + tenDigits(first) + QLatin1Char(' ');
        QString high = QStringLiteral("  To ") + tenDigits(last) + QLatin1Char(' ');
        QString low(16, QLatin1Char(' '));
        for (int b = 0; b < kBytesPerRow; ++b) {
            if (b < count) {
                const unsigned char v = buffer[r * kBytesPerRow + b];
                chars += engine::displayChar(v);
                high += hexDigit(v >> 4);
                low += hexDigit(v);
            }
            if (b % 8 == 7) {
                chars += QLatin1Char(' ');
                high += QLatin1Char(' ');
                low += QLatin1Char(' ');
            }
        }
        text += chars + kCrLf + high + kCrLf + low + kCrLf + kCrLf;
    }
    return text;
}

} // namespace view
