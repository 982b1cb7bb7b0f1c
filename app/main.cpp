#include "app/commandline.h"
#include "app/frmmain.h"
#include "core/appstate.h"
#include "platform/focusreturn.h"

#include <QApplication>
#include <QDir>
#include <QStyleFactory>

#include <cstdio>

int main(int argc, char* argv[]) {
    // The command line is read before anything needs a display, so that
    // --help and --version work without one.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine commandLine =
        parseCommandLine(arguments, programVersion(), QDir::currentPath());
    switch (commandLine.action) {
    case CommandLine::Action::Help:
    case CommandLine::Action::Version:
        std::fputs(commandLine.output.toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Action::UsageError:
        std::fputs(commandLine.output.toLocal8Bit().constData(), stderr);
        return 2;
    case CommandLine::Action::Run:
        break;
    }

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fputs("tarvo: no display: TARVO is a desktop program and needs DISPLAY or "
                   "WAYLAND_DISPLAY set.\n",
                   stderr);
        return 1;
    }
    const QByteArray platform = chooseQtPlatform(qgetenv("QT_QPA_PLATFORM"),
                                                 qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);

    // Qt sees only the program's name: every argument is ours, and a file
    // named like one of Qt's own options stays a file name.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    platform::returnFocusAfterModalWindows(app);
    QApplication::setApplicationName(QStringLiteral("tarvo"));
    QApplication::setDesktopFileName(QStringLiteral("tarvo"));

    platform::QtPrompts prompts;
    platform::QtFileChooser files;
    platform::QtColorChooser colors;
    platform::QtPrintService printer;
    Services services{prompts, files, colors, printer};
    AppState state;

    frmMain window(state, services);
    if (!commandLine.file.isEmpty())
        window.setStartFile(commandLine.file);
    window.Form_Load();
    window.show();
    window.activateWindow();
    return QApplication::exec();
}
