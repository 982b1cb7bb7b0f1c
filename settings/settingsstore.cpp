#include "settings/settingsstore.h"

#include "core/appstate.h"
#include "engine/text_encoding.h"
#include "platform/fileaccess.h"
#include "platform/filenames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace settings {

namespace {

// Kept as it is: stored settings files hold their values under this group.
const QString kGroup = QStringLiteral("xr");

// The value of a key as text. Values this program writes are plain strings;
// a foreign value that QSettings reads as something else (a list, a rectangle,
// a byte array) counts as missing.
QString readString(const QSettings& store, const QString& key) {
    const QVariant value = store.value(key);
    if (value.typeId() != QMetaType::QString)
        return {};
    return value.toString();
}

// Reads a colour; a missing or unusable value is replaced by the default,
// which is written and read back.
std::int32_t loadColor(QSettings& store, const QString& key, const QString& fallback) {
    if (const auto color = parseColorValue(readString(store, key)))
        return *color;
    store.setValue(key, fallback);
    if (const auto color = parseColorValue(readString(store, key)))
        return *color;
    return *parseColorValue(fallback);
}

QString describeWriteFailure(const QString& fileName) {
    const QFileInfo file(fileName);
    const QFileInfo folder(file.absolutePath());
    // The folder comes from the environment: shown in its real order.
    const QString name = platform::shownInOrder(QDir::toNativeSeparators(fileName));
    if (folder.exists() && !folder.isDir())
        return QStringLiteral("%1 cannot be written because %2 is not a folder.")
            .arg(name, platform::shownInOrder(QDir::toNativeSeparators(folder.absoluteFilePath())));
    return QStringLiteral("%1 could not be written.").arg(name);
}

} // namespace

QString settingsFileName() {
    // The user's own file only. QSettings opened by organisation and
    // application would also read the organisation's file and the
    // system-wide ones ($XDG_CONFIG_DIRS, /etc/xdg) as fallbacks; a file
    // given by name has none.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/vornsys/vornsys.ini"); // kept: where stored settings already are
}

QString storeRefusal(const QString& fileName) {
    const QString what = platform::describeIfNotRegular(fileName);
    if (what.isEmpty())
        return {};
    return QStringLiteral("The settings file \"%1\" is %2, not a regular file. It is neither read "
                          "nor written, and the default settings are used.")
        .arg(platform::shownInOrder(QDir::toNativeSeparators(fileName)), what);
}

QString historyKey(int slot) {
    return QStringLiteral("F%1").arg(slot);
}

QString encodingKey(int slot) {
    return QStringLiteral("E%1").arg(slot);
}

std::optional<std::int32_t> parseColorValue(const QString& text) {
    qsizetype i = 0;
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        i = 1;
    if (i == text.size())
        return std::nullopt;
    // Accumulate towards the negative end, which holds one more value.
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

QString formatColorValue(std::int32_t value) {
    return QString::number(value);
}

QString formatHistoryValue(const core::HistoryEntry& entry) {
    return core::fixedWidth(entry.Mode, 1) + core::fixedWidth(entry.Direction, 2) +
           core::fixedWidth(entry.CaseFlag, 1) + core::fixedWidth(entry.CountFlag, 1) +
           entry.SearchText;
}

std::optional<core::HistoryEntry> parseHistoryValue(const QString& value) {
    if (value.size() < 5 || value.startsWith(QLatin1Char('X')))
        return std::nullopt;
    return core::HistoryEntry{value.mid(0, 1), value.mid(1, 2), value.mid(3, 1), value.mid(4, 1),
                              value.mid(5)};
}

core::HistoryEntry emptyHistoryEntry() {
    return core::HistoryEntry{QStringLiteral("X"), {}, {}, {}, {}};
}

core::SearchHistory historyFromValues(const std::array<QString, 10>& values,
                                      const std::array<QString, 10>& encodings) {
    core::SearchHistory history;
    history.fill(emptyHistoryEntry());
    std::size_t filled = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        auto entry = parseHistoryValue(values[i]);
        if (!entry)
            continue;
        const bool known = std::any_of(
            history.begin(), history.begin() + static_cast<std::ptrdiff_t>(filled),
            [&](const core::HistoryEntry& e) { return e.SearchText == entry->SearchText; });
        if (known)
            continue;
        entry->encoding = encodings[i];
        history[filled++] = *entry;
    }
    return history;
}

