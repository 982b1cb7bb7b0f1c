#include "details/frmexam.h"

#include "core/appstate.h"
#include "details/notations.h"
#include "platform/controls.h"
#include "platform/fonts.h"
#include "platform/printing.h"
#include "platform/twips.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

namespace details {

namespace {

const QStringList kRowCaptions = {QStringLiteral("Byte#=>"), QStringLiteral("Ascii=>"),
                                  QStringLiteral("Hex=>"),   QStringLiteral("Dec=>"),
                                  QStringLiteral("Oct=>"),   QStringLiteral("Bin=>")};

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, QRect twips) {
    return platform::button(parent, name, caption, twips, platform::fixedsysFont());
}

// Pixels of a grid column that holds text of this width, as SetDetailCell sizes it.
int columnPixels(const QFontMetrics& fm, const QString& text) {
    return platform::twipsToPixels(platform::pixelsToTwips(fm.horizontalAdvance(text)) + 50);
}

// The window's face: the dialog face, in the narrower Arial-metric face where
// that is installed (nearer the classic dialog face's widths), and lowered in
// half points until a whole group of eight fits the grid without scrolling.
QFont detailsFont(Grid* grid) {
    QFont font = platform::sansSerifFont(8.25, false);
    if (QFontDatabase::hasFamily(QStringLiteral("Liberation Sans")))
        font.setFamily(QStringLiteral("Liberation Sans"));
    grid->ensurePolished();
    const QRect room = grid->contentsRect();
    return platform::shrinkFontUntil(font, [&](const QFontMetrics& fm) {
        int captions = 0;
        for (const QString& caption : kRowCaptions)
            captions = std::max(captions, columnPixels(fm, caption));
        int byteColumn = 0;
        // Headings of up to ten digits fit; longer ones widen the window instead.
        for (const QString& widest : {QStringLiteral("0000 0000"), QStringLiteral("8888888888")})
            byteColumn = std::max(byteColumn, columnPixels(fm, widest));
        const int width = captions + 8 * byteColumn + 1;
        const int height = static_cast<int>(kRowCaptions.size()) * Grid::rowHeightFor(fm);
        return width <= room.width() && height <= room.height();
    });
}

} // namespace

frmExam::frmExam(const core::OpenPage& state, QWidget* mainWindow, platform::PrintService& printer,
                 platform::Prompts& prompts)
    : QDialog(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), state_(state),
      printer_(printer), prompts_(prompts), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("frmExam"));
    setWindowTitle(QStringLiteral("Tarvo Details ...")); // "Tarvo" kept as users know it
    setModal(false);
    setFixedSize(platform::twipsSize(8115, 2265));

    Grid1 = new Grid(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setAccessibleName(QStringLiteral("Byte details"));
    Grid1->setGeometry(platform::twipsRect(240, 180, 7575, 1515));
    // The grid and the measuring label take the window's face.
    setFont(detailsFont(Grid1));
    Grid1->setRows(6);
    Grid1->setCols(1);
    Grid1->setFixedRows(1);
    Grid1->setFixedCols(1);

    cmdExit = makeButton(this, "cmdExit", QStringLiteral("&Close"), {6600, 1800, 1215, 375});
    cmdPrint = makeButton(this, "cmdPrint", QStringLiteral("&Print"), {5280, 1800, 1215, 375});

    lblSize = new QLabel(this);
    lblSize->setObjectName(QStringLiteral("lblSize"));
    lblSize->setTextFormat(Qt::PlainText);
    lblSize->move(platform::twipsToPixels(960), platform::twipsToPixels(180));
    lblSize->hide();

    platform::setTabChain({cmdExit, Grid1, cmdPrint});

    connect(cmdExit, &QPushButton::clicked, this, &frmExam::cmdExit_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmExam::cmdPrint_Click);

    const auto copy =
        platform::addCopyActions(this, Qt::WindowShortcut, [this] { return shownBytes_; });
    actCopyHex = copy.hex;
    actCopyText = copy.text;
}

void frmExam::Form_Load() {
    Grid1->setFixedAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    for (int row = 0; row < static_cast<int>(kRowCaptions.size()); ++row)
        SetDetailCell(row, 0, kRowCaptions[row]);
    cmdExit->setFocus();
    move(platform::twipsToPixels(300), platform::twipsToPixels(1515));
    show();
    // A window manager frames the window after it is shown: its first exposure
    // is the first moment the real outer frame is known.
    if (QWindow* handle = windowHandle())
        handle->installEventFilter(this);
}

