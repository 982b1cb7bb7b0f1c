// The main window's search buttons and the search run.
#include "app/frmmain.h"

#include "search/frmfind.h"
#include "search/progresswindow.h"
#include "search/scanner.h"
#include "search/scannerjob.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProgressBar>
#include <QTimer>

namespace app {

void frmMain::cmdFind_Click() {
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
    if (state_.searchState.MatchFound && !unloading_) {
        txtGoTo->setText(QString::number(state_.searchState.HitPosition));
        cmdGoTo_Click();
    }
}

void frmMain::cmdFNext_Click() {
    RunSearch();
    if (!state_.searchState.MatchFound) {
        cmdFNext->setEnabled(false);
        return;
    }
    if (unloading_)
        return;
    txtGoTo->setText(QString::number(state_.searchState.HitPosition));
    cmdGoTo_Click();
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
            : QStringLiteral("Searching for ") + QStringLiteral(" ... ") + search::searchedText(s);
    progress_ = new search::ProgressWindow(this);
    progress_->Form_Load(argument);
    progress_->show();

    progress_->pnlProg->setValue(0);
    s.LastPercent = 0;
    s.MatchFound = false;
    s.CancelRequested = false;
    s.OccurrenceCount = 0;

    // The scan runs on the job's threads; this thread only shows its
    // percentages and answers the controls until the job has ended.
    search::ScannerJob job(s, s, state_.fileSession.fileSource, state_.fileSession.FileSize);
    job_ = &job;
    QEventLoop wait;
    // QProgressBar::setValue paints the bar at once. From a fast disk the
    // percentages come far faster than a screen shows them, and painting each
    // would take this thread's time from the controls: the bar takes every
    // value, and is painted at most once a screen frame.
    QTimer barFrame;
    barFrame.setSingleShot(true);
    barFrame.setInterval(16);
    connect(&barFrame, &QTimer::timeout, this, [this] {
        if (progress_)
            progress_->pnlProg->setUpdatesEnabled(true);
    });
    connect(&job, &search::ScannerJob::percent, this, [this, &barFrame](int percent) {
        if (!progress_)
            return;
        progress_->pnlProg->setUpdatesEnabled(false);
        progress_->pnlProg->setValue(percent);
        if (!barFrame.isActive())
            barFrame.start();
    });
    connect(&job, &search::ScannerJob::finished, &wait, &QEventLoop::quit);
    job.start();
    if (!unloading_)
        wait.exec();
    // The event loop also ends when the program exits (E&XIT, the close
    // box): the run ends with it. After finished() the flag changes nothing.
    job.cancel();
    const search::ScannerJob::Outcome outcome = job.wait();
    job_ = nullptr;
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
}

} // namespace app
