#pragma once
#include "app/filewatch.h"
#include "app/services.h"
#include "core/appstate.h"
#include "search/scannerjob.h"
#include "view/pagescroll.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

class QAction;
class QKeyEvent;
class QWheelEvent;
namespace details {
class frmExam;
} // namespace details
namespace search {
class ProgressWindow;
class frmHits;
} // namespace search
namespace view {
class ByteView;
} // namespace view

namespace app {

// The main window: the file, its page view, paging, go-to and the buttons
// that open the other windows.
class frmMain : public QWidget {
    Q_OBJECT
  public:
    frmMain(core::AppState& state, Services& services);
    ~frmMain() override;

    // Start-up, run once before the window is first shown.
    void Form_Load();
    // A file named on the command line: the first activation selects it
    // instead of opening the file dialog, and opens the dialog only if the
    // file is refused. It also becomes the dialog's remembered name.
    void setStartFile(const QString& path);

    // The controls, named as the user sees them described.
    QLabel* Label4;
    QLabel* lblFile;
    QLabel* Label2;
    QLabel* lblSize;
    QLabel* Label3;
    QLabel* lblDateTime;
    QLabel* lblRange;
    view::ByteView* txtHex;
    QScrollBar* VScroll1;
    QPushButton* cmdFile;
    QPushButton* cmdDown;
    QPushButton* cmdUp;
    QPushButton* cmdPrint;
    QPushButton* cmdGoTo;
    QLineEdit* txtGoTo;
    QPushButton* cmdOpt;
    QPushButton* cmdFind;
    QPushButton* cmdFNext;
    QPushButton* cmdCancel;
    QLabel* Label1;
    QLabel* lblByte;
    QPushButton* cmdExit;
    // The view's context menu entry (and Ctrl+T) that keeps the file's last
    // page shown as the file grows, until the user pages away.
    QAction* actFollow;

    // Handlers and operations.
    void Form_Activate();
    void SelectFile();
    // Reads the page at PageStart and shows it; bytes already read for it
    // (the first page, read while its file was checked) are shown as they are.
    void RenderPage(std::optional<QByteArray> alreadyRead = std::nullopt);
    void MeasureViewFont();
    void VScroll1_Change(int position);
    void VScroll1_Scroll(int position);
    // Steps of the scroll bar (arrows, trough, keys) while its positions stand
    // for more than one page each: they move exactly one page.
    void VScroll1_Action(int action);
    void VScroll1_Released();
    void txtHex_Wheel(QWheelEvent* event);
    void cmdFile_Click();
    void cmdUp_Click();
    void cmdDown_Click();
    void cmdGoTo_Click();
    void txtGoTo_KeyEnter();
    void cmdPrint_Click();
    void cmdOpt_Click();
    void cmdExit_Click();
    void cmdFind_Click();
    void cmdFNext_Click();
    void cmdCancel_Click();
    void cmdCancel_MouseMove();
    // Starts a run with the search state's criteria and cursor and returns;
    // the run goes on while the window answers its controls.
    void RunSearch();
    // The end of the run that the job left: its state taken into the search
    // state, its message, the controls as before the run, and the go-to of
    // a match.
    void SearchFinished();
    void txtHex_MouseMove(QPointF viewportPos);
    void txtHex_MouseDown();
    void txtHex_DblClick();
    void txtHex_KeyEnter();
    // The details of the byte with this number (the double-click's is the byte label's).
    void ShowDetails(const QString& byteNumber);
    // The shown file changed on disk: the labels, the scroll bar and the page
    // take it as it is now.
    void FileWatch_Changed(app::FileChange change, const app::FileLook& now);
    void actFollow_Toggled(bool on);

    [[nodiscard]] details::frmExam* detailsWindow() const;
    [[nodiscard]] search::ProgressWindow* progressWindow() const;
    [[nodiscard]] bool searchRunning() const { return searchRunning_; }
    // No file stands at the shown file's name any more.
    [[nodiscard]] bool fileGone() const { return fileGone_; }
    [[nodiscard]] FileWatch& fileWatch() { return fileWatch_; }

