/*
 * Splits the program's arguments into Qt's own options and the program's own, parses the program's
 * with QCommandLineParser, and explains before Qt starts why its window system could not be
 * reached. One table of Qt's option names drives qtOptionName, which recognises a single argument.
 * qtOptionValue, hasQtOption and parseCommandLine all go through it, so the same dash, "=" and
 * value rules hold everywhere. whyQtCannotStart combines the options found with the environment in
 * WindowSystem and with chooseQtPlatform. Any text that quotes an argument passes through
 * shownOnTerminal before it is returned.
 */
#include "app/commandline.h"

#include <QCommandLineParser>
#include <QDir>

namespace app {

namespace {

// A Qt option's name without dashes, and whether it needs a value. An option with takesValue false
// is refused by qtOptionName when written with "=value".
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
    // "-" and "--" alone are not options, and an argument without a leading dash is positional:
    // all of these give an empty name.
    if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-") ||
        argument == QLatin1String("--"))
        return {};
    // One dash or two are dropped alike, so "-style" and "--style" both give "style".
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    *valueAttached = false;
    // Only the first '=' counts. For "--style=fusion" the name is "style=fusion", equals is 5, the
    // name is cut to "style" and the value is reported as attached.
    const qsizetype equals = name.indexOf(QLatin1Char('='));
    if (equals >= 0) {
        name.truncate(equals);
        *valueAttached = true;
    }
    // Names compare case-sensitively against the table. An unknown name returns empty, and
    // *takesValue is written only on a match.
    for (const QtOption& option : kQtOptions)
        if (name == QLatin1String(option.name)) {
            *takesValue = option.takesValue;
            // A flag written with a value, such as "-reverse=1", is not taken as Qt's option.
            if (*valueAttached && !option.takesValue)
                return {};
            return name;
        }
    return {};
}

} // namespace

// The text is rebuilt one UTF-16 unit at a time. The reservation is only the input's length,
// because escapes make the result longer.
QString shownOnTerminal(const QString& text) {
    QString out;
    out.reserve(text.size());
    // Writes one value as "\x" and two lowercase hex digits; for example, ESC (0x1B) becomes
    // "\x1b".
    const auto hex = [&out](uint byte) {
        out += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A complete surrogate pair is a valid character outside the BMP: both halves are copied
        // and i steps over the low one.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += text[i];
            out += text[++i];
        } else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c < 0x20 || c == 0x7F)
            hex(c);
        else if (c >= 0x80 && c <= 0x9F) // C1 controls: as their UTF-8 bytes
            hex(0xC2), hex(c);
        else if (c >= 0xDC80 && c <= 0xDCFF) // a byte that is no part of a valid character
            hex(c - 0xDC00);
        else if (text[i].isSurrogate()) // half of a character, as Qt's parser splits "-ab"
            out += QChar(QChar::ReplacementCharacter);
        else
            out += text[i];
    }
    return out;
}

