// The settings store: any bytes as the settings file load as colours and a
// history the program can use (slots 1 to k hold k different texts, the rest
// are empty; every field of its width); saving what was loaded and loading
// again gives the same values.
#include "core/appstate.h"
#include "fuzz/check.h"
#include "settings/settingsstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdlib>

namespace {

void checkUsable(const core::SearchHistory& history) {
    bool emptySeen = false;
    for (std::size_t i = 0; i < history.size(); ++i) {
        const core::HistoryEntry& e = history[i];
        if (e.isEmpty()) {
            emptySeen = true;
            continue;
        }
        FUZZ_CHECK(!emptySeen);
        FUZZ_CHECK(e.Mode.size() == 1 && e.Direction.size() == 2 && e.CaseFlag.size() == 1 &&
                   e.CountFlag.size() == 1);
        for (std::size_t j = 0; j < i; ++j)
            FUZZ_CHECK(history[j].SearchText != e.SearchText);
    }
}

bool sameHistory(const core::SearchHistory& a, const core::SearchHistory& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].isEmpty() != b[i].isEmpty())
            return false;
        if (!a[i].isEmpty() &&
            settings::formatHistoryValue(a[i]) != settings::formatHistoryValue(b[i]))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A folder of its own for every input: the store is read afresh, never
    // from what an earlier input left in QSettings' cache.
    static const QString root = QDir::tempPath() + QStringLiteral("/tarvo-fuzz-settings-") +
                                QString::number(QCoreApplication::applicationPid());
    static unsigned long long run = 0;
    const QString home = root + u'/' + QString::number(++run);
    QDir().mkpath(home + QStringLiteral("/vornsys"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home));
    {
        QFile file(settings::settingsFileName());
        FUZZ_CHECK(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }

    core::AppState loaded;
    QString error;
    FUZZ_CHECK(settings::LoadSettings(loaded, &error));
    checkUsable(loaded.searchHistory);
    FUZZ_CHECK(settings::SaveSettings(loaded, &error));
    core::AppState again;
    FUZZ_CHECK(settings::LoadSettings(again, &error));
    FUZZ_CHECK(again.BackgroundColor == loaded.BackgroundColor);
    FUZZ_CHECK(again.TextColor == loaded.TextColor);
    FUZZ_CHECK(sameHistory(again.searchHistory, loaded.searchHistory));

    QDir(home).removeRecursively();
    return 0;
}
