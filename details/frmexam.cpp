#include "details/frmexam.h"

#include "core/appstate.h"
#include "details/notations.h"
#include "platform/controls.h"
#include "platform/focusreturn.h"
#include "platform/fonts.h"
#include "platform/printing.h"
#include "platform/prompts.h"
#include "platform/twips.h"

#include <QAction>
#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>
#include <array>

namespace details {

namespace {

const QStringList kRowCaptions = {QStringLiteral("Byte#=>"), QStringLiteral("Ascii=>"),
                                  QStringLiteral("Hex=>"),   QStringLiteral("Dec=>"),
                                  QStringLiteral("Oct=>"),   QStringLiteral("Bin=>")};

// The values table: below the buttons, as wide as the group grid or wider,
// with a margin below it as above the group grid.
constexpr int kValuesLeft = 240;
constexpr int kValuesTop = 2265;
constexpr int kValuesMinWidth = 7575;
constexpr int kRightMargin = 300;
constexpr int kBottomMargin = 180;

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

// The pixels of a value column: the longest forms of each value, written
// with each digit or hex digit of the face, and the words a value may be.
int valueColumnPixels(const QFontMetrics& fm) {
    int widest = 0;
    const auto measure = [&](const QString& form, const QString& chars) {
        for (const QChar c : chars) {
            QString text = form;
            widest = std::max(widest, columnPixels(fm, text.replace(QLatin1Char('x'), c)));
        }
    };
    const QString digits = QStringLiteral("0123456789");
    measure(QStringLiteral("{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}"),
            digits + QStringLiteral("ABCDEF"));
    measure(QStringLiteral("xxxxx-xx-xx xx:xx:xx.xxxxxxx UTC"), digits);
    measure(QStringLiteral("-x.xxxxxxxxxxxxxxxxe-xxx"), digits);
    measure(QStringLiteral("-xxxxxxxxxxxxxxxxxxxxxx"), digits);
    for (const QString& text : {QStringLiteral("\u6F22\u6F22 U+10FFFF"),
                                QStringLiteral("out of range"), QStringLiteral("unreadable"),
                                QStringLiteral("incomplete"), QStringLiteral("Little-endian")})
        widest = std::max(widest, columnPixels(fm, text));
    return widest;
}

} // namespace

frmExam::frmExam(const core::OpenPage& state, QWidget* mainWindow, platform::PrintService& printer,
                 platform::Prompts& prompts)
    : QDialog(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), state_(state),
      printer_(printer), prompts_(prompts), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("frmExam"));
    // Closed while it has the keyboard, it hands it back to the main window.
    platform::setOpener(this, mainWindow);
    setPalette(platform::withReadableDisabledText(palette()));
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

    buildValuesTable();
    platform::setTabChain({cmdExit, Grid1, Grid2, cmdPrint});
    // The stepping keys work wherever the focus is but in the values table,
    // whose arrow keys move between its cells.
    for (QWidget* control : {static_cast<QWidget*>(cmdExit), static_cast<QWidget*>(cmdPrint),
                             static_cast<QWidget*>(Grid1)})
        control->installEventFilter(this);

    connect(cmdExit, &QPushButton::clicked, this, &frmExam::cmdExit_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmExam::cmdPrint_Click);

    const auto copy =
        platform::addCopyActions(this, Qt::WindowShortcut, [this] { return shownBytes_; });
    actCopyHex = copy.hex;
    actCopyText = copy.text;
    fitToLongNumbers(false);
}

