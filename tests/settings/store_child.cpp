// A second process for the store tests: it saves as a concurrent copy of the
// program would, or loads the store afresh and prints what it read.
//   store_child save TAG COUNT   saves writerState(TAG) COUNT times
//   store_child dump             loads and prints dumpState()
//   store_child session          loads, saves what it loaded, prints dumpState();
//                                a refused load or save is told on stderr
//   store_child marks PATH SIZE  prints the marks kept for the file at PATH
#include "settings/bookmarkstore.h"
#include "tests/settings/store_samples.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args[1] == QLatin1String("save")) {
        const core::AppState state = store_samples::writerState(args[2]);
        const int count = args[3].toInt();
        for (int i = 0; i < count; ++i) {
            QString error;
            if (!settings::SaveSettings(state, &error)) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            }
        }
        return 0;
    }
    if (args.size() == 2 &&
        (args[1] == QLatin1String("dump") || args[1] == QLatin1String("session"))) {
        core::AppState state;
        QString error;
        if (!settings::LoadSettings(state, &error))
            std::fprintf(stderr, "load: %s\n", qPrintable(error));
        // A whole session: what was loaded is saved again, as at the close.
        if (args[1] == QLatin1String("session") && !settings::SaveSettings(state, &error))
            std::fprintf(stderr, "save: %s\n", qPrintable(error));
        const QByteArray out = store_samples::dumpState(state).toUtf8();
        std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), stdout);
        return 0;
    }
    if (args.size() == 4 && args[1] == QLatin1String("marks")) {
        const auto file = settings::identifyFile(args[2], args[3].toLongLong());
        if (!file)
            return 1;
        std::printf("%s\n", qPrintable(settings::LoadBookmarks(*file).toText()));
        return 0;
    }
    std::fprintf(stderr, "usage: store_child save TAG COUNT | dump | session | marks PATH SIZE\n");
    return 2;
}