  signals:
    // A run has ended and the window shows its outcome.
    void searchEnded();

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void buildControls();
    void setTabOrderChain();
    void installKeyPreview();
    void applyViewColors();
    void updateByteUnderPointer();
    void pageKeyPressed(const QKeyEvent& key);
    void pageKeyReleased(const QKeyEvent& key);
    void runPendingPageStep();
    void refuseGoTo();
    void setFittedText(QLabel* label, const QString& text);
    // The page change: the range label, PageStart and the page drawn.
    void changePage(engine::ByteNumber pageIndex,
                    std::optional<QByteArray> alreadyRead = std::nullopt);
    // Moves the scroll bar to show this page and shows it.
    void setPageIndex(engine::ByteNumber pageIndex);
    [[nodiscard]] engine::ByteNumber shownPageIndex() const;
    // Wheel notches over the scroll bar while its positions are scaled.
    void wheelPages(const QWheelEvent& event);
    // Widens the window and its wider labels for row headings of more than
    // ten digits; ten digits give the designed sizes.
    void fitToHeadingDigits(int digits);
    void showFileName(const QString& path);
    // The session's size and stamp in the labels, the scroll bar and the
    // paging buttons, with the scroll bar at this page.
    void showFileSize(engine::ByteNumber pageIndex);
    // Looks at the shown file before an action that reads it or uses its
    // size, and takes any change first.
    void catchUp();
    void watchSelectedFile();
    void showFileGone();
    // While the file is gone: nothing that would read it can be used.
    void holdReadingActions();
    void startSelection();
    bool selectPath(const QString& path);
    // A file named on the command line or dropped: selected without the dialog.
    bool selectGivenFile(const QString& path);
    [[nodiscard]] bool takesDrops() const;
    void openDetailsOf(const QString& byteNumber);
    // A step of the details window to byte n: the view selects it and the
    // window shows it, while the page it lies on is on screen.
    void followDetails(engine::ByteNumber n);
    void showSearchPercent(int percent);
    void jobFinished(const search::ScannerJob::Outcome& outcome);
    // A row of the occurrences window chosen: shown as FIND shows a match.
    void showListedHit(qint64 byteNumber);

    core::AppState& state_;
    Services& services_;
    bool FirstActivationDone = false;
    bool unloading_ = false;
    bool searchRunning_ = false;
    bool arrowPointerSet_ = false; // the program-wide arrow set over &Cancel during a run
    bool pageShown_ = false;       // the view shows the page at PageStart
    int pendingPageKey_ = 0;       // a page key released, its step not yet taken
    ulong pendingPageKeyTime_ = 0;
    QTimer pageStepTimer_;
    QTimer goToFlash_;        // ends the flash of a refused go-to
    QString settingsRefusal_; // why the settings store was not used, reported at the load
    QPointer<details::frmExam> details_;
    QPointer<search::ProgressWindow> progress_;
    QPointer<search::frmHits> hits_;          // the List Occurrences window, kept between runs
    engine::ByteNumber listFirstBlock_ = 1;   // the first block of the last listing run
    std::unique_ptr<search::ScannerJob> job_; // the run, from RunSearch until its end is shown
    std::optional<search::ScannerJob::Outcome> runEnd_; // the job's end, not yet shown
    QTimer endTurn_;           // shows it after the turn of the event loop that brought it
    QPointer<QWidget> heldBy_; // a modal window that keeps it back until hidden or gone
    QTimer barFrame_;          // paints the progress bar at most once a screen frame
    QString startFile_;
    view::PageScroll pageScroll_; // the scroll bar's positions for the file's pages
    int wheelRemainder_ = 0;      // eighths of a degree short of a whole notch
    FileWatch fileWatch_;
    bool fileGone_ = false;
    bool nextBeforeGone_ = false; // FIND NEXT's state when the file went
    bool catchingUp_ = false;
};

// The window's caption: "TARVO", a blank, then a blank and the version.
[[nodiscard]] QString mainCaption();
// The program's version, "1.01".
[[nodiscard]] QString programVersion();

} // namespace app
