#pragma once
#include <QDialog>

struct AppState;

// The byte details window: one group of eight bytes in five notations.
class frmExam : public QDialog {
    Q_OBJECT
public:
    frmExam(AppState& state, QWidget* mainWindow);
    // Fills the window with the group of the byte numbered in byteLabel and
    // places it at the right edge of the screen.
    void ShowDetails(const QString& byteLabel);

private:
    AppState& state_;
    QWidget* mainWindow_;
};
