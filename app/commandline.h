#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace app {

// What the command line asks for: `tarvo [options] [FILE]`, `--help` or
// `--version`. Qt's own options (-style, -platform, -reverse, ...) are left
// to Qt.
struct CommandLine {
    enum class Action { Run, Help, Version, UsageError };
    Action action = Action::Run;
    QString file;      // Run: the file to select first, as an absolute path; empty for none
    QString givenFile; // Run: the file as it was written on the command line
    QString output; // Help: the help text; Version: "TARVO 1.01"; UsageError: what went wrong and
                    // the usage line
    QStringList qtArguments; // Qt's own options with their values, in their order
};

// Reads the arguments (the program's name first). Relative file names are
// taken from `currentDir`.
[[nodiscard]] CommandLine parseCommandLine(const QStringList& arguments, const QString& version,
                                           const QString& currentDir);

// Whether one of Qt's options among `qtArguments` is `name` (without dashes).
[[nodiscard]] bool hasQtOption(const QStringList& qtArguments, const QString& name);

// The Qt platform to ask for, or empty to leave Qt's choice: window places
// are part of this program, so a Wayland session with XWayland (DISPLAY set
// too) runs on X11; Wayland alone runs on Wayland. An explicit
// QT_QPA_PLATFORM is always kept.
[[nodiscard]] QByteArray chooseQtPlatform(const QByteArray& qtQpaPlatform,
                                          const QByteArray& waylandDisplay,
                                          const QByteArray& display);

} // namespace app
