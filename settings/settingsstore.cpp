#include "settings/settingsstore.h"

#include "core/appstate.h"
#include "engine/text_encoding.h"
#include "platform/fileaccess.h"
#include "platform/filenames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

namespace settings {

namespace {

// Kept as it is: stored settings files hold their values under this group.
const QString kGroup = QStringLiteral("xr");

// The value of a key as text. Values this program writes are plain strings;
// a foreign value that QSettings reads as something else (a list, a rectangle,
// a byte array) counts as missing.
QString readString(const QSettings& store, const QString& key) {
    const QVariant value = store.value(key);
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    // A typed value ("@Variant(...)") of these types is printed by QSettings,
    // at the next save of any key, as its text: it reads as that text now, so
    // a save does not change what the store gives.
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::QKeySequence:
        return value.toString();
    default:
        return {};
    }
}

// Values to write, each under its key in group "xr"; a null value removes its key.
using Changes = std::vector<std::pair<QString, QString>>;

// Reads a colour; a missing or unusable value is replaced by the default,
// which joins the changes to write.
std::int32_t loadColor(const QSettings& store, const QString& key, const QString& fallback,
                       Changes& changes) {
    if (const auto color = parseColorValue(readString(store, key)))
        return *color;
    changes.emplace_back(key, fallback);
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

core::NumberStyle parseNumberStyle(const QString& value) {
    return value == kHexOffsetsValue ? core::NumberStyle::HexOffsets
                                     : core::NumberStyle::ByteNumbers;
}

QString formatNumberStyle(core::NumberStyle style) {
    return style == core::NumberStyle::HexOffsets ? kHexOffsetsValue : kByteNumbersValue;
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

std::optional<std::pair<int, int>> parseWindowSize(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return std::nullopt;
    int numbers[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const QString& part = parts[i];
        // Digits only: no sign, blank or other form that toInt would take.
        if (part.isEmpty() || part.size() > 6 ||
            !std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return std::nullopt;
        numbers[i] = part.toInt();
        if (numbers[i] < 1 || numbers[i] > 100000)
            return std::nullopt;
    }
    return std::pair{numbers[0], numbers[1]};
}

QString formatWindowSize(int width, int height) {
    return QString::number(width) + QLatin1Char('x') + QString::number(height);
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
        // A value's entry keeps its type and byte order where a text's keeps
        // its encoding. Windows-1252 is held as no encoding, whether named or missing.
        if (entry->Mode == QLatin1String("V"))
            entry->valueForm = encodings[i];
        else if (encodings[i] != engine::encodingName(engine::TextEncoding::Windows1252))
            entry->encoding = encodings[i];
        history[filled++] = *entry;
    }
    return history;
}

namespace {

// The store's file name, once it is known to lead to a regular file or to
// nothing yet. Reading a FIFO would wait for a writer for ever, reading a
// device might never end, and a write would replace the node by a text file:
// such a name is neither read nor written, and *refusal says why.
std::optional<QString> storeFile(QString* refusal) {
    const QString fileName = settings::settingsFileName();
    const QString reason = settings::storeRefusal(fileName);
    if (!reason.isEmpty()) {
        if (refusal)
            *refusal = reason;
        return std::nullopt;
    }
    return fileName;
}

// The whole text of the store; empty when there is no file yet, nothing when
// it cannot be read.
std::optional<QByteArray> readStoreText(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return file.exists() ? std::nullopt : std::optional<QByteArray>(QByteArray());
    return file.readAll();
}

// QSettings reading and printing a private copy of the store's text.
// QSettings keeps each file it has read in a cache that it trusts while the
// size and the modification time (to the millisecond) stay the same, so the
// store's own name, rewritten twice within a millisecond by this or another
// copy of the program, could read as it was before; a copy under a new name
// is always read afresh. The store itself is written only by writeStore.
class ScratchStore {
  public:
    explicit ScratchStore(const QByteArray& text) {
        if (!folder_.isValid())
            return;
        QFile file(folder_.filePath(QStringLiteral("store.ini")));
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return;
        file.close();
        settings_ = std::make_unique<QSettings>(file.fileName(), QSettings::IniFormat);
        // QSettings parses the sections of an INI file as it needs them and
        // looks a key up in the section whose name sorts last before it: a
        // section such as "[xr/A]" sorts between "xr" and "xr/F1" and hid
        // every key of "[xr]" until something parsed all sections. Listing
        // the keys does.
        (void)settings_->allKeys();
    }

    // Nothing when no private copy could be made.
    [[nodiscard]] QSettings* settings() const { return settings_.get(); }

    // The text QSettings prints for the values it holds now.
    [[nodiscard]] std::optional<QByteArray> printed() const {
        settings_->sync();
        if (settings_->status() == QSettings::AccessError)
            return std::nullopt;
        return readStoreText(settings_->fileName());
    }

  private:
    QTemporaryDir folder_;
    std::unique_ptr<QSettings> settings_;
};

bool isLoneSurrogate(const QString& text, qsizetype i) {
    const QChar c = text[i];
    if (c.isHighSurrogate())
        return i + 1 == text.size() || !text[i + 1].isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text[i - 1].isHighSurrogate();
    return false;
}

bool holdsLoneSurrogate(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isLoneSurrogate(text, i))
            return true;
    return false;
}

bool isHexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A text value in the form QSettings writes to an INI file, except that a
// lone surrogate, which QSettings leaves out, is written as a \x escape like
// the control characters. A hex digit right after such an escape is escaped
// too, since the escape would take it in. QSettings reads the result back as
// the same text.
QByteArray iniValue(const QString& value) {
    // A leading "@" marks a typed value ("@ByteArray(...)"): a text's own is doubled.
    const QString text = value.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + value : value;
    QByteArray out;
    bool quoted = false;
    bool escapeHexDigit = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u';' || c == u',' || c == u'=')
            quoted = true;
        const bool hexAfterEscape = escapeHexDigit && isHexDigit(c);
        escapeHexDigit = false;
        static constexpr std::pair<char16_t, char> kNamed[] = {
            {u'\a', 'a'}, {u'\b', 'b'}, {u'\f', 'f'}, {u'\n', 'n'},  {u'\r', 'r'},
            {u'\t', 't'}, {u'\v', 'v'}, {u'"', '"'},  {u'\\', '\\'},
        };
        const auto named = std::find_if(std::begin(kNamed), std::end(kNamed),
                                        [c](const auto& n) { return n.first == c; });
        if (hexAfterEscape || c == 0 || (c < 0x20 && named == std::end(kNamed)) ||
            isLoneSurrogate(text, i)) {
            out += c == 0 ? QByteArray("\\0") : "\\x" + QByteArray::number(c, 16);
            escapeHexDigit = true;
        } else if (named != std::end(kNamed)) {
            out += '\\';
            out += named->second;
        } else if (QChar::isHighSurrogate(c)) {
            out += text.mid(i, 2).toUtf8();
            ++i;
        } else {
            out += QString(QChar(c)).toUtf8();
        }
    }
    if (quoted || out.startsWith(' ') || out.endsWith(' '))
        out = '"' + out + '"';
    return out;
}

// QSettings' text with the given keys of group "xr" written by iniValue.
// QSettings prints a group as a line "[xr]" followed by one "key=value" line
// per key, and a key of ASCII letters and digits as it is.
QByteArray withExactValues(const QByteArray& text, const Changes& values) {
    if (values.empty())
        return text;
    QList<QByteArray> lines = text.split('\n');
    bool inGroup = false;
    for (QByteArray& line : lines) {
        if (line.startsWith('[')) {
            inGroup = line == '[' + kGroup.toLatin1() + ']';
            continue;
        }
        for (const auto& [key, value] : values) {
            const QByteArray start = key.toLatin1() + '=';
            if (inGroup && line.startsWith(start))
                line = start + iniValue(value);
        }
    }
    return lines.join('\n');
}

bool isPlainKey(const QString& key) {
    return !key.isEmpty() && std::all_of(key.begin(), key.end(), [](QChar c) {
        return c.unicode() < 0x80 && c.isLetterOrNumber();
    });
}

// The store's text as QSettings prints it with these changes made in group
// "xr" (a null value removes its key), the values that hold lone surrogates
// written exactly; nothing when no private copy could be made. With no
// changes, the text is printed all the same.
std::optional<QByteArray> printedWith(const QByteArray& current, const Changes& changes) {
    const ScratchStore scratch(current);
    QSettings* store = scratch.settings();
    if (!store)
        return std::nullopt;
    store->beginGroup(kGroup);
    for (const auto& [key, value] : changes) {
        if (value.isNull())
            store->remove(key);
        else
            store->setValue(key, value);
    }
    // QSettings prints its file only when something changed: with no
    // changes, a key of its own is set, and its line taken out again below.
    const QString printingKey = QStringLiteral("PrintedAnew");
    if (changes.empty())
        store->setValue(printingKey, 0);
    // Values that QSettings would print without their lone surrogates (only
    // a file edited by hand holds them), changed or not.
    Changes exact;
    for (const QString& key : store->childKeys()) {
        const QString value = readString(*store, key);
        if (isPlainKey(key) && holdsLoneSurrogate(value))
            exact.emplace_back(key, value);
    }
    store->endGroup();
    const std::optional<QByteArray> printed = scratch.printed();
    if (!printed)
        return std::nullopt;
    QByteArray text = withExactValues(*printed, exact);
    if (changes.empty())
        text.replace(QByteArray("\n") + printingKey.toLatin1() + "=0\n", "\n");
    return text;
}

// Writes the values into group "xr" of the store as one change (a null
// value removes its key). Another copy
// of the program saving at the same time waits for QSettings' own lock file,
// which QSettings takes for a save as well; under it the file is read again,
// the values are merged into what it holds, and the result replaces it at
// once (QSaveFile), so a reader sees every value of one save or none, never
// an entry from one save beside an encoding from another.
// The file is written anew, which would give it the default mode and the
// saver as owner: it keeps the ones it had.
bool writeStore(const QString& fileName, const Changes& changes) {
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
        return false;
    QLockFile lock(fileName + QStringLiteral(".lock"));
    if (!lock.lock())
        return false;
    const std::optional<QByteArray> current = readStoreText(fileName);
    if (!current)
        return false;
    const std::optional<QByteArray> printed = printedWith(*current, changes);
    if (!printed)
        return false;
    const QByteArray& text = *printed;

    const QByteArray name = QFile::encodeName(fileName);
    struct stat before {};
    const bool existed = ::stat(name.constData(), &before) == 0 && S_ISREG(before.st_mode);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return false;
    struct stat after {};
    if (existed && ::stat(name.constData(), &after) == 0 && S_ISREG(after.st_mode)) {
        if ((after.st_uid != before.st_uid || after.st_gid != before.st_gid) &&
            ::chown(name.constData(), before.st_uid, before.st_gid) != 0) {
            // Only root can give a file away; the mode is still put back.
        }
        if ((after.st_mode & 07777) != (before.st_mode & 07777))
            (void)::chmod(name.constData(), before.st_mode & 07777);
    }
    return true;
}

// The store's text as a save would leave it. QSettings reads a few
// irregular files otherwise than it prints them (the keys of a section
// written "[/xr]" are not found in "xr" until printed there): what is loaded
// is what it prints, so that a save gives back what was loaded.
QByteArray loadableText(const QString& fileName) {
    const QByteArray text = readStoreText(fileName).value_or(QByteArray());
    return printedWith(text, {}).value_or(text);
}

} // namespace

