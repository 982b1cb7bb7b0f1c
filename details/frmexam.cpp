#include "details/frmexam.h"

frmExam::frmExam(AppState& state, QWidget* mainWindow)
    : QDialog(nullptr), state_(state), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("frmExam"));
}

void frmExam::ShowDetails(const QString&) {}
