// The command line: any argument list gives a file to show, the help, the
// version or a usage error, exactly as a plain model of `tarvo [QT-OPTIONS]
// [-h|--help] [-v|--version] [--] [FILE]` says; an option is never taken for
// a file, nor a file for an option, and Qt's own options (with their values)
// go to Qt in their order. A refused argument is shown with its control
// characters escaped.
#include "app/commandline.h"
#include "fuzz/check.h"

#include <QDir>
#include <cstddef>
#include <cstdint>

namespace {

struct Model {
    bool error = false, help = false, version = false;
    QStringList files;
    QStringList qt;
};

// Every Qt program's own options, as Qt reads them: one dash or two, and for
// those with a value, the value in the next argument or after "=".
const QStringList kQtWithValue{
    "platform",    "platformpluginpath", "platformtheme", "plugin",     "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "style",         "stylesheet", "session",
    "display",     "geometry",           "title",         "name",       "icon"};
const QStringList kQtFlags{"reverse", "widgetcount", "nograb", "dograb", "sync"};

Model model(const QStringList& arguments) {
    Model m;
    bool optionsEnd = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (!optionsEnd && a.startsWith(u'-') && a != u"-" && a != u"--") {
            const QString name = a.mid(a.startsWith(u"--") ? 2 : 1);
            const QString bare = name.section(u'=', 0, 0);
            if (kQtWithValue.contains(bare)) {
                m.qt << a;
                if (bare == name) {
                    if (i + 1 >= arguments.size()) {
                        m.error = true;
                        return m;
                    }
                    m.qt << arguments[++i];
                }
                continue;
            }
            if (kQtFlags.contains(name)) {
                m.qt << a;
                continue;
            }
        }
        if (optionsEnd || a == u"-" || !a.startsWith(u'-')) {
            m.files << a;
        } else if (a == u"--") {
            optionsEnd = true;
        } else {
            // One dash or two: a word is one option ("-hv" is no "-h -v"), as
            // Qt programs read their options; either name may follow.
            const QString name = a.mid(a.startsWith(u"--") ? 2 : 1);
            if (name == u"help" || name == u"h")
                m.help = true;
            else if (name == u"version" || name == u"v")
                m.version = true;
            else
                m.error = true;
        }
    }
    return m;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Arguments separated by zero bytes, as the system hands them over.
    QStringList arguments{QStringLiteral("tarvo")};
    const QByteArray all(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (size > 0)
        for (const QByteArray& a : all.split('\0'))
            arguments << QString::fromUtf8(a);
    const QString cwd = QStringLiteral("/home/user/work");
    const app::CommandLine got = app::parseCommandLine(arguments, QStringLiteral("1.01"), cwd);
    const Model want = model(arguments);

    const QString usage = QStringLiteral("Usage: tarvo [options] [file]\n"
                                         "Try 'tarvo --help' for more information.\n");
    if (want.error || (!want.help && !want.version && want.files.size() > 1) ||
        (!want.help && !want.version && want.files.size() == 1 && want.files[0].isEmpty())) {
        FUZZ_CHECK(got.action == app::CommandLine::Action::UsageError);
        FUZZ_CHECK(got.output.startsWith(u"tarvo: ") && got.output.endsWith(usage));
        FUZZ_CHECK(got.file.isEmpty());
        // The message names what was refused, and nothing in it can act on
        // the terminal: no control character, none of the C1 controls, no
        // half of a surrogate pair.
        const QString message = got.output.section(u'\n', 0, 0);
        FUZZ_CHECK(message != u"tarvo: Unknown option ''.");
        FUZZ_CHECK(QStringView(message).isValidUtf16());
        for (const QChar c : message)
            FUZZ_CHECK(c.unicode() >= 0x20 && (c.unicode() < 0x7F || c.unicode() > 0x9F));
    } else if (want.help) {
        FUZZ_CHECK(got.action == app::CommandLine::Action::Help);
        FUZZ_CHECK(got.output.startsWith(u"Usage: tarvo [options] [file]\n"));
    } else if (want.version) {
        FUZZ_CHECK(got.action == app::CommandLine::Action::Version);
        FUZZ_CHECK(got.output == u"TARVO 1.01\n");
    } else {
        FUZZ_CHECK(got.action == app::CommandLine::Action::Run);
        FUZZ_CHECK(got.output.isEmpty());
        FUZZ_CHECK(got.qtArguments == want.qt);
        if (want.files.isEmpty()) {
            FUZZ_CHECK(got.file.isEmpty());
        } else {
            FUZZ_CHECK(got.file == QDir::cleanPath(QDir(cwd).absoluteFilePath(want.files[0])));
            FUZZ_CHECK(QDir::isAbsolutePath(got.file));
        }
    }
    return 0;
}
