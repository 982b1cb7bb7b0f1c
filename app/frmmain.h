#pragma once
#include "app/filewatch.h"
#include "app/services.h"
#include "core/appstate.h"
#include "core/bookmarks.h"
#include "core/jumphistory.h"
#include "platform/announcer.h"
#include "search/scannerjob.h"
#include "settings/bookmarkstore.h"
#include "view/mapscrollbar.h"
#include "view/pagescroll.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

class QAction;
class QKeyEvent;
class QMouseEvent;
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
class PageLayout;
class FollowingPages;
class PagePanel;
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
    // The pages shown after the current one while the window is larger than designed.
    view::FollowingPages* morePages = nullptr;
    // The page scroll bar, with the map of the file in its trough.
    view::MapScrollBar* VScroll1;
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
    // The way back and forward through the places jumped from and to
    // (Alt+Left and Alt+Right, the mouse's back and forward buttons), and
    // the marked bytes: Ctrl+B marks or unmarks one, F2 and Shift+F2 go to
    // the next and the previous.
    QAction* actBack;
    QAction* actForward;
    QAction* actMark;
    QAction* actNextMark;
    QAction* actPreviousMark;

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
    // The pointer over a page after the current one.
    void pagePanel_MouseMove(view::PagePanel* panel, QPointF pos);
    void txtHex_MouseDown();
    void txtHex_DblClick();
    void txtHex_KeyEnter();
    // The details of the byte with this number (the double-click's is the byte label's).
    void ShowDetails(const QString& byteNumber);
    // The shown file changed on disk: the labels, the scroll bar and the page
    // take it as it is now.
    void FileWatch_Changed(app::FileChange change, const app::FileLook& now);
    void actFollow_Toggled(bool on);
    // Shows byte n selected, a jump that the way back returns from; the
    // go-to, a found match and a mark go there so.
    void JumpToByte(engine::ByteNumber n);
    void GoBack();
    void GoForward();
    void ToggleMark();
    void NextMark();
    void PreviousMark();
    [[nodiscard]] const core::Bookmarks& bookmarks() const { return marks_; }
    [[nodiscard]] const core::JumpHistory& jumpHistory() const { return jumps_; }
    // A band of the map chosen on the scroll bar: its first page is shown.
    void VScroll1_BandChosen(engine::ByteNumber offset);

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
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void buildControls();
    void buildPlaceActions();
    // The mouse's back and forward buttons: true when it was one of them.
    bool placeButtonPressed(const QMouseEvent& event);
    // The byte at the caret, or the page's first while the caret is on none.
    [[nodiscard]] engine::ByteNumber currentPlace() const;
    void showPlace(engine::ByteNumber n);
    void walkTo(std::optional<engine::ByteNumber> place);
    // F2 and Shift+F2: the jump to the mark found, or a beep for none.
    void jumpToMark(std::optional<engine::ByteNumber> mark);
    void startPlaces();
    void loadMarks();
    void saveMarks();
    // The marks of the shown file as it changed, kept after a short wait
    // (a followed file changes several times a second), or now.
    void saveMarksSoon();
    void flushMarks();
    // The marks of a file that changed on disk while shown.
    void placesFollowChange(FileChange change);
    // The layout of the shown file's pages in the number style in force.
    [[nodiscard]] view::PageLayout viewLayout() const;
    // The number style in force, on the labels, headings and tooltips.
    void applyNumberStyle();
    void setTabOrderChain();
    void installKeyPreview();
    void applyViewColors();
    void updateByteUnderPointer();
    // The byte label names the byte under the pointer at pos over a page that
    // starts at pageStart (none: a blank page), its first cell at firstCell.
    void pointerOverPage(QPointF pos, QPointF firstCell,
                         std::optional<engine::ByteNumber> pageStart);
    // The window's own keys, wherever the focus is in it; true when taken.
    bool windowKeyPressed(const QKeyEvent& key);
    void goToWord(const QString& word);
    void showKeysHelp();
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
    // Places the controls for the window's size: at the smallest size as
    // designed; larger, the view holds more pages, the scroll bar and the
    // buttons on the right follow the right edge and the buttons the bottom.
    void layoutControls();
    // The pages after the current one, read and shown in the views that follow.
    void showFollowingPages();
    // lblRange's text for the pages on screen from this one.
    [[nodiscard]] QString shownRange(engine::ByteNumber pageIndex) const;
    // Selects the bytes of the match found at the hit position.
    void selectMatch();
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
    // The map of the shown file (app/frmmain_map.cpp).
    void connectMap();
    void startMap();
    void redrawMapOnChange(app::FileChange change);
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
    platform::Announcer* announcer_; // tells a screen reader where a search ended
    QTimer endTurn_;                 // shows it after the turn of the event loop that brought it
    QPointer<QWidget> heldBy_;       // a modal window that keeps it back until hidden or gone
    QTimer barFrame_;                // paints the progress bar at most once a screen frame
    QString startFile_;
    view::PageScroll pageScroll_; // the scroll bar's positions for the file's pages
    int wheelRemainder_ = 0;      // eighths of a degree short of a whole notch
    FileWatch fileWatch_;
    bool fileGone_ = false;
    bool nextBeforeGone_ = false; // FIND NEXT's state when the file went
    bool catchingUp_ = false;
    core::NumberStyle shownNumberStyle_ = core::NumberStyle::ByteNumbers;
    core::JumpHistory jumps_;
    core::Bookmarks marks_;
    struct PendingMarks {
        settings::FileIdentity file;
        core::Bookmarks marks;
    };
    std::optional<PendingMarks> pendingMarks_;
    QTimer marksSave_;
    int headingGrow_ = 0; // twips the view is widened by for long row headings
    int sizeGrow_ = 0;    // twips the size label is widened by for them
    QList<QPair<QWidget*, QRect>>
        bottomLeft_; // the bottom controls that stay at the left, as designed
    QPointer<QWidget> keysHelp_;
};

// The window's caption: "TARVO", a blank, then a blank and the version.
[[nodiscard]] QString mainCaption();
// The program's version, "1.01".
[[nodiscard]] QString programVersion();

} // namespace app
