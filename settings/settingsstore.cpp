#include "settings/settingsstore.h"

#include "app/appstate.h"

void LoadSettings(AppState&) {}

bool SaveSettings(const AppState&, QString*) { return true; }