void frmExam::buildValuesTable() {
    lblValues = new QLabel(this);
    lblValues->setObjectName(QStringLiteral("lblValues"));
    lblValues->setTextFormat(Qt::PlainText);
    lblValues->setGeometry(platform::twipsRect(kValuesLeft, 1800, 4920, 375));

    Grid2 = new Grid(this);
    Grid2->setObjectName(QStringLiteral("Grid2"));
    Grid2->setAccessibleName(QStringLiteral("Values"));
    Grid2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    values_ = valuesAt({}, 0); // the rows' captions and spans, nothing read yet
    const int rows = static_cast<int>(values_.size()) + 1;
    Grid2->setRows(rows);
    Grid2->setCols(3);
    Grid2->setFixedRows(1);
    Grid2->setFixedCols(1);
    Grid2->setFixedAlignment(0, Qt::AlignLeft);
    Grid2->setTextAt(0, 1, QStringLiteral("Little-endian"));
    Grid2->setTextAt(0, 2, QStringLiteral("Big-endian"));
    for (int col : {1, 2}) {
        Grid2->setFixedAlignment(col, Qt::AlignCenter);
        Grid2->setColAlignment(col, Qt::AlignLeft);
    }
    for (int row = 1; row < rows; ++row) {
        const ValueRow& value = values_[static_cast<std::size_t>(row - 1)];
        Grid2->setTextAt(row, 0, value.caption);
        if (value.spans)
            Grid2->setSpan(row, 1, 1, 2);
    }
    values_.clear();

    // Columns wide enough for any value, so that stepping never moves them;
    // the value columns share what the group grid's width leaves.
    const QFontMetrics fm = Grid2->fontMetrics();
    int captions = 0;
    for (const QString& caption : valueCaptions())
        captions = std::max(captions, columnPixels(fm, caption));
    const int value = valueColumnPixels(fm);
    const int frame = 2 * Grid2->frameWidth();
    const int width =
        std::max(captions + 2 * value + frame, platform::twipsToPixels(kValuesMinWidth));
    Grid2->setColumnWidth(0, captions);
    Grid2->setColumnWidth(1, (width - frame - captions) / 2);
    Grid2->setColumnWidth(2, width - frame - captions - Grid2->columnWidth(1));
    Grid2->setGeometry(platform::twipsToPixels(kValuesLeft), platform::twipsToPixels(kValuesTop),
                       width, rows * Grid2->rowHeight(0) + frame);
    Grid2->setCurrentCell(1, 1);
    // The current cell is a value, never a heading.
    connect(Grid2, &QTableWidget::currentCellChanged, this, [this](int row, int col) {
        if (row == 0 || col == 0)
            Grid2->setCurrentCell(std::max(row, 1), std::max(col, 1));
    });
    Grid2->installEventFilter(this);

    actCopyValue = new QAction(QStringLiteral("Copy &Value"), Grid2);
    actCopyValue->setObjectName(QStringLiteral("actCopyValue"));
    actCopyAllValues = new QAction(QStringLiteral("Copy &All Values"), Grid2);
    actCopyAllValues->setObjectName(QStringLiteral("actCopyAllValues"));
    Grid2->addAction(actCopyValue);
    Grid2->addAction(actCopyAllValues);
    Grid2->setContextMenuPolicy(Qt::ActionsContextMenu);
    const auto copy = [](const QString& text) {
        if (!text.isEmpty())
            QGuiApplication::clipboard()->setText(text);
    };
    connect(actCopyValue, &QAction::triggered, this, [this, copy] { copy(currentValue()); });
    connect(actCopyAllValues, &QAction::triggered, this,
            [this, copy] { copy(values_.empty() ? QString() : valuesAsText(values_)); });
}

QString frmExam::currentValue() const {
    const int row = Grid2->currentRow() - 1;
    if (row < 0 || row >= static_cast<int>(values_.size()))
        return {};
    return valueText(values_[static_cast<std::size_t>(row)], Grid2->currentColumn() == 2);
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
    // Only a byte number or a "0x" offset is detailed; anything else leaves
    // the window as it is.
    const auto parsed = core::ByteNumberStyle::parse(byteLabel);
    if (!parsed || *parsed < 1)
        return;
    const engine::ByteNumber n = *parsed;
    atTop_ = n - state_.PageStart > 80;
    fillGroup(n);
    fillValues(n);
    placeBesideMainWindow();
}

void frmExam::showByte(engine::ByteNumber n) {
    if ((n - 1) / 8 * 8 + 1 != groupFirst_ || state_.PageStart != groupPageStart_)
        fillGroup(n);
    fillValues(n);
}

void frmExam::fillGroup(engine::ByteNumber n) {
    Grid1->setFixedCols(0);
    Grid1->setCols(1);

    shownBytes_.clear();
    const engine::ByteNumber first = (n - 1) / 8 * 8 + 1;
    const int p = ((n - 1) % core::PageSize) / 8 * 8 + 1;
    const core::ByteNumberStyle numbers = state_.byteNumberStyle();
    for (int i = 0; i < 8; ++i) {
        // Compared as a distance: first + i can pass the largest byte number.
        if (i > state_.fileSession.FileSize - first)
            break;
        const int col = i + 1;
        Grid1->setCols(col + 1);
        Grid1->setFixedAlignment(col, Qt::AlignCenter);
        Grid1->setColAlignment(col, Qt::AlignCenter);
        SetDetailCell(0, col, numbers.number(first + i));
        const std::uint8_t v = state_.PageBuffer[static_cast<std::size_t>(p - 1 + i)];
        shownBytes_.append(static_cast<char>(v));
        SetDetailCell(1, col, details::asciiNotation(v));
        SetDetailCell(2, col, details::hexNotation(v));
        SetDetailCell(3, col, details::decNotation(v));
        SetDetailCell(4, col, details::octNotation(v));
        SetDetailCell(5, col, details::binNotation(v));
    }
    Grid1->setFixedCols(1);
    groupFirst_ = first;
    groupPageStart_ = state_.PageStart;
    fitToLongNumbers(numbers.number(first).size() > 10);
}