QString whyQtCannotStart(const QStringList& qtArguments, const WindowSystem& system) {
    // A null value means no -display with a value was found, and DISPLAY is used instead;
    // displaySource names the one used, for the message.
    QString display = qtOptionValue(qtArguments, QStringLiteral("display"));
    QString displaySource = QStringLiteral("-display");
    if (display.isNull()) {
        display = QString::fromLocal8Bit(system.display);
        displaySource = QStringLiteral("DISPLAY");
    }
    // The platforms Qt will try: -platform before QT_QPA_PLATFORM before the
    // one chosen for a Wayland session before Qt's own choice, X11. Qt tries
    // those of a list "a;b" in turn, each named before any ":options", and
    // takes the first that opens.
    QString platforms = qtOptionValue(qtArguments, QStringLiteral("platform"));
    QString source = QStringLiteral("-platform");
    // This is the platform chooseQtPlatform would ask for. It counts only when neither -platform
    // nor a non-empty QT_QPA_PLATFORM names one.
    const QByteArray chosen =
        chooseQtPlatform(system.qtQpaPlatform, system.waylandDisplay, system.display);
    if (platforms.isNull() && !system.qtQpaPlatform.isEmpty()) {
        platforms = QString::fromLocal8Bit(system.qtQpaPlatform);
        source = QStringLiteral("QT_QPA_PLATFORM");
    } else if (platforms.isNull() && !chosen.isEmpty()) {
        platforms = QString::fromLatin1(chosen);
        source = QStringLiteral("for WAYLAND_DISPLAY");
    }
    // For "wayland;xcb" the entries are "wayland" and "xcb". Empty pieces, as in "xcb;;", are
    // dropped, so an empty or all-";" value leaves no entry.
    QStringList entries = platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // With no platform named anywhere, Qt's fallback xcb is checked. When neither display variable
    // gives anything, only the no-display line is returned, without the advice line.
    if (entries.isEmpty()) {
        if (display.isEmpty() && system.waylandDisplay.isEmpty())
            return QStringLiteral("tarvo: no display: TARVO is a desktop program and needs "
                                  "DISPLAY or WAYLAND_DISPLAY set.\n");
        entries = QStringList{QStringLiteral("xcb")};
        source = QStringLiteral("Qt's choice");
    }

    // One line per failing entry is collected. The loop returns empty at the first entry that
    // looks usable, matching Qt taking the first platform that opens.
    QString reasons;
    bool xDisplayFailed = false;
    for (const QString& entry : entries) {
        // "xcb:opt" gives "xcb"; the plugin name is matched case-insensitively against the
        // installed list.
        const QString name = entry.section(QLatin1Char(':'), 0, 0);
        if (!system.installedPlatforms.contains(name, Qt::CaseInsensitive)) {
            reasons += QStringLiteral("tarvo: the Qt platform '%1' (%2) is not installed.\n")
                           .arg(shownOnTerminal(name), source);
        } else if (name.compare(QLatin1String("xcb"), Qt::CaseInsensitive) != 0) {
            return {}; // left to Qt
        } else if (display.isEmpty()) {
            // xcb needs an X display. Without one, this entry fails and the closing DISPLAY hint
            // is armed.
            reasons += QStringLiteral("tarvo: no X display: DISPLAY is not set.\n");
            xDisplayFailed = true;
        } else if (system.canOpenX && !system.canOpenX(display.toLocal8Bit())) {
            reasons += QStringLiteral("tarvo: cannot open the X display '%1' (%2).\n")
                           .arg(shownOnTerminal(display), displaySource);
            xDisplayFailed = true;
        } else {
            return {};
        }
    }
    // The DISPLAY hint is added once, however many xcb entries failed, before the line listing
    // installed platforms.
    if (xDisplayFailed)
        reasons += QStringLiteral("tarvo: check that DISPLAY, or -display NAME, names a running X "
                                  "server that lets you in.\n");
    return reasons + qtStartAdvice(system.installedPlatforms);
}

// Plugin names come from the system, so the joined list is escaped like any argument.
QString qtStartAdvice(const QStringList& installedPlatforms) {
    return QStringLiteral(
               "tarvo: another platform can be chosen with -platform NAME; installed: %1.\n")
        .arg(shownOnTerminal(installedPlatforms.join(QStringLiteral(", "))));
}

// Every argument is walked so that a later option overrides an earlier one. A value taken from the
// next argument is skipped by ++i, so in "-platform -style" the text "-style" is the platform's
// value and not an option. An option left without a value at the end keeps the earlier value.
QString qtOptionValue(const QStringList& qtArguments, const QString& name) {
    QString value;
    for (qsizetype i = 0; i < qtArguments.size(); ++i) {
        bool takesValue = false;
        bool attached = false;
        if (qtOptionName(qtArguments[i], &takesValue, &attached) != name || !takesValue)
            continue;
        // section from the first '=' keeps any later '=' in the value: "-platform=a=b" gives
        // "a=b".
        if (attached)
            value = qtArguments[i].section(QLatin1Char('='), 1);
        else if (i + 1 < qtArguments.size())
            value = qtArguments[++i];
    }
    return value;
}

// Returns at the first argument whose name matches, whether that option takes a value or not.
bool hasQtOption(const QStringList& qtArguments, const QString& name) {
    for (const QString& argument : qtArguments) {
        bool takesValue = false;
        bool attached = false;
        if (qtOptionName(argument, &takesValue, &attached) == name)
            return true;
    }
    return false;
}

