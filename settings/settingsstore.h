#pragma once
#include <QString>

struct AppState;

// The per-user settings: the view's two colours and the search history.
void LoadSettings(AppState& state);
// Writes the colours and every non-empty history slot. False, with *error
// set, when the store could not be written.
[[nodiscard]] bool SaveSettings(const AppState& state, QString* error);
