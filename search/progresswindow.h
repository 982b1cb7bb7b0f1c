#pragma once
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

namespace search {

// The modeless window shown while a search runs: what is searched for and
// how much of the file has been passed.
class ProgressWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ProgressWindow(QWidget* parent = nullptr);

    // Sets what the window says is searched for and places the window at
    // the top right corner of the screen.
    void Form_Load(const QString& argument);

    QLabel* lblArg;
    QProgressBar* pnlProg;

    // The argument as given, whatever line breaks the label needed to show it whole.
    [[nodiscard]] QString argument() const { return argument_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void placeTopRight();
    void fitArgument();

    QString argument_;
};

} // namespace search
