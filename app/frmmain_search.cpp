// The main window's search buttons and the search run.
#include "app/frmmain.h"

#include "search/frmfind.h"
#include "search/frmhits.h"
#include "search/progresswindow.h"
#include "search/scanner.h"
#include "search/scannerjob.h"
#include "view/byteview.h"
#include "view/positions.h"

#include <QApplication>
#include <QCursor>
#include <QProgressBar>
#include <utility>

namespace app {

void frmMain::cmdFind_Click() {
    catchUp();
    if (fileGone_)
        return;
    {
        search::frmFind dialog(state_, services_.prompts, this);
        dialog.Form_Load();
        dialog.exec();
    }
    if (!state_.searchState.CriteriaAccepted) {
        cmdFNext->setEnabled(false);
        return;
    }
    RunSearch();
}

void frmMain::cmdFNext_Click() {
    catchUp();
    if (fileGone_)
        return;
    RunSearch();
}

void frmMain::cmdCancel_Click() {
    state_.searchState.CancelRequested = true;
    if (job_)
        job_->cancel();
}

void frmMain::cmdCancel_MouseMove() {
    // Only a run needs it; the arrow lasts until the run ends.
    if (!searchRunning_)
        return;
    if (arrowPointerSet_)
        QGuiApplication::changeOverrideCursor(QCursor(Qt::ArrowCursor));
    else
        QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    arrowPointerSet_ = true;
}

void frmMain::RunSearch() {
    core::SearchState& s = state_.searchState;
    searchRunning_ = true;
    cmdCancel->setEnabled(true);
    for (auto* b : {cmdFile, cmdOpt, cmdFind, cmdFNext})
        b->setEnabled(false);

    // A text search reads "Searching for  ... ": the two blanks in a row are kept on purpose.
    const QString argument =
        s.SearchMode == core::Mode::Hex
            ? QStringLiteral("Searching for ") + QStringLiteral("(hex)") + QStringLiteral(" ... ") +
                  s.SearchHexText
        : s.SearchMode == core::Mode::Value
            ? QStringLiteral("Searching for (") + s.searchValueForm + QStringLiteral(") ... ") +
                  s.searchValueText
            : QStringLiteral("Searching for ") + QStringLiteral(" ... ") + search::searchedText(s);
    progress_ = new search::ProgressWindow(this);
    progress_->Form_Load(argument);
    progress_->show();

    progress_->pnlProg->setValue(0);
    s.LastPercent = 0;
    s.MatchFound = false;
    s.CancelRequested = false;
    s.OccurrenceCount = 0;

    // The map waits while the search runs.
    VScroll1->pauseMap(true);
    // The scan runs on the job's threads; this thread only shows its
    // percentages and answers the controls; the end comes to jobFinished,
    // all of it queued to this thread.
    job_ = std::make_unique<search::ScannerJob>(s, s, state_.fileSession.fileSource,
                                                state_.fileSession.FileSize);
    connect(job_.get(), &search::ScannerJob::percent, this, &frmMain::showSearchPercent);
    if (s.listMode) {
        // One occurrences window, emptied for each listing run; it comes up with the first row.
        if (!hits_) {
            hits_ = new search::frmHits(this);
            connect(hits_, &search::frmHits::showHit, this, &frmMain::showListedHit);
        }
        // The caption names what is searched for, as the progress window
        // does, without its " ... " ("(hex) 41 42", "ab").
        QString searched = argument.mid(QStringLiteral("Searching for ").size());
        if (const auto dots = searched.indexOf(QStringLiteral(" ... ")); dots >= 0)
            searched.replace(dots, 5, QLatin1Char(' '));
        hits_->begin(searched.trimmed(), state_.fileSession.fileSource, state_.fileSession.FileSize,
                     static_cast<int>(s.SearchPattern.size()));
        listFirstBlock_ = s.BlockStart;
        connect(job_.get(), &search::ScannerJob::hits, hits_, &search::frmHits::addHits);
    }
    connect(job_.get(), &search::ScannerJob::finished, this, &frmMain::jobFinished);
    job_->start();
    // A window already closing only lets the run wind down.
    if (unloading_)
        job_->cancel();
}

void frmMain::showSearchPercent(int percent) {
    if (!progress_)
        return;
    // QProgressBar::setValue paints the bar at once. From a fast disk the
    // percentages come far faster than a screen shows them, and painting each
    // would take this thread's time from the controls: the bar takes every
    // value, and is painted at most once a screen frame (barFrame_).
    progress_->pnlProg->setUpdatesEnabled(false);
    progress_->pnlProg->setValue(percent);
    if (!barFrame_.isActive())
        barFrame_.start();
}

void frmMain::jobFinished(const search::ScannerJob::Outcome& outcome) {
    // The end shows after this turn of the event loop: what else the turn
    // has due runs while the run still shows, as when the window waited for
    // the run inside the click.
    runEnd_ = outcome;
    endTurn_.start();
}

void frmMain::SearchFinished() {
    if (!runEnd_)
        return;
    if (heldBy_) {
        heldBy_->removeEventFilter(this);
        disconnect(heldBy_, &QObject::destroyed, this, &frmMain::SearchFinished);
        heldBy_ = nullptr;
    }
    // A modal window that came up during the run (a page that could not be
    // read, a printing problem) is answered first: the end shows once that
    // window is hidden or gone and its handler has returned to the event loop.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        heldBy_ = modal;
        modal->installEventFilter(this); // its Hide queues SearchFinished
        connect(modal, &QObject::destroyed, this, &frmMain::SearchFinished, Qt::QueuedConnection);
        return;
    }
    const search::ScannerJob::Outcome outcome = *std::exchange(runEnd_, std::nullopt);
    barFrame_.stop();
    // finished() is the job's last word: its thread is ending, and the join is at once.
    job_.reset();
    VScroll1->pauseMap(false);
    core::SearchState& s = state_.searchState;
    const bool cancelRequested = s.CancelRequested;
    static_cast<core::SearchRun&>(s) = outcome.run;
    s.CancelRequested = cancelRequested;
    const search::ScanResult& result = outcome.result;

