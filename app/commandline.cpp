#include "app/commandline.h"

#include <QCommandLineParser>
#include <QDir>

namespace app {

namespace {

struct QtOption {
    const char* name;
    bool takesValue;
};

// The options that every Qt program takes, as Qt reads them: with one dash
// or two, a value in the next argument, or for some after "=".
constexpr QtOption kQtOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"style", true},
    {"stylesheet", true},
    {"session", true},
    {"display", true},
    {"geometry", true},
    {"title", true},
    {"name", true},
    {"icon", true},
    {"reverse", false},
    {"widgetcount", false},
    {"nograb", false},
    {"dograb", false},
    {"sync", false},
};

// The name of the Qt option that `argument` is, without dashes and value.
QString qtOptionName(const QString& argument, bool* takesValue, bool* valueAttached) {
    if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-") ||
        argument == QLatin1String("--"))
        return {};
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    *valueAttached = false;
    const qsizetype equals = name.indexOf(QLatin1Char('='));
    if (equals >= 0) {
        name.truncate(equals);
        *valueAttached = true;
    }
    for (const QtOption& option : kQtOptions)
        if (name == QLatin1String(option.name)) {
            *takesValue = option.takesValue;
            if (*valueAttached && !option.takesValue)
                return {};
            return name;
        }
    return {};
}

} // namespace

bool hasQtOption(const QStringList& qtArguments, const QString& name) {
    for (const QString& argument : qtArguments) {
        bool takesValue = false;
        bool attached = false;
        if (qtOptionName(argument, &takesValue, &attached) == name)
            return true;
    }
    return false;
}

CommandLine parseCommandLine(const QStringList& arguments, const QString& version,
                             const QString& currentDir) {
    QCommandLineParser parser;
    // "-style" is one option named "style", not the letters s, t, y, l, e.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("TARVO shows any file read-only, byte by byte: as characters and in hex, "
                       "decimal, octal and binary.\n\n"
                       "Qt's own options, such as -style NAME, -platform NAME or -reverse, are "
                       "taken as in every Qt program. A file whose name begins with \"-\" is "
                       "given after \"--\"."));
    // Qt's own help option would list Qt's options as TARVO's.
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
    const auto usageError = [&usage](const QString& what) {
        return CommandLine{CommandLine::Action::UsageError,
                           {},
                           {},
                           QStringLiteral("tarvo: ") + what + QLatin1Char('\n') + usage,
                           {}};
    };

    // Qt's options go to Qt; everything after "--" is a file name.
    QStringList ours{arguments.value(0)};
    QStringList qtArguments;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--")) {
            ours += arguments.mid(i);
            break;
        }
        bool takesValue = false;
        bool attached = false;
        if (qtOptionName(argument, &takesValue, &attached).isEmpty()) {
            ours << argument;
            continue;
        }
        qtArguments << argument;
        if (takesValue && !attached) {
            if (i + 1 >= arguments.size())
                return usageError(QStringLiteral("Missing value after '%1'.").arg(argument));
            qtArguments << arguments[++i];
        }
    }

    if (!parser.parse(ours))
        return usageError(parser.errorText());
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        // The usage line names the program by the name it was started with.
        const qsizetype eol = text.indexOf(QLatin1Char('\n'));
        text.replace(0, eol, QStringLiteral("Usage: tarvo [options] [file]"));
        return {CommandLine::Action::Help, {}, {}, text, {}};
    }
    if (parser.isSet(showVersion))
        return {CommandLine::Action::Version,
                {},
                {},
                QStringLiteral("TARVO ") + version + QLatin1Char('\n'),
                {}};
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return usageError(QStringLiteral("only one file can be shown at a time."));
    if (files.isEmpty())
        return {CommandLine::Action::Run, {}, {}, {}, qtArguments};
    const QString& file = files.constFirst();
    if (file.isEmpty())
        return usageError(QStringLiteral("the file name is empty."));
    return {CommandLine::Action::Run,
            QDir::cleanPath(QDir(currentDir).absoluteFilePath(file)),
            file,
            {},
            qtArguments};
}

QByteArray chooseQtPlatform(const QByteArray& qtQpaPlatform, const QByteArray& waylandDisplay,
                            const QByteArray& display) {
    if (!qtQpaPlatform.isEmpty() || waylandDisplay.isEmpty())
        return {};
    return display.isEmpty() ? QByteArrayLiteral("wayland") : QByteArrayLiteral("xcb");
}

} // namespace app