void frmExam::fillValues(engine::ByteNumber n) {
    const engine::ByteNumber size = state_.fileSession.FileSize;
    const engine::ByteNumber pageStart = state_.PageStart;
    // Compared as distances: n + i can pass the largest byte number.
    const int inFile =
        n < 1 || n > size
            ? 0
            : static_cast<int>(std::min<engine::ByteNumber>(kValueBytes, size - n + 1));
    const engine::ByteNumber onPage =
        std::clamp<engine::ByteNumber>(size - pageStart + 1, 0, core::PageSize);
    // The bytes on the page shown come from it, the others from the file's source.
    std::array<unsigned char, kValueBytes> bytes{};
    int got = 0;
    for (engine::ByteNumber at = n - pageStart; got < inFile && at >= 0 && at < onPage; ++at)
        bytes[static_cast<std::size_t>(got++)] = state_.PageBuffer[static_cast<std::size_t>(at)];
    if (got < inFile && state_.fileSession.fileSource) {
        QString error;
        const auto reader = state_.fileSession.fileSource->open(&error);
        const engine::ByteNumber read =
            reader ? reader->read(n - 1 + got, bytes.data() + got, inFile - got, &error) : -1;
        if (read > 0)
            got += static_cast<int>(std::min<engine::ByteNumber>(read, inFile - got));
    }
    values_ = valuesAt(std::span(bytes.data(), static_cast<std::size_t>(got)), inFile);
    shownByte_ = n;

    lblValues->setText(QStringLiteral("Values at byte %1").arg(n));
    Grid2->setAccessibleName(lblValues->text());
    for (int row = 1; row <= static_cast<int>(values_.size()); ++row) {
        const ValueRow& value = values_[static_cast<std::size_t>(row - 1)];
        Grid2->setTextAt(row, 1, value.littleEndian, valueCellName(value, false));
        if (!value.spans)
            Grid2->setTextAt(row, 2, value.bigEndian, valueCellName(value, true));
    }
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
    Grid1->setGeometry(platform::twipsRect(240, 180, 7575, 1515).adjusted(0, 0, extra, 0));
    cmdExit->setGeometry(platform::twipsRect(6600, 1800, 1215, 375).translated(extra, 0));
    cmdPrint->setGeometry(platform::twipsRect(5280, 1800, 1215, 375).translated(extra, 0));
    // The window holds the values table below the designed controls.
    const QRect values = Grid2->geometry();
    const QSize designed = platform::twipsSize(8115, 2265) + QSize(extra, 0);
    setFixedSize(std::max(designed.width(),
                          values.x() + values.width() + platform::twipsToPixels(kRightMargin)),
                 values.y() + values.height() + platform::twipsToPixels(kBottomMargin));
}

void frmExam::placeBesideMainWindow() {
    // At the right edge of the screen; at its top, or with the bottom edge level
    // with the main window's, both measured by their outer frames.
    QScreen* screen = mainWindow_ ? mainWindow_->screen() : QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QRect outer = frameGeometry();
    const int left = screenRect.x() + screenRect.width() - outer.width();
    const int mainHeight = mainWindow_ ? mainWindow_->frameGeometry().height() : 0;
    // A window taller than the main window stands at the screen's top
    // rather than above it.
    const int top = screenRect.y() + (atTop_ ? 0 : std::max(mainHeight - outer.height(), 0));
    placedFrame_ = outer.size();
    move(left, top);
}

bool frmExam::eventFilter(QObject* watched, QEvent* event) {
    // Once the real frame is known, the window is placed again by it. Later
    // exposures (and a move by the user) keep the frame's size: left alone.
    if (watched == windowHandle() && event->type() == QEvent::Expose && isVisible() &&
        frameGeometry().size() != placedFrame_)
        placeBesideMainWindow();
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == Grid2 && key->matches(QKeySequence::Copy)) {
            // Ctrl+C in the values table copies its value, not the group.
            event->accept();
            if (event->type() == QEvent::KeyPress)
                actCopyValue->trigger();
            return true;
        }
        if (watched != Grid2 && event->type() == QEvent::KeyPress && stepKey(*key))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool frmExam::stepKey(const QKeyEvent& key) {
    if (key.modifiers() & ~Qt::KeypadModifier || shownByte_ < 1)
        return false;
    int step = 0;
    switch (key.key()) {
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Up:
        step = -8;
        break;
    case Qt::Key_Down:
        step = 8;
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
        break;
    default:
        return false;
    }
    // Places on the page shown, from 0; the file's size less the page's
    // start is taken as a distance, which cannot overflow.
    const engine::ByteNumber pageStart = state_.PageStart;
    const engine::ByteNumber lastOnPage =
        std::min<engine::ByteNumber>(state_.fileSession.FileSize - pageStart, core::PageSize - 1);
    const engine::ByteNumber at = shownByte_ - pageStart;
    engine::ByteNumber to = 0;
    if (key.key() == Qt::Key_End)
        to = lastOnPage;
    else if (step != 0)
        // A byte far from the page shown (it changed since) gives a place off it.
        to = at < -core::PageSize || at > core::PageSize ? -1 : at + step;
    // Every step stays on the page shown: one that would leave it only beeps.
    if (to < 0 || to > lastOnPage)
        prompts_.beep();
    else if (to != at)
        emit stepRequested(pageStart + to);
    return true;
}

void frmExam::cmdExit_Click() {
    close();
}

void frmExam::cmdPrint_Click() {
    // Printed as PRINT prints the main window.
    platform::printWindow(this, printer_, prompts_);
}

void frmExam::keyPressEvent(QKeyEvent* event) {
    // Escape closes the window as &Close does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        cmdExit_Click();
        return;
    }
    if (stepKey(*event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace details