std::optional<QString> readStoreValue(const QString& key, QString* error) {
    const std::optional<QString> fileName = storeFile(error);
    if (!fileName)
        return std::nullopt;
    const ScratchStore scratch(loadableText(*fileName));
    QSettings* store = scratch.settings();
    if (!store)
        return QString();
    store->beginGroup(kGroup);
    return readString(*store, key);
}

bool writeStoreValue(const QString& key, const QString& value, QString* error) {
    const std::optional<QString> fileName = storeFile(error);
    if (!fileName)
        return false;
    if (!writeStore(*fileName, {{key, value}})) {
        if (error)
            *error = describeWriteFailure(*fileName);
        return false;
    }
    return true;
}

bool LoadSettings(core::AppState& state, QString* error) {
    state.BackgroundColor = *parseColorValue(kDefaultBackground);
    state.TextColor = *parseColorValue(kDefaultText);
    state.WindowWidth = 0;
    state.WindowHeight = 0;
    state.searchHistory.fill(emptyHistoryEntry());
    state.numberStyle = core::NumberStyle::ByteNumbers;
    const std::optional<QString> fileName = storeFile(error);
    if (!fileName)
        return false;
    // An unreadable file reads as an empty one; writing the defaults then fails.
    const ScratchStore scratch(loadableText(*fileName));
    Changes defaults;
    if (QSettings* store = scratch.settings()) {
        store->beginGroup(kGroup);
        state.BackgroundColor = loadColor(*store, kBackgroundKey, kDefaultBackground, defaults);
        state.TextColor = loadColor(*store, kTextKey, kDefaultText, defaults);
        // No default is written for the size: the window keeps its designed size.
        if (const auto size = parseWindowSize(readString(*store, kWindowSizeKey)))
            std::tie(state.WindowWidth, state.WindowHeight) = *size;
        std::array<QString, 10> values, encodings;
        for (std::size_t i = 0; i < values.size(); ++i) {
            values[i] = readString(*store, historyKey(static_cast<int>(i) + 1));
            encodings[i] = readString(*store, encodingKey(static_cast<int>(i) + 1));
        }
        state.searchHistory = historyFromValues(values, encodings);
        state.numberStyle = parseNumberStyle(readString(*store, kNumbersKey));
    } else {
        defaults = {{kBackgroundKey, kDefaultBackground}, {kTextKey, kDefaultText}};
    }
    // A default just taken reaches the file now, not at some later save.
    if (!defaults.empty())
        (void)writeStore(*fileName, defaults);
    return true;
}

