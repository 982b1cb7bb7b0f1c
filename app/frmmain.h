#pragma once
#include "app/services.h"
#include "core/appstate.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <optional>

class ByteView;
class QKeyEvent;
class frmExam;
class ProgressWindow;

// The main window: the file, its page view, paging, go-to and the buttons
// that open the other windows.
class frmMain : public QWidget {
    Q_OBJECT
  public:
    frmMain(AppState& state, Services& services);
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
    ByteView* txtHex;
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

    // Handlers and operations.
    void Form_Activate();
    void SelectFile();
    void RenderPage();
    void MeasureViewFont();
    void VScroll1_Change(int position);
    void VScroll1_Scroll(int position);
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
    void RunSearch();
    void txtHex_MouseMove(QPointF viewportPos);
    void txtHex_MouseDown();
    void txtHex_DblClick();
    void txtHex_KeyEnter();
    // The details of the byte with this number (the double-click's is the byte label's).
    void ShowDetails(const QString& byteNumber);

    [[nodiscard]] frmExam* detailsWindow() const;
    [[nodiscard]] ProgressWindow* progressWindow() const;
    [[nodiscard]] bool searchRunning() const { return searchRunning_; }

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
    void showFileName(const QString& path);
    void startSelection();
    bool selectPath(const QString& path);
    // A file named on the command line or dropped: selected without the dialog.
    bool selectGivenFile(const QString& path);
    [[nodiscard]] bool takesDrops() const;
    void openDetailsOf(const QString& byteNumber);

    AppState& state_;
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
    QPointer<frmExam> details_;
    QPointer<ProgressWindow> progress_;
    QString startFile_;
    // The first page, read while the selection checked the file; shown by the
    // page change that the selection runs, so that it is not read twice.
    std::optional<QByteArray> checkedFirstPage_;
};

// The window's caption: "TARVO", a blank, then a blank and the version.
[[nodiscard]] QString mainCaption();
// The program's version, "1.01".
[[nodiscard]] QString programVersion();