void frmExam::SetDetailCell(int row, int col, const QString& text) {
    Grid1->setCurrentCell(row, col);
    lblSize->setText(text);
    lblSize->adjustSize();
    const int wanted = platform::pixelsToTwips(lblSize->width()) + 50;
    if (wanted > Grid1->colWidth(col))
        Grid1->setColWidth(col, wanted);
    Grid1->setText(text);
}

void frmExam::ShowDetails(const QString& byteLabel) {
    bool ok = false;
    const qlonglong parsed = byteLabel.trimmed().toLongLong(&ok);
    // Only a byte number is detailed; anything else leaves the window as it is.
    if (!ok || parsed < 1)
        return;
    const engine::ByteNumber n = parsed;

    Grid1->setFixedCols(0);
    Grid1->setCols(1);

    atTop_ = n - state_.PageStart > 80;

    shownBytes_.clear();
    const engine::ByteNumber first = (n - 1) / 8 * 8 + 1;
    const int p = ((n - 1) % core::PageSize) / 8 * 8 + 1;
    for (int i = 0; i < 8; ++i) {
        // Compared as a distance: first + i can pass the largest byte number.
        if (i > state_.fileSession.FileSize - first)
            break;
        const int col = i + 1;
        Grid1->setCols(col + 1);
        Grid1->setFixedAlignment(col, Qt::AlignCenter);
        Grid1->setColAlignment(col, Qt::AlignCenter);
        SetDetailCell(0, col, QString::number(first + i));
        const std::uint8_t v = state_.PageBuffer[static_cast<std::size_t>(p - 1 + i)];
        shownBytes_.append(static_cast<char>(v));
        SetDetailCell(1, col, details::asciiNotation(v));
        SetDetailCell(2, col, details::hexNotation(v));
        SetDetailCell(3, col, details::decNotation(v));
        SetDetailCell(4, col, details::octNotation(v));
        SetDetailCell(5, col, details::binNotation(v));
    }
    Grid1->setFixedCols(1);
    fitToLongNumbers(QString::number(first).size() > 10);
    placeBesideMainWindow();
}

void frmExam::fitToLongNumbers(bool longNumbers) {
    // Byte numbers of more than ten digits widen the grid and the window by
    // what their columns need; up to ten digits the designed sizes hold.
    int extra = 0;
    if (longNumbers) {
        int needed = 2 * Grid1->frameWidth();
        for (int col = 0; col < Grid1->cols(); ++col)
            needed += Grid1->columnWidth(col);
        extra = std::max(needed - platform::twipsToPixels(7575), 0);
    }
    setFixedSize(platform::twipsSize(8115, 2265) + QSize(extra, 0));
    Grid1->setGeometry(platform::twipsRect(240, 180, 7575, 1515).adjusted(0, 0, extra, 0));
    cmdExit->setGeometry(platform::twipsRect(6600, 1800, 1215, 375).translated(extra, 0));
    cmdPrint->setGeometry(platform::twipsRect(5280, 1800, 1215, 375).translated(extra, 0));
}

void frmExam::placeBesideMainWindow() {
    // At the right edge of the screen; at its top, or with the bottom edge level
    // with the main window's, both measured by their outer frames.
    QScreen* screen = mainWindow_ ? mainWindow_->screen() : QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QRect outer = frameGeometry();
    const int left = screenRect.x() + screenRect.width() - outer.width();
    const int mainHeight = mainWindow_ ? mainWindow_->frameGeometry().height() : 0;
    const int top = screenRect.y() + (atTop_ ? 0 : mainHeight - outer.height());
    placedFrame_ = outer.size();
    move(left, top);
}

bool frmExam::eventFilter(QObject* watched, QEvent* event) {
    // Once the real frame is known, the window is placed again by it. Later
    // exposures (and a move by the user) keep the frame's size: left alone.
    if (watched == windowHandle() && event->type() == QEvent::Expose && isVisible() &&
        frameGeometry().size() != placedFrame_)
        placeBesideMainWindow();
    return QDialog::eventFilter(watched, event);
}

void frmExam::cmdExit_Click() {
    close();
}

void frmExam::cmdPrint_Click() {
    // Printed as PRINT prints the main window.
    platform::printWindow(this, printer_, prompts_);
}

void frmExam::keyPressEvent(QKeyEvent* event) {
    // No close box and no cancel button: Escape does not close this window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace details
