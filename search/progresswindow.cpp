#include "search/progresswindow.h"

#include "platform/controls.h"
#include "platform/fonts.h"
#include "platform/twips.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

namespace search {

namespace {
const QColor kLightGrey(192, 192, 192);

// The text broken into lines no wider than room, at any character.
QStringList wrapAnywhere(const QString& text, const QFontMetrics& fm, int room) {
    QStringList lines;
    QString line;
    for (QChar c : text) {
        if (!line.isEmpty() && fm.horizontalAdvance(line + c) > room) {
            lines << line;
            line.clear();
        }
        line += c;
    }
    lines << line;
    return lines;
}
} // namespace

ProgressWindow::ProgressWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("progress"));
    // It only shows how far the run is: the keyboard stays with the main
    // window, where &Cancel (Alt+C) stops the run.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    setWindowTitle(QStringLiteral("Tarvo Search in Progress ...")); // "Tarvo" kept as users know it
    resize(platform::twipsSize(6690, 1260));
    const QPalette pal = platform::fixedPalette(kLightGrey, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);

    lblArg = new QLabel(this);
    lblArg->setObjectName(QStringLiteral("lblArg"));
    lblArg->setGeometry(platform::twipsRect(540, 180, 5592, 432));
    lblArg->setAlignment(Qt::AlignCenter);
    lblArg->setTextFormat(Qt::PlainText);
    lblArg->setFont(platform::sansSerifFont(12, true));
    lblArg->setPalette(pal);
    lblArg->setAccessibleDescription(QStringLiteral("Search argument"));

    pnlProg = new QProgressBar(this);
    pnlProg->setObjectName(QStringLiteral("pnlProg"));
    pnlProg->setGeometry(platform::twipsRect(300, 720, 6135, 315));
    pnlProg->setRange(0, 100);
    pnlProg->setValue(0);
    pnlProg->setTextVisible(true);
    pnlProg->setFormat(QStringLiteral("%p%"));
    pnlProg->setAlignment(Qt::AlignCenter);
    pnlProg->setAccessibleName(QStringLiteral("Search progress"));
}

void ProgressWindow::Form_Load(const QString& argument) {
    argument_ = argument;
    fitArgument();
    placeTopRight();
}

void ProgressWindow::fitArgument() {
    // The label shows the whole argument: at the designed size when it fits
    // one line, else smaller and, for a long pattern, over several lines.
    const int room = lblArg->contentsRect().width();
    const int height = lblArg->contentsRect().height();
    QStringList lines;
    lblArg->setFont(
        platform::shrinkFontUntil(platform::sansSerifFont(12, true), [&](const QFontMetrics& fm) {
            lines = wrapAnywhere(argument_, fm, room);
            return lines.size() * fm.lineSpacing() <= height;
        }));
    lblArg->setText(lines.join(QLatin1Char('\n')));
}

void ProgressWindow::placeTopRight() {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    move(area.x() + area.width() - frameGeometry().width(), area.y());
}

void ProgressWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The frame's width is known once the window is shown.
    placeTopRight();
}

} // namespace search
