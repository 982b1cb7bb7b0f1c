#include "app/frmmain.h"

#include "app/frmkeys.h"
#include "app/resources.h"
#include "app/splashwindow.h"
#include "core/page.h"
#include "details/frmexam.h"
#include "engine/filenames.h"
#include "platform/controls.h"
#include "platform/filenames.h"
#include "platform/fileselection.h"
#include "platform/fonts.h"
#include "platform/twips.h"
#include "search/progresswindow.h"
#include "settings/frmopt.h"
#include "settings/settingsstore.h"
#include "view/byteview.h"
#include "view/followingpages.h"
#include "view/pagetext.h"
#include "view/positions.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QIcon>
#include <QKeyEvent>
#include <QMimeData>
#include <QScreen>
#include <chrono>
#include <utility>

namespace app {

namespace {

const QString kVersion = QStringLiteral(TARVO_VERSION);
const QString kFileDialogTitle = QStringLiteral("Select File For TARVO Session");
// The two blanks after "Files" are kept on purpose: the filter reads so to users.
const QString kFileFilter = QStringLiteral("All Files  (*.*) | *.*");
// How long a page key's release waits for the press that would make it a repeat.
constexpr std::chrono::milliseconds kRepeatPressWait{50};
// How long the go-to entry shows a refused number in the highlight colours.
constexpr std::chrono::milliseconds kGoToFlash{400};

const QColor kLightGrey(192, 192, 192);
const QColor kBlue(0, 0, 255);

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, QRect twips) {
    return platform::button(parent, name, caption, twips, platform::sansSerifFont(8.25, true));
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, QRect twips,
                  const QFont& font, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* l = platform::placed(new QLabel(text, parent), name, twips.x(), twips.y(), twips.width(),
                               twips.height());
    l->setFont(font);
    l->setAlignment(align);
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

QString programVersion() {
    return kVersion;
}

QString mainCaption() {
    // Two blanks before the version, kept on purpose: users and their scripts see this caption.
    return QStringLiteral("TARVO ") + QLatin1Char(' ') + kVersion;
}

frmMain::frmMain(core::AppState& state, Services& services)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                           Qt::WindowCloseButtonHint),
      state_(state), services_(services) {
    initTarvoResources();
    setObjectName(QStringLiteral("frmMain"));
    setWindowIcon(QIcon(QStringLiteral(":/tarvo.svg")));
    // The designed size is the smallest; a larger window shows more pages.
    setMinimumSize(platform::twipsSize(7215, 6480));
    resize(minimumSize());
    setPalette(platform::fixedPalette(kLightGrey, kBlue));
    setAutoFillBackground(true);
    setCursor(Qt::ArrowCursor);
    buildControls();
    buildPlaceActions();
    setTabOrderChain();
    installKeyPreview();
    goToFlash_.setSingleShot(true);
    goToFlash_.setInterval(kGoToFlash);
    connect(&goToFlash_, &QTimer::timeout, this,
            [this] { platform::setTextBoxColors(txtGoTo, Qt::white, Qt::black); });
    pageStepTimer_.setSingleShot(true);
    pageStepTimer_.setInterval(kRepeatPressWait);
    connect(&pageStepTimer_, &QTimer::timeout, this, &frmMain::runPendingPageStep);
    barFrame_.setSingleShot(true);
    barFrame_.setInterval(16);
    connect(&barFrame_, &QTimer::timeout, this, [this] {
        if (progress_)
            progress_->pnlProg->setUpdatesEnabled(true);
    });
    endTurn_.setSingleShot(true);
    endTurn_.setInterval(0);
    connect(&endTurn_, &QTimer::timeout, this, &frmMain::SearchFinished);
}

frmMain::~frmMain() {
    // A run still going (the window closed during it) ends first: its
    // threads have seen the cancel and are joined here.
    job_.reset();
    if (details_)
        delete details_.data();
}

details::frmExam* frmMain::detailsWindow() const {
    return details_;
}
search::ProgressWindow* frmMain::progressWindow() const {
    return progress_;
}

void frmMain::buildControls() {
    const QFont courier = platform::courierNewFont(9.75, true);
    Label4 = makeLabel(this, "Label4", QStringLiteral("File=>"), {120, 60, 795, 255}, courier);
    lblFile = makeLabel(this, "lblFile", {}, {900, 60, 4635, 255}, courier);
    Label2 = makeLabel(this, "Label2", QStringLiteral("Size=>"), {120, 360, 795, 255}, courier);
    lblSize = makeLabel(this, "lblSize", {}, {900, 360, 1095, 255}, courier);
    Label3 = makeLabel(this, "Label3", QStringLiteral("Stamp=>"), {2040, 360, 855, 255}, courier);
    lblDateTime = makeLabel(this, "lblDateTime", {}, {2880, 360, 1995, 255}, courier);
    lblRange = makeLabel(this, "lblRange", {}, {4980, 360, 2175, 255}, courier,
                         Qt::AlignRight | Qt::AlignVCenter);

    txtHex = new view::ByteView(this);
    txtHex->setObjectName(QStringLiteral("txtHex"));
    txtHex->setGeometry(platform::twipsRect(120, 660, 6372, 4752));
    txtHex->setFont(platform::fixedsysFont());
    txtHex->setAccessibleName(QStringLiteral("Byte view"));
    morePages = new view::FollowingPages(txtHex);
    connect(morePages, &view::FollowingPages::panelAdded, this, [this](view::PagePanel* panel) {
        panel->installEventFilter(this);
        connect(panel, &view::PagePanel::pointerMoved, this,
                [this, panel](QPointF pos) { pagePanel_MouseMove(panel, pos); });
        connect(panel, &view::PagePanel::buttonPressed, this, &frmMain::txtHex_MouseDown);
        connect(panel, &view::PagePanel::doubleClicked, this, &frmMain::txtHex_DblClick);
        connect(panel, &view::PagePanel::wheelTurned, this, &frmMain::txtHex_Wheel);
    });

    VScroll1 = new view::MapScrollBar(this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setGeometry(platform::twipsRect(6600, 660, 495, 4635));
    VScroll1->setSingleStep(1);
    VScroll1->setPageStep(1);
    VScroll1->setRange(0, 0);
    // A thumb drag only shows the range; the page follows when the drag ends.
    VScroll1->setTracking(false);
    VScroll1->setFocusPolicy(Qt::StrongFocus);
    VScroll1->setAccessibleName(QStringLiteral("Page"));

    cmdFile = makeButton(this, "cmdFile", QStringLiteral("SELECT &FILE"), {120, 5520, 1335, 375});
    cmdDown = makeButton(this, "cmdDown", QStringLiteral("&DOWN"), {1500, 5520, 852, 372});
    cmdUp = makeButton(this, "cmdUp", QStringLiteral("&UP"), {2400, 5520, 492, 372});
    cmdPrint = makeButton(this, "cmdPrint", QStringLiteral("&PRINT"), {2940, 5520, 852, 372});
    cmdGoTo = makeButton(this, "cmdGoTo", QStringLiteral("&GoTo=>"), {3840, 5520, 855, 375});
    txtGoTo = new QLineEdit(this);
    txtGoTo->setObjectName(QStringLiteral("txtGoTo"));
    txtGoTo->setGeometry(platform::twipsRect(4740, 5520, 1395, 360));
    txtGoTo->setAccessibleName(QStringLiteral("Go to byte number"));
    announcer_ = new platform::Announcer(this);
    platform::setTextBoxColors(txtGoTo, Qt::white, Qt::black);
    cmdOpt = makeButton(this, "cmdOpt", QStringLiteral("&Options"), {6240, 5520, 855, 375});
    cmdFind = makeButton(this, "cmdFind", QStringLiteral("FI&ND"), {120, 5940, 735, 375});
    cmdFNext = makeButton(this, "cmdFNext", QStringLiteral("FIND NEX&T"), {900, 5940, 1275, 375});
    cmdCancel = makeButton(this, "cmdCancel", QStringLiteral("&Cancel"), {2220, 5940, 975, 375});
    cmdCancel->setEnabled(false);
    cmdCancel->setMouseTracking(true);
    Label1 = makeLabel(this, "Label1", QStringLiteral("Byte >"), {3240, 5940, 1155, 375},
                       platform::courierNewFont(13.5, true), Qt::AlignRight | Qt::AlignVCenter);
    lblByte = makeLabel(this, "lblByte", {}, {4500, 5940, 1635, 435},
                        platform::courierNewFont(12, true), Qt::AlignCenter);
    lblByte->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblByte->setLineWidth(1);
    // The value labels read out their text; the description says what it is.
    lblFile->setAccessibleDescription(QStringLiteral("File name"));
    lblSize->setAccessibleDescription(QStringLiteral("File size in bytes"));
    lblDateTime->setAccessibleDescription(QStringLiteral("Last modified"));
    lblRange->setAccessibleDescription(QStringLiteral("Bytes shown"));
    lblByte->setAccessibleDescription(QStringLiteral("Byte under the pointer"));
    cmdExit = makeButton(this, "cmdExit", QStringLiteral("E&XIT"), {6240, 5940, 855, 375});
    for (QWidget* w : std::initializer_list<QWidget*>{cmdFile, cmdDown, cmdUp, cmdPrint, cmdGoTo,
                                                      cmdFind, cmdFNext, cmdCancel, Label1})
        bottomLeft_.append({w, w->geometry()});

    connect(VScroll1, &QScrollBar::valueChanged, this, &frmMain::VScroll1_Change);
    connect(VScroll1, &QScrollBar::sliderMoved, this, &frmMain::VScroll1_Scroll);
    connect(VScroll1, &QScrollBar::actionTriggered, this, &frmMain::VScroll1_Action);
    connect(VScroll1, &QScrollBar::sliderReleased, this, &frmMain::VScroll1_Released);
    connect(cmdFile, &QPushButton::clicked, this, &frmMain::cmdFile_Click);
    connect(cmdUp, &QPushButton::clicked, this, &frmMain::cmdUp_Click);
    connect(cmdDown, &QPushButton::clicked, this, &frmMain::cmdDown_Click);
    connect(cmdGoTo, &QPushButton::clicked, this, &frmMain::cmdGoTo_Click);
    connect(txtGoTo, &QLineEdit::returnPressed, this, &frmMain::txtGoTo_KeyEnter);
    connect(cmdPrint, &QPushButton::clicked, this, &frmMain::cmdPrint_Click);
    connect(cmdOpt, &QPushButton::clicked, this, &frmMain::cmdOpt_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmMain::cmdExit_Click);
    connect(cmdFind, &QPushButton::clicked, this, &frmMain::cmdFind_Click);
    connect(cmdFNext, &QPushButton::clicked, this, &frmMain::cmdFNext_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmMain::cmdCancel_Click);
    connect(txtHex, &view::ByteView::pointerMoved, this, &frmMain::txtHex_MouseMove);
    connect(txtHex, &view::ByteView::buttonPressed, this, &frmMain::txtHex_MouseDown);
    connect(txtHex, &view::ByteView::doubleClicked, this, &frmMain::txtHex_DblClick);
    connect(txtHex, &view::ByteView::enterPressed, this, &frmMain::txtHex_KeyEnter);
    connect(txtHex, &view::ByteView::wheelTurned, this, &frmMain::txtHex_Wheel);
    // A caret key that leads off the page shows the page of the byte it leads to.
    connect(txtHex, &view::ByteView::caretLeavesPage, this,
            [this](engine::ByteNumber n) { walkTo(n); });
    connect(txtHex, &view::ByteView::caretBlocked, this, [this] { services_.prompts.beep(); });
    actFollow = new QAction(QStringLiteral("&Follow the End"), txtHex);
    actFollow->setObjectName(QStringLiteral("actFollow"));
    actFollow->setCheckable(true);
    actFollow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    actFollow->setShortcutContext(Qt::WindowShortcut);
    txtHex->addAction(actFollow);
    connect(actFollow, &QAction::toggled, this, &frmMain::actFollow_Toggled);
    connect(&fileWatch_, &FileWatch::changed, this, &frmMain::FileWatch_Changed);
    connectMap();
    // A local file dropped anywhere on the window is selected.
    setAcceptDrops(true);
}

void frmMain::setTabOrderChain() {
    const QList<QWidget*> order = {txtHex,  cmdFile,  cmdExit,  cmdDown,  cmdUp,
                                   cmdGoTo, txtGoTo,  cmdPrint, VScroll1, cmdOpt,
                                   cmdFind, cmdFNext, cmdCancel};
    platform::setTabChain(order);
    txtHex->setFocus();
}

void frmMain::installKeyPreview() {
    // The window sees every key release before its focused control does.
    installEventFilter(this);
    for (auto* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (heldBy_ && watched == heldBy_) {
        // The modal window that keeps a run's end back: its keys are its own.
        if (event->type() == QEvent::Hide)
            QMetaObject::invokeMethod(this, &frmMain::SearchFinished, Qt::QueuedConnection);
        return QWidget::eventFilter(watched, event);
    }
    if (watched == cmdCancel && event->type() == QEvent::MouseMove)
        cmdCancel_MouseMove();
    if (event->type() == QEvent::MouseButtonPress &&
        placeButtonPressed(*static_cast<QMouseEvent*>(event)))
        return true;
    if (watched == VScroll1 && event->type() == QEvent::Wheel && pageScroll_.scaled() &&
        VScroll1->isEnabled()) {
        // The scroll bar would move its position by a notch, which is many
        // pages here: each notch is one page.
        wheelPages(*static_cast<QWheelEvent*>(event));
        return true;
    }
    if (event->type() == QEvent::KeyRelease || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown) {
            // Handled where it is first seen and taken from every control: the
            // view would move its caret on the press, the scroll bar would page.
            if (event->type() == QEvent::KeyRelease)
                pageKeyReleased(*key);
            else
                pageKeyPressed(*key);
            return true;
        }
        if (event->type() == QEvent::KeyPress && windowKeyPressed(*key))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool frmMain::windowKeyPressed(const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier &&
        (key.key() == Qt::Key_Home || key.key() == Qt::Key_End)) {
        const bool inView = txtHex->hasFocus();
        const bool top = key.key() == Qt::Key_Home;
        goToWord(top ? QStringLiteral("TOP") : QStringLiteral("BOT"));
        // In the view the caret goes on to the file's first or last byte itself.
        if (inView && pageShown_ && !fileGone_ && state_.fileSession.FileSize > 0)
            showPlace(top ? 1 : state_.fileSession.FileSize);
        return true;
    }
    if (modifiers == Qt::ControlModifier && (key.key() == Qt::Key_G || key.key() == Qt::Key_L)) {
        txtGoTo->setFocus(Qt::ShortcutFocusReason);
        txtGoTo->selectAll();
        return true;
    }
    if (modifiers == Qt::NoModifier && key.key() == Qt::Key_F1) {
        showKeysHelp();
        return true;
    }
    return false;
}

void frmMain::goToWord(const QString& word) {
    // The go-to of the word, as typed into the entry and taken by GoTo=>;
    // while there is nothing to go to, only a beep, the entry left as it is.
    if (!cmdGoTo->isEnabled()) {
        services_.prompts.beep();
        return;
    }
    txtGoTo->setText(word);
    cmdGoTo_Click();
}

void frmMain::showKeysHelp() {
    if (!keysHelp_) {
        keysHelp_ = new frmKeys(this);
        keysHelp_->setAttribute(Qt::WA_DeleteOnClose);
    }
    keysHelp_->show();
    keysHelp_->raise();
    keysHelp_->activateWindow();
}

void frmMain::pageKeyReleased(const QKeyEvent& key) {
    if (key.isAutoRepeat())
        return;
    // A held key repeats as a release and a press with the same time stamp,
    // not always flagged as a repeat: the step waits a moment for such a press.
    runPendingPageStep();
    pendingPageKey_ = key.key();
    pendingPageKeyTime_ = key.timestamp();
    pageStepTimer_.start();
}

void frmMain::pageKeyPressed(const QKeyEvent& key) {
    if (pageStepTimer_.isActive() && key.key() == pendingPageKey_ &&
        key.timestamp() == pendingPageKeyTime_) {
        pageStepTimer_.stop(); // the key is still held
        pendingPageKey_ = 0;
    }
}

void frmMain::runPendingPageStep() {
    pageStepTimer_.stop();
    const int key = std::exchange(pendingPageKey_, 0);
    if (key == Qt::Key_PageUp)
        cmdUp_Click();
    else if (key == Qt::Key_PageDown)
        cmdDown_Click();
}

void frmMain::setFittedText(QLabel* label, const QString& text) {
    // Sizes and ranges of files over 5 MB have more digits than the labels
    // were laid out for: the font steps down until the number shows whole.
    label->setFont(platform::courierNewFont(9.75, true));
    label->setText(text);
    platform::shrinkFontToFit(label);
}

void frmMain::fitToHeadingDigits(int digits) {
    // Each heading digit past ten widens the view by a cell; the size label
    // takes a digit's width of Courier at its size (and one more, to stand
    // clear of "Stamp=>"), the range label two, and the window and its
    // right-hand controls all of that. Ten digits and fewer give the designed
    // places.
    constexpr int kDigitTwips = 120;
    const int extraDigits = std::max(digits - view::PageLayout::kMinimumDigits, 0);
    const int size = extraDigits > 0 ? (extraDigits + 1) * kDigitTwips : 0;
    const int range = 2 * extraDigits * kDigitTwips;
    const int grow =
        std::max(size + range, platform::pixelsToTwips(extraDigits * state_.CharWidth));
    headingGrow_ = grow;
    sizeGrow_ = size;
    const auto place = [](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(platform::twipsRect(left, top, width, height));
    };
    place(lblSize, 900, 360, 1095 + size, 255);
    place(Label3, 2040 + size, 360, 855, 255);
    place(lblDateTime, 2880 + size, 360, 1995, 255);
    // A window at its smallest size (not made larger by the user) follows
    // the file: it narrows again for a file of shorter headings.
    const QSize smallest = platform::twipsSize(7215 + grow, 6480);
    const bool atSmallest = this->size() == minimumSize() && !isMaximized() && !isFullScreen();
    setMinimumSize(smallest);
    if (atSmallest)
        resize(smallest);
    layoutControls();
}

void frmMain::layoutControls() {
    if (!morePages)
        return; // not built yet
    const int grow = headingGrow_;
    const int size = sizeGrow_;
    const int dw = std::max(0, width() - minimumWidth());
    const int dh = std::max(0, height() - minimumHeight());
    // Designed places in twips, then widened, lowered or moved right in pixels.
    const auto place = [](QWidget* w, QRect twips, int right, int down, int wider, int taller) {
        w->setGeometry(platform::twipsRect(twips.x(), twips.y(), twips.width(), twips.height())
                           .translated(right, down)
                           .adjusted(0, 0, wider, taller));
    };
    place(lblFile, {900, 60, 4635 + grow, 255}, 0, 0, dw, 0);
    place(lblRange, {4980 + size, 360, 2175 + grow - size, 255}, 0, 0, dw, 0);
    place(VScroll1, {6600 + grow, 660, 495, 4635}, dw, 0, 0, dh);
    place(txtGoTo, {4740, 5520, 1395 + grow, 360}, 0, dh, 0, 0);
    place(cmdOpt, {6240 + grow, 5520, 855, 375}, dw, dh, 0, 0);
    place(lblByte, {4500, 5940, 1635 + grow, 435}, 0, dh, 0, 0);
    place(cmdExit, {6240 + grow, 5940, 855, 375}, dw, dh, 0, 0);
    for (const auto& [w, designed] : std::as_const(bottomLeft_))
        w->setGeometry(designed.translated(0, dh));

    const QRect area = platform::twipsRect(120, 660, 6372 + grow, 4752).adjusted(0, 0, dw, dh);
    if (morePages->arrange(area, viewLayout()) && pageShown_) {
        showFollowingPages();
        if (!fileGone_)
            setFittedText(lblRange, shownRange(shownPageIndex()));
    }
    if (!state_.fileSession.FilePath.isEmpty())
        showFileName(state_.fileSession.FilePath); // elided for the label's new width
}

void frmMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutControls();
}

QString frmMain::shownRange(engine::ByteNumber pageIndex) const {
    return view::rangeLabel(pageIndex, state_.fileSession.FileSize, state_.numberStyle,
                            morePages->pageCount());
}

void frmMain::showFollowingPages() {
    if (morePages->pageCount() == 1)
        return;
    const engine::ByteNumber size = state_.fileSession.FileSize;
    // Compared as a distance: the next page's first byte could pass the largest byte number.
    if (!pageShown_ || size - state_.PageStart < core::PageSize) {
        morePages->clear();
        return;
    }
    // A page after the current one that cannot be read shows empty; the
    // current page's own read says why when it fails.
    const platform::PageRead pages = platform::readPage(
        *state_.fileSession.fileSource, state_.fileSession.FilePath,
        state_.PageStart + core::PageSize, size, (morePages->pageCount() - 1) * core::PageSize);
    morePages->show(state_.PageStart, size, pages.bytes.value_or(QByteArray()), state_.numberStyle);
}

void frmMain::Form_Load() {
    // A store that cannot be used is reported once, here; the run goes on
    // with the defaults.
    if (!settings::LoadSettings(state_, &settingsRefusal_))
        services_.prompts.critical(this, mainCaption(), settingsRefusal_);
    applyNumberStyle();
    setWindowTitle(mainCaption());
    if (services_.showSplash) {
        SplashWindow splash;
        splash.Form_Load();
        splash.exec();
    }
    applyViewColors();
    if (state_.WindowWidth > 0 && state_.WindowHeight > 0) {
        // The size it last closed at, within the screen and no smaller than designed.
        QSize kept(state_.WindowWidth, state_.WindowHeight);
        if (const QScreen* shownOn = screen())
            kept = kept.boundedTo(shownOn->availableGeometry().size());
        resize(kept.expandedTo(minimumSize()));
    }
    move(0, 0);
    VScroll1->hide();
    VScroll1->setEnabled(false);
    for (auto* b : {cmdDown, cmdUp, cmdGoTo, cmdFind, cmdFNext})
        b->setEnabled(false);
    txtHex->viewport()->setCursor(Qt::ArrowCursor);
    MeasureViewFont();
}

void frmMain::applyViewColors() {
    const QColor background = platform::colorFromRgbValue(state_.BackgroundColor);
    const QColor text = platform::colorFromRgbValue(state_.TextColor);
    txtHex->setColors(background, text);
    morePages->setColors(background, text);
}

void frmMain::MeasureViewFont() {
    // The cell that the view really draws: its font's advance and line spacing.
    const QFontMetrics fm(txtHex->font());
    state_.CharWidth = fm.horizontalAdvance(QLatin1Char('0'));
    state_.LineHeight = fm.lineSpacing();
}

bool frmMain::event(QEvent* event) {
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return result;
}

void frmMain::Form_Activate() {
    if (FirstActivationDone) {
        catchUp();
        return;
    }
    FirstActivationDone = true;
    if (!startFile_.isEmpty() && selectGivenFile(startFile_))
        return;
    SelectFile();
}

void frmMain::setStartFile(const QString& path) {
    startFile_ = path;
}

void frmMain::cmdFile_Click() {
    SelectFile();
}

void frmMain::startSelection() {
    lblByte->clear();
    state_.DetailsArmed = false;
}

void frmMain::SelectFile() {
    startSelection();
    selectPath(services_.files.chooseFile(this, kFileDialogTitle, kFileFilter));
}

bool frmMain::selectGivenFile(const QString& path) {
    // Chosen as one in the dialog would be: the dialog remembers its name.
    services_.files.setFileName(path);
    startSelection();
    return selectPath(path);
}

bool frmMain::selectPath(const QString& path) {
    // Everything is checked before anything changes: a refused or failed
    // selection leaves the previous file and view as they were.
    auto checked = platform::checkFileForBrowsing(path, core::PageSize);
    if (!checked.file) {
        if (!checked.message.isEmpty())
            services_.prompts.critical(this, windowTitle(), checked.message);
        return false;
    }
    const engine::ByteNumber size = checked.file->size;
    state_.fileSession =
        core::FileSession{path, size, checked.file->stamp, std::move(checked.file->source)};
    wheelRemainder_ = 0;
    fileGone_ = false;
    actFollow->setChecked(false);
    showFileSize(0);
    showFileName(state_.fileSession.FilePath);
    watchSelectedFile();
    startMap();

    changePage(0, std::move(checked.file->firstBytes));

    txtGoTo->setText(QStringLiteral("1"));
    cmdGoTo_Click();
    startPlaces();
    return true;
}

void frmMain::showFileSize(engine::ByteNumber pageIndex) {
    const engine::ByteNumber size = state_.fileSession.FileSize;
    fitToHeadingDigits(viewLayout().headingDigits());
    // The blank before the digits is kept on purpose, also for an empty file (" 0").
    setFittedText(lblSize, QLatin1Char(' ') + QString::number(size));
    lblDateTime->setText(state_.fileSession.FileStamp);
    state_.PageStart = core::pageStartOf(pageIndex);

    const engine::ByteNumber last = core::LastPageIndex(size);
    pageScroll_ = view::PageScroll(last);
    VScroll1->setEnabled(true);
    {
        // Neither the range nor the position may page by itself: the page,
        // already read, is shown after.
        const QSignalBlocker block(VScroll1);
        VScroll1->setRange(0, pageScroll_.maximum());
        VScroll1->setValue(pageScroll_.positionOf(pageIndex));
    }
    const bool severalPages = last != 0;
    VScroll1->setVisible(severalPages);
    for (auto* b : {cmdDown, cmdUp, cmdGoTo})
        b->setEnabled(severalPages);
    cmdFind->setEnabled(!searchRunning_);
}

void frmMain::showFileName(const QString& path) {
    // A path too long for the label loses its middle, marked "…", so that its
    // start and the file's own name both show; the tooltip and what a screen
    // reader says keep it whole.
    // Controls that would reorder the name show as their codes.
    lblFile->setText(lblFile->fontMetrics().elidedText(
        platform::shownInOrder(path), Qt::ElideMiddle, lblFile->contentsRect().width()));
    lblFile->setAccessibleName(path);
    platform::setPlainToolTip(lblFile, path);
}

void frmMain::VScroll1_Scroll(int position) {
    setFittedText(lblRange, shownRange(pageScroll_.pageAt(position)));
}

void frmMain::VScroll1_Change(int position) {
    if (fileGone_) {
        // The file is gone: the position goes back to the page shown.
        const QSignalBlocker block(VScroll1);
        VScroll1->setValue(pageScroll_.positionOf(shownPageIndex()));
        return;
    }
    changePage(pageScroll_.pageAt(position));
}

void frmMain::changePage(engine::ByteNumber pageIndex, std::optional<QByteArray> alreadyRead) {
    // Following the end lasts while the last page is shown.
    if (pageIndex != pageScroll_.lastPage())
        actFollow->setChecked(false);
    setFittedText(lblRange, shownRange(pageIndex));
    state_.PageStart = core::pageStartOf(pageIndex);
    VScroll1->setShownOffset(state_.PageStart - 1);
    RenderPage(std::move(alreadyRead));
    updateByteUnderPointer();
}

engine::ByteNumber frmMain::shownPageIndex() const {
    return core::pageIndexOfByte(state_.PageStart);
}

void frmMain::setPageIndex(engine::ByteNumber pageIndex) {
    if (!pageScroll_.scaled()) {
        VScroll1->setValue(static_cast<int>(pageIndex)); // the change shows the page
        return;
    }
    // Several pages share a position: the page is shown whether or not the
    // position moves.
    {
        const QSignalBlocker block(VScroll1);
        VScroll1->setValue(pageScroll_.positionOf(pageIndex));
    }
    changePage(pageIndex);
}

void frmMain::VScroll1_Action(int action) {
    catchUp();
    if (!pageScroll_.scaled())
        return; // positions are pages: the scroll bar's own step is exact
    const engine::ByteNumber current = shownPageIndex();
    engine::ByteNumber target = current;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderPageStepAdd:
        target = std::min(current + 1, pageScroll_.lastPage());
        break;
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderPageStepSub:
        target = std::max<engine::ByteNumber>(current - 1, 0);
        break;
    case QAbstractSlider::SliderToMinimum:
        target = 0;
        break;
    case QAbstractSlider::SliderToMaximum:
        target = pageScroll_.lastPage();
        break;
    default:
        return; // a drag: its release decides
    }
    // The scroll bar sets its value to its position after this: both are
    // made the position of the page stepped to.
    {
        const QSignalBlocker block(VScroll1);
        VScroll1->setValue(pageScroll_.positionOf(target));
    }
    if (target != current)
        changePage(target);
}

void frmMain::VScroll1_Released() {
    if (!pageScroll_.scaled())
        return;
    // The drag ends where the thumb is, in proportion; the ends are the
    // first and last pages, also when the position did not change.
    const int position = VScroll1->sliderPosition();
    const engine::ByteNumber target = pageScroll_.pageAt(position);
    {
        const QSignalBlocker block(VScroll1);
        VScroll1->setValue(position);
    }
    if (target != shownPageIndex() || !pageShown_)
        changePage(target);
}

void frmMain::wheelPages(const QWheelEvent& event) {
    const QPoint delta = event.angleDelta();
    const int turned = delta.y() != 0 ? delta.y() : delta.x();
    wheelRemainder_ += event.inverted() ? -turned : turned;
    const int notches = wheelRemainder_ / QWheelEvent::DefaultDeltasPerStep;
    wheelRemainder_ %= QWheelEvent::DefaultDeltasPerStep;
    // A turn away from the user (a positive delta) goes towards the top.
    for (int i = 0; i < std::abs(notches); ++i)
        VScroll1_Action(notches > 0 ? QAbstractSlider::SliderSingleStepSub
                                    : QAbstractSlider::SliderSingleStepAdd);
}

void frmMain::txtHex_Wheel(QWheelEvent* event) {
    // Over the view the wheel pages as it does over the scroll bar.
    QCoreApplication::sendEvent(VScroll1, event);
}

void frmMain::RenderPage(std::optional<QByteArray> alreadyRead) {
    const engine::ByteNumber size = state_.fileSession.FileSize;
    platform::PageRead page;
    if (alreadyRead)
        page.bytes = std::move(alreadyRead);
    else
        page = platform::readPage(*state_.fileSession.fileSource, state_.fileSession.FilePath,
                                  state_.PageStart, size, core::PageSize);
    state_.PageBuffer.fill(0);
    if (!page.bytes) {
        // Never show the bytes of another page as this one. While no page is
        // shown, nothing claims one: no range, no byte under the pointer.
        pageShown_ = false;
        txtHex->setViewText({});
        morePages->clear();
        lblRange->clear();
        lblByte->clear();
        services_.prompts.critical(this, windowTitle(), page.message);
        return;
    }
    pageShown_ = true;
    std::copy(page.bytes->cbegin(), page.bytes->cend(), state_.PageBuffer.begin());
    const auto layout = viewLayout();
    txtHex->setFileSize(size);
    txtHex->setViewText(
        view::pageText(state_.PageStart, size, state_.PageBuffer.data(), state_.numberStyle),
        state_.PageStart, *page.bytes, layout);
    if (!txtHex->viewText().isEmpty())
        txtHex->setViewSelection(layout.charOffset(0), 1);
    showFollowingPages();
}

void frmMain::cmdUp_Click() {
    catchUp();
    if (shownPageIndex() == 0 || fileGone_) {
        services_.prompts.beep();
        return;
    }
    setPageIndex(shownPageIndex() - 1);
}

void frmMain::cmdDown_Click() {
    catchUp();
    if (shownPageIndex() >= pageScroll_.lastPage() || fileGone_) {
        services_.prompts.beep();
        return;
    }
    setPageIndex(shownPageIndex() + 1);
}

void frmMain::cmdGoTo_Click() {
    catchUp();
    if (fileGone_) {
        refuseGoTo();
        return;
    }
    const engine::ByteNumber from = currentPlace();
    const auto outcome =
        view::resolveGoTo(txtGoTo->text(), lblSize->text(), state_.fileSession.FileSize);
    if (outcome.entry != txtGoTo->text())
        txtGoTo->setText(outcome.entry);
    if (!outcome.target) {
        refuseGoTo();
        return;
    }
    const engine::ByteNumber n = *outcome.target;
    // With offsets shown, the entry echoes the offset of the byte gone to.
    if (state_.numberStyle == core::NumberStyle::HexOffsets)
        txtGoTo->setText(state_.byteNumberStyle().number(n));
    const engine::ByteNumber page = core::pageIndexOfByte(n);
    if (shownPageIndex() != page)
        setPageIndex(page);
    else if (!pageShown_)
        changePage(page); // the page is not on screen: read it again
    txtHex->setViewSelection(view::groupSelectionStart(n, viewLayout()), 8);
    // The jump lands where the caret now stands, at the group's first byte.
    jumps_.jumped(from, (n - 1) / 8 * 8 + 1);
}

void frmMain::refuseGoTo() {
    // The beep is lost with the sound off: the entry shows it too, its text
    // selected (typing replaces it) and its colours flashed.
    services_.prompts.beep();
    txtGoTo->selectAll();
    const QPalette pal = txtGoTo->palette();
    platform::setTextBoxColors(txtGoTo, pal.color(QPalette::Active, QPalette::Highlight),
                               pal.color(QPalette::Active, QPalette::HighlightedText));
    goToFlash_.start();
}

void frmMain::txtGoTo_KeyEnter() {
    // Enter in the entry is a click of GoTo=>, and like the click it needs
    // the button enabled.
    if (cmdGoTo->isEnabled())
        cmdGoTo_Click();
    else
        refuseGoTo();
}

void frmMain::txtHex_MouseMove(QPointF viewportPos) {
    pointerOverPage(viewportPos, txtHex->firstCellOrigin(), state_.PageStart);
}

void frmMain::pagePanel_MouseMove(view::PagePanel* panel, QPointF pos) {
    // A panel may stand past the file's end, blank.
    pointerOverPage(pos, panel->firstCellOrigin(),
                    panel->isBlank() ? std::nullopt : std::optional(panel->pageStart()));
}

void frmMain::pointerOverPage(QPointF pos, QPointF firstCell,
                              std::optional<engine::ByteNumber> pageStart) {
    if (!cmdFind->isEnabled())
        return;
    if (!pageShown_ || !pageStart) {
        lblByte->clear();
        return;
    }
    // Pixel centres, measured from a quarter cell left of the first cell.
    const double x = std::floor(pos.x()) + 0.5 - firstCell.x() + state_.CharWidth / 4.0;
    const double y = std::floor(pos.y()) + 0.5 - firstCell.y();
    const auto n = view::ByteAtPoint(x, y, state_.CharWidth, state_.LineHeight, *pageStart,
                                     state_.fileSession.FileSize, viewLayout());
    lblByte->setText(n ? state_.byteNumberStyle().number(*n) : QString());
}

void frmMain::updateByteUnderPointer() {
    // After a page change under a resting pointer the label names the byte now
    // under it, so a double-click never details a byte that is not there.
    const auto under = [](QWidget* w) {
        const QPoint pos = w->mapFromGlobal(QCursor::pos());
        return w->isVisible() && w->rect().contains(pos) && w->underMouse()
                   ? std::optional<QPointF>(pos)
                   : std::nullopt;
    };
    if (const auto pos = under(txtHex->viewport()))
        txtHex_MouseMove(*pos);
    for (view::PagePanel* panel : morePages->panels())
        if (const auto pos = under(panel))
            pagePanel_MouseMove(panel, *pos);
}

void frmMain::txtHex_MouseDown() {
    state_.DetailsArmed = true;
}

void frmMain::txtHex_DblClick() {
    catchUp();
    openDetailsOf(lblByte->text());
}

void frmMain::txtHex_KeyEnter() {
    catchUp();
    // Enter details the byte at the caret; the byte label keeps following the
    // pointer alone. The double-click's arming is for a click that began in
    // the file dialog: a key pressed here began here, so even the first Enter
    // after a selection opens the details.
    state_.DetailsArmed = true;
    const auto n = txtHex->caretByte();
    openDetailsOf(n ? QString::number(*n) : QString());
}

void frmMain::openDetailsOf(const QString& byteNumber) {
    // Nothing to detail while no page is on screen or its file is gone.
    if (!pageShown_ || fileGone_ || byteNumber.trimmed().isEmpty())
        return;
    if (!state_.DetailsArmed) {
        state_.DetailsArmed = true;
        return;
    }
    ShowDetails(byteNumber);
    if (details_) {
        details_->activateWindow();
        details_->raise();
        // The control that last had the focus there gets it, at first its close button.
        if (QWidget* control = details_->focusWidget())
            control->setFocus();
        else
            details_->setFocus();
    }
}

void frmMain::ShowDetails(const QString& byteNumber) {
    if (!details_) {
        details_ = new details::frmExam(state_, this, services_.printer, services_.prompts);
        details_->setAttribute(Qt::WA_DeleteOnClose);
        connect(details_, &details::frmExam::stepRequested, this, &frmMain::followDetails);
        details_->Form_Load();
    }
    details_->ShowDetails(byteNumber);
}

void frmMain::followDetails(engine::ByteNumber n) {
    if (!details_ || !pageShown_ || core::pageIndexOfByte(n) != shownPageIndex() ||
        n > state_.fileSession.FileSize) {
        services_.prompts.beep();
        return;
    }
    txtHex->setViewSelection(viewLayout().charOffset(static_cast<int>(n - state_.PageStart)), 1);
    details_->showByte(n);
}

namespace {

// The one local file that a drag carries, or empty.
QString droppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().constFirst();
    if (!url.isLocalFile())
        return {};
    // The name's bytes as the URL carries them, also where they are no valid UTF-8.
    return engine::decodeFileName(
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

} // namespace

bool frmMain::takesDrops() const {
    // Files are taken only when SELECT FILE could be pressed: not during a
    // search, and not while a modal dialog (the file dialog among them) is open.
    return cmdFile->isEnabled() && !searchRunning_ && !QApplication::activeModalWidget();
}

void frmMain::dragEnterEvent(QDragEnterEvent* event) {
    if (takesDrops() && !droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void frmMain::dropEvent(QDropEvent* event) {
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty() || !takesDrops()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    selectGivenFile(path);
}

void frmMain::cmdPrint_Click() {
    platform::printWindow(this, services_.printer, services_.prompts);
}

void frmMain::cmdOpt_Click() {
    {
        settings::frmOpt dialog(state_, services_.prompts, services_.colors, this);
        dialog.Form_Load();
        dialog.exec();
    }
    applyViewColors();
    applyNumberStyle();
}

void frmMain::cmdExit_Click() {
    close();
}

void frmMain::closeEvent(QCloseEvent* event) {
    if (!unloading_) {
        unloading_ = true;
        // A running search is cancelled first: its workers stop within their
        // next few reads while the settings are saved, and it shows nothing
        // more; its end only puts the controls back. The program ends as its
        // last window closes.
        if (job_)
            job_->cancel();
        flushMarks();
        // The size is kept once the window has been made larger than designed.
        if (size() != minimumSize() || state_.WindowWidth > 0) {
            state_.WindowWidth = width();
            state_.WindowHeight = height();
        }
        QString error;
        if (!settings::SaveSettings(state_, &error) && error != settingsRefusal_)
            services_.prompts.critical(
                this, windowTitle(),
                QStringLiteral("The settings could not be saved: %1").arg(error));
        if (details_)
            details_->close();
        state_.searchState.CancelRequested = true;
        if (progress_)
            progress_->close();
    }
    event->accept();
}

} // namespace app
