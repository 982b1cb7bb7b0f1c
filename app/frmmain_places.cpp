// The places of the shown file: the way back and forward through the jumps,
// and the marked bytes.
#include "app/frmmain.h"

#include "core/page.h"
#include "platform/controls.h"
#include "platform/prompts.h"
#include "settings/bookmarkstore.h"
#include "view/byteview.h"
#include "view/pagelayout.h"

#include <QAction>
#include <QMouseEvent>
#include <chrono>
#include <utility>

namespace app {

namespace {

// How long the marks of a changing file wait before they are kept with it as it is now.
constexpr std::chrono::milliseconds kMarksSaveWait{2000};

} // namespace

void frmMain::buildPlaceActions() {
    const auto makeAction = [this](const char* name, const QString& text,
                                   const QList<QKeySequence>& keys, void (frmMain::*handler)()) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    actBack = makeAction("actBack", QStringLiteral("Back"),
                         {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Back)},
                         &frmMain::GoBack);
    actForward = makeAction("actForward", QStringLiteral("Forward"),
                            {QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence(Qt::Key_Forward)},
                            &frmMain::GoForward);
    actMark = makeAction("actMark", QStringLiteral("Mark Byte"),
                         {QKeySequence(Qt::CTRL | Qt::Key_B)}, &frmMain::ToggleMark);
    actNextMark = makeAction("actNextMark", QStringLiteral("Next Mark"), {QKeySequence(Qt::Key_F2)},
                             &frmMain::NextMark);
    marksSave_.setSingleShot(true);
    marksSave_.setInterval(kMarksSaveWait);
    connect(&marksSave_, &QTimer::timeout, this, &frmMain::flushMarks);
    actPreviousMark = makeAction("actPreviousMark", QStringLiteral("Previous Mark"),
                                 {QKeySequence(Qt::SHIFT | Qt::Key_F2)}, &frmMain::PreviousMark);
}

bool frmMain::placeButtonPressed(const QMouseEvent& event) {
    if (event.button() == Qt::BackButton)
        GoBack();
    else if (event.button() == Qt::ForwardButton)
        GoForward();
    else
        return false;
    return true;
}

engine::ByteNumber frmMain::currentPlace() const {
    if (const auto caret = txtHex->caretByte(); caret && pageShown_)
        return *caret;
    return state_.PageStart;
}

void frmMain::JumpToByte(engine::ByteNumber n) {
    catchUp();
    if (fileGone_ || n < 1 || n > state_.fileSession.FileSize) {
        services_.prompts.beep();
        return;
    }
    const engine::ByteNumber from = currentPlace();
    showPlace(n);
    jumps_.jumped(from, n);
}

void frmMain::showPlace(engine::ByteNumber n) {
    const engine::ByteNumber page = core::pageIndexOfByte(n);
    if (shownPageIndex() != page)
        setPageIndex(page);
    else if (!pageShown_)
        changePage(page);
    txtHex->setViewSelection(viewLayout().charOffset(static_cast<int>(n - state_.PageStart)), 1);
}

void frmMain::walkTo(std::optional<engine::ByteNumber> place) {
    catchUp();
    // A place past the end of a file that shrank is passed over for the next.
    if (fileGone_ || !place || *place > state_.fileSession.FileSize) {
        services_.prompts.beep();
        return;
    }
    showPlace(*place);
}

void frmMain::GoBack() {
    walkTo(jumps_.back());
}

void frmMain::GoForward() {
    walkTo(jumps_.forward());
}

void frmMain::ToggleMark() {
    catchUp();
    // The byte at the caret while the view has the focus, else the one under the pointer.
    std::optional<engine::ByteNumber> n;
    if (pageShown_ && txtHex->hasFocus())
        n = txtHex->caretByte();
    if (!n && pageShown_)
        n = core::ByteNumberStyle::parse(lblByte->text());
    if (!n && pageShown_)
        n = txtHex->caretByte();
    if (fileGone_ || !n || *n < 1 || *n > state_.fileSession.FileSize) {
        services_.prompts.beep();
        return;
    }
    marks_.toggle(*n);
    txtHex->setBookmarks(marks_.marks());
    saveMarks();
}

void frmMain::NextMark() {
    jumpToMark(marks_.next(currentPlace()));
}

void frmMain::PreviousMark() {
    jumpToMark(marks_.previous(currentPlace()));
}

void frmMain::jumpToMark(std::optional<engine::ByteNumber> mark) {
    if (mark)
        JumpToByte(*mark);
    else
        services_.prompts.beep();
}

void frmMain::saveMarks() {
    flushMarks();
    const core::FileSession& session = state_.fileSession;
    if (const auto file = settings::identifyFile(session.FilePath, session.FileSize))
        (void)settings::SaveBookmarks(*file, marks_, nullptr);
}

void frmMain::saveMarksSoon() {
    const core::FileSession& session = state_.fileSession;
    if (const auto file = settings::identifyFile(session.FilePath, session.FileSize)) {
        pendingMarks_ = PendingMarks{*file, marks_};
        marksSave_.start();
    }
}

void frmMain::flushMarks() {
    marksSave_.stop();
    if (const auto pending = std::exchange(pendingMarks_, std::nullopt))
        (void)settings::SaveBookmarks(pending->file, pending->marks, nullptr);
}

void frmMain::startPlaces() {
    // A file newly selected starts with no way back, and with the marks kept for it.
    jumps_.clear();
    loadMarks();
}

void frmMain::loadMarks() {
    const core::FileSession& session = state_.fileSession;
    const auto file = settings::identifyFile(session.FilePath, session.FileSize);
    marks_ = file ? settings::LoadBookmarks(*file) : core::Bookmarks();
    txtHex->setBookmarks(marks_.marks());
}

void frmMain::placesFollowChange(FileChange change) {
    if (change == FileChange::Replaced) {
        // Another file at the name: the marks are those kept for it, if any.
        loadMarks();
        return;
    }
    if (marks_.empty())
        return;
    // The same file, changed: the marks it still reaches are kept with it as it is now.
    core::Bookmarks kept;
    for (const engine::ByteNumber n : marks_.marks())
        if (n <= state_.fileSession.FileSize)
            kept.toggle(n);
    marks_ = kept;
    txtHex->setBookmarks(marks_.marks());
    saveMarksSoon();
}

view::PageLayout frmMain::viewLayout() const {
    return view::PageLayout::forStyle(state_.byteNumberStyle());
}

void frmMain::applyNumberStyle() {
    const QString what = core::ByteNumberStyle::describe(state_.numberStyle);
    platform::setPlainToolTip(lblByte, what);
    txtHex->setHeadingToolTip(what);
    // While the file is gone the page stays as drawn, to be drawn in the
    // style at the next change after its return.
    if (fileGone_)
        return;
    if (std::exchange(shownNumberStyle_, state_.numberStyle) == state_.numberStyle ||
        state_.fileSession.FilePath.isEmpty())
        return;
    fitToHeadingDigits(viewLayout().headingDigits());
    if (!pageShown_)
        return;
    // The page is written anew in the style, the byte at the caret selected.
    const auto caret = txtHex->caretByte();
    changePage(shownPageIndex());
    if (caret && pageShown_)
        txtHex->setViewSelection(
            viewLayout().charOffset(static_cast<int>(*caret - state_.PageStart)), 1);
}

} // namespace app
