#pragma once
#include <QDialog>

class QLabel;
class QSvgWidget;

namespace app {

// The start-up window: shown modally until the user clicks its lower drawing
// or its "???" label.
class SplashWindow : public QDialog {
    Q_OBJECT
  public:
    explicit SplashWindow(QWidget* parent = nullptr);

    QLabel* Label2;
    QLabel* lblTarvo;
    QLabel* lblVersion;
    QLabel* Label3;
    QSvgWidget* Picture1;
    QSvgWidget* Picture2;
    QSvgWidget* Picture3;
    QLabel* Label1; // "???", inside Picture3
    QLabel* lblContact;
    QLabel* lblNotice;

    void Form_Load();
    void Form_Activate();
    void Picture2_Click();
    void Label1_Click();

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    bool picturesShown_ = false;
};

} // namespace app
