// The main window following its file as it changes on disk.
#include "app/frmmain.h"

#include "core/page.h"
#include "engine/filenames.h"
#include "platform/fileaccess.h"
#include "platform/fileselection.h"
#include "view/byteview.h"
#include "view/followingpages.h"
#include "view/pagetext.h"

#include <QAction>
#include <QDateTime>
#include <chrono>
#include <utility>

namespace app {

namespace {

// How long the bytes that changed on the page shown stay marked.
constexpr std::chrono::milliseconds kChangeMarked{3000};

// The places of the page (0 to 159) whose bytes differ between two reads of
// it, those only the second holds included.
QList<int> changedPlaces(const QByteArray& before, const QByteArray& after) {
    QList<int> places;
    for (qsizetype i = 0; i < after.size(); ++i)
        if (i >= before.size() || before[i] != after[i])
            places.append(static_cast<int>(i));
    return places;
}

} // namespace

void frmMain::watchSelectedFile() {
    // Only a regular file is followed; the size it was selected with is the
    // one changes are measured against.
    const QString& path = state_.fileSession.FilePath;
    const QByteArray name = engine::encodeFileName(path);
    FileLook look = lookAt(name);
    if (!look.present) {
        fileWatch_.stop();
        return;
    }
    look.size = state_.fileSession.FileSize;
    fileWatch_.watch(path, name, look);
}

void frmMain::catchUp() {
    if (catchingUp_)
        return;
    catchingUp_ = true;
    fileWatch_.checkNow();
    catchingUp_ = false;
}

void frmMain::FileWatch_Changed(FileChange change, const FileLook& now) {
    if (change == FileChange::Deleted) {
        showFileGone();
        return;
    }
    const bool wasGone = std::exchange(fileGone_, false);
    core::FileSession& session = state_.fileSession;
    const int digitsBefore = viewLayout().headingDigits();
    session.FileSize = now.size;
    session.FileStamp = platform::formatStamp(QDateTime::fromSecsSinceEpoch(now.modifiedSecs()));
    placesFollowChange(change);

    const engine::ByteNumber shown = shownPageIndex();
    const engine::ByteNumber last = core::LastPageIndex(now.size);
    const engine::ByteNumber target = actFollow->isChecked() ? last : std::min(shown, last);
    const bool samePage = target == shown && pageShown_;
    const QByteArray before = samePage ? txtHex->pageBytes() : QByteArray();
    const int selectionStart = txtHex->viewSelectionStart();
    const int selectionLength = txtHex->viewSelectionLength();

    showFileSize(target);
    if (change == FileChange::Replaced)
        showFileName(session.FilePath); // the name now stands for another file
    if (wasGone && !searchRunning_)
        cmdFNext->setEnabled(nextBeforeGone_);

    platform::PageRead page = platform::readPage(
        *session.fileSource, session.FilePath, core::pageStartOf(target), now.size, core::PageSize);
    if (!page.bytes) {
        // The file changed again since the look, or cannot be read: the view
        // shows no page rather than a stale one, and the file is looked at
        // again. A page the user asks for reports why it cannot be read.
        pageShown_ = false;
        txtHex->setViewText({});
        morePages->clear();
        lblRange->clear();
        lblByte->clear();
        QMetaObject::invokeMethod(&fileWatch_, &FileWatch::checkNow, Qt::QueuedConnection);
        return;
    }
    if (!samePage) {
        changePage(target, std::move(page.bytes));
        if (target < shown && !actFollow->isChecked())
            // The page shown is gone with the end of the file; said where
            // the range stands, without taking the focus from anyone.
            setFittedText(lblRange, QStringLiteral("shrank ") + shownRange(target));
        return;
    }
    if (*page.bytes == before && viewLayout().headingDigits() == digitsBefore) {
        setFittedText(lblRange, shownRange(target));
        showFollowingPages(); // the pages after it may have changed
        return;
    }
    const QByteArray after = *page.bytes;
    changePage(target, std::move(page.bytes));
    txtHex->setViewSelection(selectionStart, selectionLength);
    txtHex->markChanged(changedPlaces(before, after), kChangeMarked);
}

void frmMain::showFileGone() {
    if (fileGone_)
        return;
    fileGone_ = true;
    nextBeforeGone_ = cmdFNext->isEnabled();
    holdReadingActions();
    // The page stays on screen; the labels say its file is no more.
    lblDateTime->setText(QStringLiteral("deleted"));
    setFittedText(lblRange, QStringLiteral("file deleted"));
    actFollow->setChecked(false);
}

void frmMain::holdReadingActions() {
    VScroll1->setEnabled(false);
    for (auto* b : {cmdDown, cmdUp, cmdGoTo})
        b->setEnabled(false);
    if (!searchRunning_)
        for (auto* b : {cmdFind, cmdFNext})
            b->setEnabled(false);
}

void frmMain::actFollow_Toggled(bool on) {
    if (!on)
        return;
    catchUp();
    if (fileGone_ || state_.fileSession.FilePath.isEmpty()) {
        actFollow->setChecked(false);
        services_.prompts.beep();
        return;
    }
    if (shownPageIndex() != pageScroll_.lastPage())
        setPageIndex(pageScroll_.lastPage());
    else if (!pageShown_)
        changePage(pageScroll_.lastPage());
}

} // namespace app
