#include "search/frmfind.h"

frmFind::frmFind(AppState& state, platform::Prompts& prompts, QWidget* parent)
    : QDialog(parent), state_(state), prompts_(prompts) {
    setObjectName(QStringLiteral("frmFind"));
}
