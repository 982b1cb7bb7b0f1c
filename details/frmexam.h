#pragma once
#include <QByteArray>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <cstdint>
#include <vector>

#include "details/values.h"
#include "engine/bytenumber.h"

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

// The byte details window: one group of eight bytes in five notations, and
// below it the values that start at the chosen byte; modeless, at the right
// edge of the screen beside the main window.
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

    // Shows the byte numbered n where the window stands: the group grid is
    // filled again only when n lies in another group or page than before.
    void showByte(engine::ByteNumber n);
    // The two fills: the group of byte n into Grid1, and the values at n into Grid2.
    void fillGroup(engine::ByteNumber n);
    void fillValues(engine::ByteNumber n);
    // The byte whose values are shown, 0 before the first.
    [[nodiscard]] engine::ByteNumber shownByte() const { return shownByte_; }
    [[nodiscard]] const std::vector<ValueRow>& shownValues() const { return values_; }

    // The controls.
    Grid* Grid1;
    QPushButton* cmdExit;
    QPushButton* cmdPrint;
    QLabel* lblSize;
    QLabel* lblValues; // "Values at byte N"
    Grid* Grid2;       // the values at the chosen byte
    // Ctrl+C and the context menu: the group's bytes as hex pairs, or as text.
    QAction* actCopyHex;
    QAction* actCopyText;
    // In the values table: Ctrl+C and its context menu copy the current
    // row's value, or all rows.
    QAction* actCopyValue;
    QAction* actCopyAllValues;

    // Handlers.
    void Form_Load();
    void cmdExit_Click();
    void cmdPrint_Click();

    // The bytes of the group shown.
    [[nodiscard]] const QByteArray& shownBytes() const { return shownBytes_; }

  signals:
    // A key asks to show byte n, which lies on the page shown; the owner shows
    // it with showByte, or refuses.
    void stepRequested(engine::ByteNumber n);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void placeBesideMainWindow();
    void fitToLongNumbers(bool longNumbers);
    void buildValuesTable();
    // Left, Right, Up, Down, Home and End: true when the key was one of them.
    bool stepKey(const QKeyEvent& key);
    // The value of Grid2's current row, as Ctrl+C copies it.
    [[nodiscard]] QString currentValue() const;

    const core::OpenPage& state_;
    platform::PrintService& printer_;
    platform::Prompts& prompts_;
    QWidget* mainWindow_;
    QByteArray shownBytes_;
    engine::ByteNumber shownByte_ = 0;
    engine::ByteNumber groupFirst_ = 0; // the group and page that Grid1 shows
    engine::ByteNumber groupPageStart_ = 0;
    std::vector<ValueRow> values_;
    bool atTop_ = false; // the last byte detailed lies past the page's 81st byte
    QSize placedFrame_;  // the outer size the window was last placed by
};

} // namespace details
