#pragma once
#include <QDialog>

struct AppState;
namespace platform {
class Prompts;
}

// The search criteria dialog.
class frmFind : public QDialog {
    Q_OBJECT
public:
    frmFind(AppState& state, platform::Prompts& prompts, QWidget* parent = nullptr);

private:
    AppState& state_;
    platform::Prompts& prompts_;
};