// Qt's options are taken out first, so the parser sees only the program name, help, version, "--"
// and the file.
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
    // This flag is checked only after help, so help wins when both are given.
    const QCommandLineOption showVersion = parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("file"),
        QStringLiteral("The file to show first; without one, the file dialog opens."),
        QStringLiteral("[file]"));
    const QString usage = QStringLiteral("Usage: tarvo [options] [file]\n"
                                         "Try 'tarvo --help' for more information.\n");
    // The message can quote an argument, so it is escaped; the result carries no file and no Qt
    // arguments.
    const auto usageError = [&usage](const QString& what) {
        return CommandLine{CommandLine::Action::UsageError,
                           {},
                           {},
                           QStringLiteral("tarvo: ") + shownOnTerminal(what) + QLatin1Char('\n') +
                               usage,
                           {}};
    };

    // Qt's options go to Qt; everything after "--" is a file name.
    QStringList ours{arguments.value(0)};
    // Qt's options and their values are kept in the order given.
    QStringList qtArguments;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // "--" goes to the parser too, so the parser ends option parsing there and a name such as
        // "-x" after it stays positional.
        if (argument == QLatin1String("--")) {
            ours += arguments.mid(i);
            break;
        }
        bool takesValue = false;
        bool attached = false;
        // Anything that is not one of Qt's options, unknown options included, goes to the
        // program's parser, which refuses what it does not know.
        if (qtOptionName(argument, &takesValue, &attached).isEmpty()) {
            // "-=x" is an option without a name: the parser would refuse it
            // as "''", so it is named here as it was written.
            if (argument.startsWith(QLatin1Char('-')) && argument != QLatin1String("-") &&
                argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1)
                    .startsWith(QLatin1Char('=')))
                return usageError(QStringLiteral("Unknown option '%1'.").arg(argument));
            ours << argument;
            continue;
        }
        qtArguments << argument;
        // For "-style fusion" both arguments go to Qt. A value option as the last argument has
        // nothing to take and is refused.
        if (takesValue && !attached) {
            if (i + 1 >= arguments.size())
                return usageError(QStringLiteral("Missing value after '%1'.").arg(argument));
            qtArguments << arguments[++i];
        }
    }

    // errorText is the parser's own message, for example for an unknown option.
    if (!parser.parse(ours))
        return usageError(parser.errorText());
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        // The usage line names the program by the name it was started with.
        const qsizetype eol = text.indexOf(QLatin1Char('\n'));
        // eol is the position of the first newline, so only the text before it is swapped and the
        // newline stays.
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
    // Every positional argument counts, including names after "--".
    if (files.size() > 1)
        return usageError(QStringLiteral("only one file can be shown at a time."));
    // With no file, the result asks to run with empty file fields and only Qt's arguments.
    if (files.isEmpty())
        return {CommandLine::Action::Run, {}, {}, {}, qtArguments};
    const QString& file = files.constFirst();
    // An empty argument ("") would resolve to currentDir itself.
    if (file.isEmpty())
        return usageError(QStringLiteral("the file name is empty."));
    // A relative name is made absolute against currentDir and cleaned: "sub/../a.bin" from "/d"
    // gives "/d/a.bin". givenFile keeps the name as typed.
    return {CommandLine::Action::Run,
            QDir::cleanPath(QDir(currentDir).absoluteFilePath(file)),
            file,
            {},
            qtArguments};
}

QByteArray chooseQtPlatform(const QByteArray& qtQpaPlatform, const QByteArray& waylandDisplay,
                            const QByteArray& display) {
    // A set QT_QPA_PLATFORM wins. Without WAYLAND_DISPLAY there is no Wayland session to decide
    // about. In both cases Qt's choice stands.
    if (!qtQpaPlatform.isEmpty() || waylandDisplay.isEmpty())
        return {};
    // Wayland with DISPLAY set as well gives "xcb"; Wayland alone gives "wayland".
    return display.isEmpty() ? QByteArrayLiteral("wayland") : QByteArrayLiteral("xcb");
}

} // namespace app
