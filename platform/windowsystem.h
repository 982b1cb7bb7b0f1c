#pragma once
#include <QByteArray>
#include <QStringList>

// What can be learnt about the window system before Qt opens it, so that a
// display that is not there is told in words rather than by Qt ending the
// program.
namespace platform {

// The names of the platform plugins Qt can load (xcb, offscreen, ...), read
// from the plugins' own descriptions without loading them: those in the
// "platforms" folder of each of Qt's library paths and those in
// `platformPluginPath` (-platformpluginpath or QT_QPA_PLATFORM_PLUGIN_PATH).
[[nodiscard]] QStringList installedQtPlatforms(const QString& platformPluginPath);

// Whether an X server answers at the display `name` (":0") and lets this user
// in, tried with a connection of its own that is closed again.
[[nodiscard]] bool canOpenXDisplay(const QByteArray& name);

} // namespace platform