bool SaveSettings(const core::AppState& state, QString* error) {
    const std::optional<QString> fileName = storeFile(error);
    if (!fileName)
        return false;
    Changes changes{{kBackgroundKey, formatColorValue(state.BackgroundColor)},
                    {kTextKey, formatColorValue(state.TextColor)},
                    // Byte numbers are what a file without the key means: the key goes.
                    {kNumbersKey, state.numberStyle == core::NumberStyle::ByteNumbers
                                      ? QString()
                                      : formatNumberStyle(state.numberStyle)}};
    if (state.WindowWidth > 0 && state.WindowHeight > 0)
        changes.emplace_back(kWindowSizeKey,
                             formatWindowSize(state.WindowWidth, state.WindowHeight));
    for (std::size_t i = 0; i < state.searchHistory.size(); ++i) {
        const core::HistoryEntry& entry = state.searchHistory[i];
        if (entry.isEmpty())
            continue;
        // An entry and its encoding always go together, the encoding by its
        // name even for Windows-1252 (a name this and earlier versions read
        // as no encoding given), so that no save leaves the encoding that
        // another save wrote beside its own entry.
        const int slot = static_cast<int>(i) + 1;
        changes.emplace_back(historyKey(slot), formatHistoryValue(entry));
        changes.emplace_back(
            encodingKey(slot),
            entry.Mode == QLatin1String("V")
                ? entry.valueForm
                : engine::encodingName(engine::encodingFromName(entry.encoding)
                                           .value_or(engine::TextEncoding::Windows1252)));
    }
    if (!writeStore(*fileName, changes)) {
        if (error)
            *error = describeWriteFailure(*fileName);
        return false;
    }
    return true;
}

} // namespace settings
