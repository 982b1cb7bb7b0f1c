#pragma once
#include <QByteArray>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <cstdint>

#include "details/grid.h"

namespace core {
struct OpenPage;
} // namespace core
class QAction;
namespace platform {
class PrintService;
class Prompts;
} // namespace platform

namespace details {

// The byte details window: one group of eight bytes in five notations,
// modeless, at the right edge of the screen beside the main window.
class frmExam : public QDialog {
    Q_OBJECT
  public:
    frmExam(const core::OpenPage& state, QWidget* mainWindow, platform::PrintService& printer,
            platform::Prompts& prompts);

    // Fills the window with the group of the byte numbered in byteLabel and
    // places it at the right edge of the screen.
    void ShowDetails(const QString& byteLabel);

    // Writes text into a cell of Grid1 and widens the column to fit it.
    void SetDetailCell(int row, int col, const QString& text);

    // The controls.
    Grid* Grid1;
    QPushButton* cmdExit;
    QPushButton* cmdPrint;
    QLabel* lblSize;
    // Ctrl+C and the context menu: the group's bytes as hex pairs, or as text.
    QAction* actCopyHex;
    QAction* actCopyText;

    // Handlers.
    void Form_Load();
    void cmdExit_Click();
    void cmdPrint_Click();

    // The bytes of the group shown.
    [[nodiscard]] const QByteArray& shownBytes() const { return shownBytes_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void placeBesideMainWindow();
    void fitToLongNumbers(bool longNumbers);

    const core::OpenPage& state_;
    platform::PrintService& printer_;
    platform::Prompts& prompts_;
    QWidget* mainWindow_;
    QByteArray shownBytes_;
    bool atTop_ = false; // the last byte detailed lies past the page's 81st byte
    QSize placedFrame_;  // the outer size the window was last placed by
};

} // namespace details
