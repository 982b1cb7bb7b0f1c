#include "settings/frmopt.h"

frmOpt::frmOpt(AppState& state, platform::Prompts& prompts, platform::ColorChooser& colors,
               QWidget* parent)
    : QDialog(parent), state_(state), prompts_(prompts), colors_(colors) {
    setObjectName(QStringLiteral("frmOpt"));
}
