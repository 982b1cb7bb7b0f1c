#include "app/commandline.h"
#include "app/frmmain.h"
#include "core/appstate.h"
#include "engine/filenames.h"
#include "platform/fileselection.h"
#include "platform/focusreturn.h"
#include "platform/windowsystem.h"

#include <QApplication>
#include <QDir>
#include <QStyleFactory>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

QtMessageHandler previousMessageHandler = nullptr;
QString startupAdvice;

// Qt's fatal message while the application starts: Qt could not open the
// window system. Its reason is kept up to its first sentence (the rest
// advises reinstalling, which does not help here).
void endAtFailedStart(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        previousMessageHandler(type, context, message);
        return;
    }
    QString reason = message.section(QLatin1Char('\n'), 0, 0);
    const qsizetype sentenceEnd = reason.indexOf(QLatin1String(". "));
    if (sentenceEnd >= 0)
        reason.truncate(sentenceEnd + 1);
    const QString text = QStringLiteral("tarvo: Qt could not open the window system: %1\n"
                                        "tarvo: check DISPLAY or WAYLAND_DISPLAY.\n")
                             .arg(app::shownOnTerminal(reason)) +
                         startupAdvice;
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::_Exit(1);
}

} // namespace

int main(int argc, char* argv[]) {
    // The command line is read before anything needs a display, so that
    // --help and --version work without one.
    // Arguments are kept as the bytes they are: a file name that is not valid
    // in the locale's encoding still names its own file.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << engine::decodeFileName(QByteArray(argv[i]));
    const app::CommandLine commandLine =
        app::parseCommandLine(arguments, app::programVersion(), QDir::currentPath());
    switch (commandLine.action) {
    case app::CommandLine::Action::Help:
    case app::CommandLine::Action::Version:
        std::fputs(commandLine.output.toLocal8Bit().constData(), stdout);
        return 0;
    case app::CommandLine::Action::UsageError:
        std::fputs(commandLine.output.toLocal8Bit().constData(), stderr);
        return 2;
    case app::CommandLine::Action::Run:
        break;
    }

    // A named file that cannot be shown is reported here; the window then
    // opens the file dialog with its name, as before.
    if (!commandLine.file.isEmpty()) {
        const QString reason = platform::checkFileForBrowsing(commandLine.file, 0).reason;
        if (!reason.isEmpty()) {
            // The reason may name a link's target: its bytes are written back as they are.
            const QByteArray line = "tarvo: " + engine::encodeFileName(commandLine.givenFile) +
                                    ": " + engine::encodeFileName(reason) + "\n";
            std::fputs(line.constData(), stderr);
        }
    }

    // A display that is not there, or a platform that is not installed, is
    // told here in words: Qt itself would end the program with an abort.
    QString pluginPath =
        app::qtOptionValue(commandLine.qtArguments, QStringLiteral("platformpluginpath"));
    if (pluginPath.isNull())
        pluginPath = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    const QStringList installedPlatforms = platform::installedQtPlatforms(pluginPath);
    const QString cannotStart = app::whyQtCannotStart(
        commandLine.qtArguments,
        {qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"),
         installedPlatforms, platform::canOpenXDisplay});
    if (!cannotStart.isEmpty()) {
        std::fputs(cannotStart.toLocal8Bit().constData(), stderr);
        return 1;
    }
    const QByteArray platform = app::chooseQtPlatform(
        qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);

    // Qt sees the program's name and its own options; the file is ours, so a
    // file named like one of Qt's options (after "--") stays a file name.
    std::vector<QByteArray> qtArgumentBytes{QByteArray(argv[0])};
    for (const QString& argument : commandLine.qtArguments)
        qtArgumentBytes.push_back(engine::encodeFileName(argument));
    std::vector<char*> qtArgv;
    for (QByteArray& bytes : qtArgumentBytes)
        qtArgv.push_back(bytes.data());
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(qtArgumentBytes.size());
    // What the checks above cannot see (a platform that fails on this
    // machine, a display that went away) still ends the program in Qt; it
    // ends with our words and status 1 instead of Qt's advice to reinstall.
    startupAdvice = app::qtStartAdvice(installedPlatforms);
    previousMessageHandler = qInstallMessageHandler(endAtFailedStart);
    QApplication application(qtArgc, qtArgv.data());
    qInstallMessageHandler(previousMessageHandler);
    // The windows are drawn for Fusion unless the user asks for another style.
    if (!app::hasQtOption(commandLine.qtArguments, QStringLiteral("style")))
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    platform::returnFocusToOpeners(application);
    QApplication::setApplicationName(QStringLiteral("tarvo"));
    QApplication::setDesktopFileName(QStringLiteral("tarvo"));

    platform::QtPrompts prompts;
    platform::QtFileChooser files;
    platform::QtColorChooser colors;
    platform::QtPrintService printer;
    app::Services services{prompts, files, colors, printer};
    core::AppState state;

    // Every window is opened the same way: its owner builds it (the constructor
    // makes the controls only), calls Form_Load, then shows it.
    app::frmMain window(state, services);
    if (!commandLine.file.isEmpty())
        window.setStartFile(commandLine.file);
    window.Form_Load();
    window.show();
    window.activateWindow();
    return QApplication::exec();
}
