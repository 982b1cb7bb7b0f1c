#pragma once
#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

namespace app {

// What F1 shows: every key of the program and what its numbers are.
[[nodiscard]] QString keysHelpText();

// The window F1 opens beside the main window: the keys and the numbers, as
// plain text to read and copy, and a button (or Escape) that closes it.
class frmKeys : public QDialog {
    Q_OBJECT
  public:
    explicit frmKeys(QWidget* parent);

    QPlainTextEdit* txtKeys;
    QPushButton* cmdClose;
};

} // namespace app
