#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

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

// The value of the last of Qt's options named `name` among `qtArguments` (Qt
// takes the last), or a null string when there is none.
[[nodiscard]] QString qtOptionValue(const QStringList& qtArguments, const QString& name);

// The Qt platform to ask for, or empty to leave Qt's choice: window places
// are part of this program, so a Wayland session with XWayland (DISPLAY set
// too) runs on X11; Wayland alone runs on Wayland. An explicit
// QT_QPA_PLATFORM is always kept.
[[nodiscard]] QByteArray chooseQtPlatform(const QByteArray& qtQpaPlatform,
                                          const QByteArray& waylandDisplay,
                                          const QByteArray& display);

// The window system that Qt would open, as far as it can be told before Qt
// starts.
struct WindowSystem {
    QByteArray qtQpaPlatform;       // QT_QPA_PLATFORM, once chooseQtPlatform has been applied
    QByteArray display;             // DISPLAY
    QByteArray waylandDisplay;      // WAYLAND_DISPLAY
    QStringList installedPlatforms; // the names of the platform plugins Qt can load
    // Whether an X server answers at the display of that name and lets us in.
    std::function<bool(const QByteArray&)> canOpenX;
};

// Why Qt cannot start the windows here, as lines for standard error ("tarvo:
// ..." with what to do), or empty when it may: no display at all, a platform
// (from -platform or QT_QPA_PLATFORM, or Qt's own choice, X11) whose plugin is
// not installed, or an X display (-display or DISPLAY) that does not answer.
// Platforms that cannot be checked here (offscreen, eglfs, ...) are left to Qt.
[[nodiscard]] QString whyQtCannotStart(const QStringList& qtArguments, const WindowSystem& system);

// The last line of every such message: which platforms are installed.
[[nodiscard]] QString qtStartAdvice(const QStringList& installedPlatforms);

// An argument as it is shown in a message on the terminal: control characters
// and bytes that are no part of a valid character (kept in the arguments as
// U+DC80..U+DCFF) are written as escapes ("\x1b", "\r"), so that a refused
// argument cannot move the cursor or recolour the terminal; half of a
// character (a surrogate without its pair) is shown as U+FFFD.
[[nodiscard]] QString shownOnTerminal(const QString& text);

} // namespace app
