#pragma once
#include <QWidget>

// The modeless window shown while a search runs.
class ProgressWindow : public QWidget {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* parent = nullptr);
};