    // Once the window is closing, the run only winds down: no more messages.
    if (!unloading_) {
        if (result.end == search::ScanEnd::EndOfData)
            services_.prompts.information(this, mainCaption(), search::endOfDataMessage(s, s));
        else if (result.end == search::ScanEnd::ReadFailed) {
            QString reason = result.error;
            while (reason.endsWith(QLatin1Char('.')))
                reason.chop(1);
            services_.prompts.critical(this, mainCaption(),
                                       QStringLiteral("The file \"%1\" could not be searched: %2.")
                                           .arg(state_.fileSession.FilePath, reason));
        }
    }

    cmdCancel->setEnabled(false);
    for (auto* b : {cmdFile, cmdOpt, cmdFind})
        b->setEnabled(true);
    cmdFNext->setEnabled(s.MatchFound);
    if (progress_) {
        progress_->close();
        delete progress_.data();
    }
    if (arrowPointerSet_) {
        QGuiApplication::restoreOverrideCursor();
        arrowPointerSet_ = false;
    }
    searchRunning_ = false;

    if (s.listMode && hits_)
        hits_->finish(s.OccurrenceCount);
    if (s.MatchFound && !unloading_) {
        txtGoTo->setText(QString::number(s.HitPosition));
        cmdGoTo_Click();
        selectMatch();
        announcer_->say(QStringLiteral("found at byte %1").arg(s.HitPosition));
    }
    if (fileGone_) {
        // The file went during the run: nothing may read it now.
        nextBeforeGone_ = cmdFNext->isEnabled();
        holdReadingActions();
    }
    emit searchEnded();
}

void frmMain::selectMatch() {
    // The go-to has brought the hit's page on screen and selected its group;
    // the selection becomes the match's bytes, up to the page's end.
    const engine::ByteNumber hit = state_.searchState.HitPosition;
    if (!pageShown_ || core::pageIndexOfByte(hit) != shownPageIndex())
        return;
    const auto span = view::matchSelection(
        hit, static_cast<engine::ByteNumber>(state_.searchState.SearchPattern.size()),
        state_.PageStart, static_cast<int>(txtHex->pageBytes().size()), viewLayout());
    txtHex->setViewSelection(span.start, span.length);
}

void frmMain::showListedHit(qint64 byteNumber) {
    if (searchRunning_ || fileGone_ || byteNumber < 1)
        return;
    // The state a FIND leaves at this match: FIND NEXT looks for the next
    // occurrence from here, one at a time, in the listing run's direction.
    core::SearchState& s = state_.searchState;
    s.listMode = false;
    s.CountMode = false;
    s.MatchFound = true;
    s.HitPosition = byteNumber;
    // The block of the listing run's grid that holds the match.
    const engine::ByteNumber offset = byteNumber - listFirstBlock_;
    const engine::ByteNumber blocks =
        offset >= 0 ? offset / engine::kBlockBytes
                    : -((-offset + engine::kBlockBytes - 1) / engine::kBlockBytes);
    s.BlockStart = listFirstBlock_ + blocks * engine::kBlockBytes;
    cmdFNext->setEnabled(true);
    txtGoTo->setText(QString::number(byteNumber));
    cmdGoTo_Click();
    selectMatch();
    activateWindow();
}

} // namespace app
