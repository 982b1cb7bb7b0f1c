#include "platform/fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace platform {

QFont fixedsysFont() {
    // DejaVu Sans Mono is installed with the program and covers every byte
    // character in one cell at 7 x 14 pixels; other monospace faces are
    // taller and would not fit a page into the view.
    QFont font;
    if (QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans Mono")))
        font = QFont(QStringLiteral("DejaVu Sans Mono"));
    else
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(9);
    font.setKerning(false);
    // Whole-pixel advances: unhinted, the face advances 7.22 pixels a cell and
    // the columns drift away from the cell that the font metrics report.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QFont courierNewFont(double pointSize, bool bold) {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QFont sansSerifFont(double pointSize, bool bold, bool italic, bool underline) {
    QFont font = QGuiApplication::font();
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

} // namespace platform

#include <QLabel>

namespace platform {

QFont shrinkFontUntil(QFont font, const std::function<bool(const QFontMetrics&)>& fits) {
    while (!fits(QFontMetrics(font)) && font.pointSizeF() > 6)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    return font;
}

void shrinkFontToFit(QLabel* label) {
    const int room = label->contentsRect().width();
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    label->setFont(shrinkFontUntil(label->font(), [&](const QFontMetrics& fm) {
        int widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, fm.horizontalAdvance(line));
        return widest <= room;
    }));
}

} // namespace platform
