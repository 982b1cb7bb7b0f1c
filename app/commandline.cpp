#include "app/commandline.h"

#include <QCommandLineParser>
#include <QDir>

CommandLine parseCommandLine(const QStringList& arguments, const QString& version,
                             const QString& currentDir) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("TARVO shows any file read-only, byte by byte: as characters and in hex, "
                       "decimal, octal and binary."));
    // Qt's own help option would offer Qt's options too, which TARVO does not take.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help."));
    parser.addOption(help);
    const QCommandLineOption showVersion = parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("file"),
        QStringLiteral("The file to show first; without one, the file dialog opens."),
        QStringLiteral("[file]"));
    const QString usage = QStringLiteral("Usage: tarvo [options] [file]\n"
                                         "Try 'tarvo --help' for more information.\n");

    if (!parser.parse(arguments))
        return {CommandLine::Action::UsageError,
                {},
                QStringLiteral("tarvo: ") + parser.errorText() + QLatin1Char('\n') + usage};
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        // The usage line names the program by the name it was started with.
        const qsizetype eol = text.indexOf(QLatin1Char('\n'));
        text.replace(0, eol, QStringLiteral("Usage: tarvo [options] [file]"));
        return {CommandLine::Action::Help, {}, text};
    }
    if (parser.isSet(showVersion))
        return {CommandLine::Action::Version,
                {},
                QStringLiteral("TARVO ") + version + QLatin1Char('\n')};
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return {CommandLine::Action::UsageError,
                {},
                QStringLiteral("tarvo: only one file can be shown at a time.\n") + usage};
    if (files.isEmpty())
        return {};
    const QString& file = files.constFirst();
    if (file.isEmpty())
        return {CommandLine::Action::UsageError,
                {},
                QStringLiteral("tarvo: the file name is empty.\n") + usage};
    return {CommandLine::Action::Run, QDir::cleanPath(QDir(currentDir).absoluteFilePath(file)), {}};
}

QByteArray chooseQtPlatform(const QByteArray& qtQpaPlatform, const QByteArray& waylandDisplay,
                            const QByteArray& display) {
    if (!qtQpaPlatform.isEmpty() || waylandDisplay.isEmpty())
        return {};
    return display.isEmpty() ? QByteArrayLiteral("wayland") : QByteArrayLiteral("xcb");
}
