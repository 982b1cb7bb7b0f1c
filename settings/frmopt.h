#pragma once
#include <QDialog>

struct AppState;
namespace platform {
class Prompts;
class ColorChooser;
} // namespace platform

// The colour options dialog.
class frmOpt : public QDialog {
    Q_OBJECT
public:
    frmOpt(AppState& state, platform::Prompts& prompts, platform::ColorChooser& colors,
           QWidget* parent = nullptr);

private:
    AppState& state_;
    platform::Prompts& prompts_;
    platform::ColorChooser& colors_;
};
