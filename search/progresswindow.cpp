#include "search/progresswindow.h"

ProgressWindow::ProgressWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("progress"));
}