namespace {

// The store, once its name is known to lead to a regular file or to nothing
// yet. Reading a FIFO would wait for a writer for ever, reading a device
// might never end, and a write would replace the node by a text file: such a
// name is neither read nor written, and *refusal says why.
std::unique_ptr<QSettings> openStore(QString* refusal) {
    const QString fileName = settings::settingsFileName();
    const QString reason = settings::storeRefusal(fileName);
    if (!reason.isEmpty()) {
        if (refusal)
            *refusal = reason;
        return nullptr;
    }
    return std::make_unique<QSettings>(fileName, QSettings::IniFormat);
}

} // namespace

bool LoadSettings(core::AppState& state, QString* error) {
    state.BackgroundColor = *parseColorValue(kDefaultBackground);
    state.TextColor = *parseColorValue(kDefaultText);
    state.searchHistory.fill(emptyHistoryEntry());
    const auto store = openStore(error);
    if (!store)
        return false;
    store->beginGroup(kGroup);
    state.BackgroundColor = loadColor(*store, kBackgroundKey, kDefaultBackground);
    state.TextColor = loadColor(*store, kTextKey, kDefaultText);
    std::array<QString, 10> values, encodings;
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = readString(*store, historyKey(static_cast<int>(i) + 1));
        encodings[i] = readString(*store, encodingKey(static_cast<int>(i) + 1));
    }
    state.searchHistory = historyFromValues(values, encodings);
    store->endGroup();
    // A default just written reaches the file now, not at some later save.
    store->sync();
    return true;
}

bool SaveSettings(const core::AppState& state, QString* error) {
    const auto owned = openStore(error);
    if (!owned)
        return false;
    QSettings& store = *owned;
    store.beginGroup(kGroup);
    store.setValue(kBackgroundKey, formatColorValue(state.BackgroundColor));
    store.setValue(kTextKey, formatColorValue(state.TextColor));
    for (std::size_t i = 0; i < state.searchHistory.size(); ++i) {
        const core::HistoryEntry& entry = state.searchHistory[i];
        if (entry.isEmpty())
            continue;
        const int slot = static_cast<int>(i) + 1;
        store.setValue(historyKey(slot), formatHistoryValue(entry));
        // A store without encodings stays so while every entry is Windows-1252.
        const auto encoding = engine::encodingFromName(entry.encoding);
        if (encoding || store.contains(encodingKey(slot)))
            store.setValue(encodingKey(slot), engine::encodingName(encoding.value_or(
                                                  engine::TextEncoding::Windows1252)));
    }
    store.endGroup();
    // QSettings writes under a lock file into a temporary file that then
    // replaces the old one, so a concurrent save or a crash never leaves a
    // half-written file. Its status keeps only the first problem it met (a
    // damaged file read at the start hides a failed write), so the file's
    // writability is checked as well.
    // The file is written anew, which would give it the default mode and the
    // saver as owner: it keeps the ones it had.
    const QByteArray name = QFile::encodeName(store.fileName());
    struct stat before {};
    const bool existed = ::stat(name.constData(), &before) == 0 && S_ISREG(before.st_mode);
    store.sync();
    struct stat after {};
    if (existed && ::stat(name.constData(), &after) == 0 && S_ISREG(after.st_mode)) {
        if ((after.st_uid != before.st_uid || after.st_gid != before.st_gid) &&
            ::chown(name.constData(), before.st_uid, before.st_gid) != 0) {
            // Only root can give a file away; the mode is still put back.
        }
        if ((after.st_mode & 07777) != (before.st_mode & 07777))
            (void)::chmod(name.constData(), before.st_mode & 07777);
    }
    if (store.status() == QSettings::AccessError || !store.isWritable()) {
        if (error)
            *error = describeWriteFailure(store.fileName());
        return false;
    }
    return true;
}

} // namespace settings
