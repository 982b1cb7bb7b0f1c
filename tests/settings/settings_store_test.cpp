// The settings store: value forms, load and save through the real INI file,
// damaged and unwritable stores, and two copies of the program saving at once.
#include "core/appstate.h"
#include "engine/bytechars.h"
#include "platform/colorchooser.h"
#include "settings/bookmarkstore.h"
#include "settings/settingsstore.h"
#include "tests/fixtures.h"
#include "tests/settings/store_samples.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

using namespace settings;

namespace {

core::HistoryEntry entry(const char* mode, const char* direction, const char* caseFlag,
                         const char* countFlag, const QString& text) {
    return core::HistoryEntry{QString::fromLatin1(mode), QString::fromLatin1(direction),
                              QString::fromLatin1(caseFlag), QString::fromLatin1(countFlag), text};
}

bool sameEntry(const core::HistoryEntry& a, const core::HistoryEntry& b) {
    return a.Mode == b.Mode && a.Direction == b.Direction && a.CaseFlag == b.CaseFlag &&
           a.CountFlag == b.CountFlag && a.SearchText == b.SearchText;
}

} // namespace

TEST(ColorValue, ParsesDecimalIntegersThatFitThirtyTwoBits) {
    const struct {
        const char* text;
        std::optional<std::int32_t> expected;
    } cases[] = {
        {"0", 0},
        {"12632256", 12632256},
        {"255", 255},
        {"-1", -1},
        {"2147483647", std::numeric_limits<std::int32_t>::max()},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"007", 7},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"+1", std::nullopt},
        {"12a", std::nullopt},
        {"0x10", std::nullopt},
        {"1.5", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseColorValue(QString::fromLatin1(c.text)), c.expected) << c.text;
    // Digits of other scripts are not decimal digits here.
    EXPECT_EQ(parseColorValue(QStringLiteral("\u0663")), std::nullopt);
    EXPECT_EQ(formatColorValue(std::numeric_limits<std::int32_t>::min()),
              QStringLiteral("-2147483648"));
    EXPECT_EQ(formatColorValue(12632256), QStringLiteral("12632256"));
}

TEST(HistoryValue, FormatsFixedFieldsThenText) {
    const struct {
        core::HistoryEntry entry;
        QString value;
    } cases[] = {
        {entry("A", "CD", "Y", "N", QStringLiteral("Total: ")), QStringLiteral("ACDYNTotal: ")},
        {entry("H", "BU", "N", "N", QStringLiteral("0D0A")), QStringLiteral("HBUNN0D0A")},
        {entry("A", "TD", "N", "Y", QString()), QStringLiteral("ATDNY")},
        // Fixed-width fields are cut or filled with blanks on the right.
        {entry("AH", "T", "", "YES", QStringLiteral(" x ")), QStringLiteral("AT  Y x ")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatHistoryValue(c.entry), c.value);
        const auto back = parseHistoryValue(c.value);
        ASSERT_TRUE(back.has_value()) << c.value.toStdString();
        EXPECT_EQ(formatHistoryValue(*back), c.value);
    }
    const auto five = parseHistoryValue(QStringLiteral("HBUNN"));
    ASSERT_TRUE(five.has_value());
    EXPECT_TRUE(sameEntry(*five, entry("H", "BU", "N", "N", QString())));
}

TEST(HistoryValue, ShortOrXValuesAreEmptySlots) {
    for (const char* value : {"", "A", "ACDY", "X", "XTDNNtext", "X    "})
        EXPECT_FALSE(parseHistoryValue(QString::fromLatin1(value)).has_value()) << value;
}

TEST(HistoryValue, LoadedSlotsCloseGapsAndDropRepeatedTexts) {
    std::array<QString, 10> values;
    values[1] = QStringLiteral("ATDNNsecond");
    values[3] = QStringLiteral("HBUNN0D0A");
    values[4] = QStringLiteral("XTDNNgone");
    values[5] = QStringLiteral("ACUYYsecond"); // the same text as slot 2: left out
    values[7] = QStringLiteral("ACDYN");
    const core::SearchHistory history = historyFromValues(values);
    EXPECT_TRUE(sameEntry(history[0], entry("A", "TD", "N", "N", QStringLiteral("second"))));
    EXPECT_TRUE(sameEntry(history[1], entry("H", "BU", "N", "N", QStringLiteral("0D0A"))));
    EXPECT_TRUE(sameEntry(history[2], entry("A", "CD", "Y", "N", QString())));
    for (std::size_t i = 3; i < history.size(); ++i)
        EXPECT_TRUE(sameEntry(history[i], emptyHistoryEntry())) << i;
}

// Each test gets its own settings folder through XDG_CONFIG_HOME, in this
// process and in its child processes.
class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
        ASSERT_EQ(settingsFileName(), iniPath());
    }

    static void load(core::AppState& state) {
        QString error;
        ASSERT_TRUE(settings::LoadSettings(state, &error)) << error.toStdString();
    }

    QString iniPath() const { return dir.path() + QStringLiteral("/vornsys/vornsys.ini"); }

    void writeFile(const QByteArray& content) {
        ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/vornsys")));
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(content), content.size());
    }

    // The keys and values of group "xr" as the file holds them.
    QMap<QString, QString> stored() const {
        QSettings file(iniPath(), QSettings::IniFormat);
        file.beginGroup(QStringLiteral("xr"));
        QMap<QString, QString> values;
        for (const QString& key : file.childKeys())
            values[key] = file.value(key).toString();
        return values;
    }

    // Starts the child program with this test's settings folder.
    void startChild(QProcess& child, const QStringList& args) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
        child.setProcessEnvironment(env);
        child.start(QStringLiteral(TARVO_STORE_CHILD), args);
    }

    // Runs the child program to its end and gives what it printed.
    QByteArray runChild(const QStringList& args) {
        QProcess child;
        startChild(child, args);
        EXPECT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        return child.readAllStandardOutput();
    }

    QTemporaryDir dir;
};

TEST_F(StoreTest, FirstStartWritesTheColourDefaultsAndNoHistory) {
    core::AppState state;
    load(state);
    EXPECT_EQ(state.BackgroundColor, 12632256);
    EXPECT_EQ(state.TextColor, 0);
    for (const core::HistoryEntry& e : state.searchHistory)
        EXPECT_TRUE(sameEntry(e, emptyHistoryEntry()));
    const QMap<QString, QString> expected{{QStringLiteral("Backround"), QStringLiteral("12632256")},
                                          {QStringLiteral("Text"), QStringLiteral("0")}};
    EXPECT_EQ(stored(), expected);

    // A save with the empty history writes the colours again and no "F" key.
    QFile::remove(iniPath());
    QString error;
    ASSERT_TRUE(settings::SaveSettings(state, &error)) << error.toStdString();
    EXPECT_EQ(stored(), expected);
}

TEST_F(StoreTest, UnusableColourIsReplacedByItsDefault) {
    const struct {
        const char* stored;
        std::int32_t loaded;
        const char* afterLoad;
    } cases[] = {
        {"255", 255, "255"},    {"-1", -1, "-1"},   {"", 0, "0"},     {"red", 0, "0"},
        {"4294967295", 0, "0"}, {"\" 7\"", 0, "0"}, {"1, 2", 0, "0"}, // read by QSettings as a list
    };
    for (const auto& c : cases) {
        writeFile(QByteArray("[xr]\nBackround=12632256\nText=") + c.stored + "\n");
        core::AppState state;
        load(state);
        EXPECT_EQ(state.TextColor, c.loaded) << c.stored;
        EXPECT_EQ(stored().value(QStringLiteral("Text")), QString::fromLatin1(c.afterLoad))
            << c.stored;
    }
    // Red is the low byte.
    EXPECT_EQ(platform::colorFromRgbValue(255), QColor(255, 0, 0));
}

TEST_F(StoreTest, TwelveSearchesKeepTheLastTen) {
    core::AppState state;
    load(state);
    // Recorded the way the history does: each new text enters at slot 1.
    for (int n = 1; n <= 12; ++n) {
        std::move_backward(state.searchHistory.begin(), state.searchHistory.end() - 1,
                           state.searchHistory.end());
        state.searchHistory[0] = entry("A", "TD", "N", "N", QStringLiteral("text %1").arg(n));
    }
    QString error;
    ASSERT_TRUE(settings::SaveSettings(state, &error)) << error.toStdString();
    const auto values = stored();
    EXPECT_EQ(values.size(), 22);
    for (int slot = 1; slot <= 10; ++slot) {
        EXPECT_EQ(values.value(historyKey(slot)), QStringLiteral("ATDNNtext %1").arg(13 - slot));
        EXPECT_EQ(values.value(encodingKey(slot)), QStringLiteral("Windows-1252"));
    }
    for (const QString& value : values) {
        EXPECT_NE(value, QStringLiteral("ATDNNtext 1"));
        EXPECT_NE(value, QStringLiteral("ATDNNtext 2"));
    }
}

TEST_F(StoreTest, StoredGapsCloseAtLoadAndNoKeyIsRemoved) {
    writeFile("[xr]\nBackround=1\nText=2\nF1=HBUNN\nF3=ACDYNthird\nF4=ATDNNfourth\n");
    core::AppState state;
    load(state);
    EXPECT_TRUE(sameEntry(state.searchHistory[0], entry("H", "BU", "N", "N", QString())));
    EXPECT_TRUE(
        sameEntry(state.searchHistory[1], entry("A", "CD", "Y", "N", QStringLiteral("third"))));
    EXPECT_TRUE(
        sameEntry(state.searchHistory[2], entry("A", "TD", "N", "N", QStringLiteral("fourth"))));
    EXPECT_TRUE(state.searchHistory[3].isEmpty());

    QString error;
    ASSERT_TRUE(settings::SaveSettings(state, &error)) << error.toStdString();
    const QMap<QString, QString> expected{{QStringLiteral("Backround"), QStringLiteral("1")},
                                          {QStringLiteral("Text"), QStringLiteral("2")},
                                          {QStringLiteral("F1"), QStringLiteral("HBUNN")},
                                          {QStringLiteral("F2"), QStringLiteral("ACDYNthird")},
                                          {QStringLiteral("F3"), QStringLiteral("ATDNNfourth")},
                                          {QStringLiteral("F4"), QStringLiteral("ATDNNfourth")},
                                          {QStringLiteral("E1"), QStringLiteral("Windows-1252")},
                                          {QStringLiteral("E2"), QStringLiteral("Windows-1252")},
                                          {QStringLiteral("E3"), QStringLiteral("Windows-1252")}};
    EXPECT_EQ(stored(), expected);

    // The old "F4" is still there, but its text is already listed.
    core::AppState again;
    load(again);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(sameEntry(again.searchHistory[i], state.searchHistory[i])) << i;
    EXPECT_TRUE(again.searchHistory[3].isEmpty());
}

TEST_F(StoreTest, ValuesRoundTripThroughTheFileIntoAFreshProcess) {
    QByteArray allBytes;
    QString byteThenHexDigit;
    for (int code = 0; code < 256; ++code) {
        allBytes.append(static_cast<char>(code));
        byteThenHexDigit +=
            engine::byteChar(static_cast<std::uint8_t>(code)) + QStringLiteral("1F ");
    }
    const QString texts[10] = {
        engine::bytesToText(allBytes),
        QStringLiteral("  blanks at both ends  "),
        QStringLiteral(" "),
        QStringLiteral("a=b;c[xr]d\\e\"f'g#h%zz%41"),
        QStringLiteral("@Variant(\\0\\0) @@"),
        QStringLiteral("a, b, c"),
        byteThenHexDigit,
        QStringLiteral("\\x41\\n\\t\t"),
        QStringLiteral("[General]\nF1=injected\r\n"),
        QStringLiteral("\uFEFF\u00E9\u263A\u2302 \U0001F600"),
    };
    const char* directions[4] = {"TD", "BU", "CD", "CU"};
    core::AppState state;
    state.BackgroundColor = std::numeric_limits<std::int32_t>::min();
    state.TextColor = std::numeric_limits<std::int32_t>::max();
    for (std::size_t i = 0; i < 10; ++i)
        state.searchHistory[i] = entry(i % 2 ? "H" : "A", directions[i % 4], i % 3 ? "Y" : "N",
                                       i % 5 ? "N" : "Y", texts[i]);
    QString error;
    ASSERT_TRUE(settings::SaveSettings(state, &error)) << error.toStdString();
    ASSERT_TRUE(QFile::exists(iniPath()));

    const QString loaded = QString::fromUtf8(runChild({QStringLiteral("dump")}));
    EXPECT_EQ(loaded.toStdString(), store_samples::dumpState(state).toStdString());
}

TEST_F(StoreTest, DamagedOrForeignFileNeverStopsLoadOrSave) {
    QByteArray noise(4096, '\0');
    QRandomGenerator random(20240613);
    for (char& c : noise)
        c = static_cast<char>(random.bounded(256));
    const QByteArray contents[] = {
        noise,
        "[xr\nBackround=255\nF1=ATDNNx\n",
        "\xff\xfe[xr]\nText=\xc3\x28\nF1=ATDNN\xc3\n",
        "[xr]\nBackround=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x1)\nText=1, 2\nF1=@ByteArray(ACDYNx)\n"
        "F2=a,b,c,d,e,f\nF3=@Rect(1 2 3 4)\nF4=@Variant(garbage\n",
        "[xr]\nF%zz=1\n%ZZ=2\nBackround=99999999999999999999\n\\=\n",
        "Backround=1\n[xr]]\n[]\n[xr]\nText\n=\n==\nF1=\"unterminated\nF2=\\\n",
        "[xr]\nF1=A" + QByteArray(2 * 1024 * 1024, 'z') + "\n",
    };
    const core::AppState written = store_samples::writerState(QStringLiteral("S"));
    int index = 0;
    for (const QByteArray& content : contents) {
        SCOPED_TRACE(index++);
        writeFile(content);
        core::AppState state;
        load(state);
        // Whatever was read, a save replaces it with values that load whole.
        QString error;
        ASSERT_TRUE(settings::SaveSettings(written, &error)) << error.toStdString();
        const QString loaded = QString::fromUtf8(runChild({QStringLiteral("dump")}));
        EXPECT_EQ(loaded.toStdString(), store_samples::dumpState(written).toStdString());
    }
}

namespace {

// A value in QSettings' typed form, "@Variant(...)" with every byte escaped.
QByteArray typedValue(const QVariant& value) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_0);
    stream << value;
    QByteArray text = "@Variant(";
    for (const char c : bytes)
        text += "\\x" + QByteArray::number(static_cast<unsigned char>(c), 16);
    return text + ')';
}

} // namespace

TEST_F(StoreTest, TypedValuesReadAsTheTextASaveTurnsThemInto) {
    // QSettings prints a typed number or truth value as plain text whenever
    // it writes the file: what loads must not change across a save.
    writeFile("[xr]\nBackround=" + typedValue(5) + "\nF1=ATDNNfirst\nF2=" + typedValue(false) +
              "\nF3=" + typedValue(123456.7) + "\n");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        core::AppState state;
        load(state);
        EXPECT_EQ(state.BackgroundColor, 5);
        EXPECT_TRUE(
            sameEntry(state.searchHistory[0], entry("A", "TD", "N", "N", QStringLiteral("first"))));
        EXPECT_TRUE(sameEntry(state.searchHistory[1], entry("f", "al", "s", "e", QString())));
        EXPECT_TRUE(
            sameEntry(state.searchHistory[2], entry("1", "23", "4", "5", QStringLiteral("6.7"))));
        EXPECT_TRUE(state.searchHistory[3].isEmpty());
        QString error;
        ASSERT_TRUE(settings::SaveSettings(state, &error)) << error.toStdString();
    }
}

TEST_F(StoreTest, AnIrregularFileLoadsAsASaveLeavesIt) {
    // QSettings finds no key of "[/xr]" in group "xr" until it has printed
    // the file, where a carriage return also ends a line: what a start loads
    // is what a save will leave.
    writeFile("[/xr]l\nTeroundF93=\rF4=H0D0A\nF93=\r:3=H/");
    core::AppState first;
    load(first);
    QString error;
    ASSERT_TRUE(settings::SaveSettings(first, &error)) << error.toStdString();
    core::AppState again;
    load(again);
    for (std::size_t i = 0; i < first.searchHistory.size(); ++i)
        EXPECT_TRUE(sameEntry(first.searchHistory[i], again.searchHistory[i])) << i;
}

TEST_F(StoreTest, UnwritableStoreFailsTheSaveWithAReason) {
    // A file where the store's folder should be.
    QFile blocker(dir.path() + QStringLiteral("/vornsys"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    core::AppState state;
    load(state);
    EXPECT_EQ(state.BackgroundColor, 12632256);
    EXPECT_EQ(state.TextColor, 0);
    state.searchHistory[0] = entry("A", "TD", "N", "N", QStringLiteral("kept"));
    QString error;
    EXPECT_FALSE(settings::SaveSettings(state, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("is not a folder"))) << error.toStdString();
    EXPECT_TRUE(error.contains(iniPath())) << error.toStdString();
}

TEST_F(StoreTest, AReorderingControlInTheFolderShowsAsItsCode) {
    // XDG_CONFIG_HOME comes from outside: a right-to-left override in it must
    // not turn the message around it backwards.
    const QString home = dir.path() + QStringLiteral("/photo\u202Egnp");
    ASSERT_TRUE(QDir().mkpath(home));
    QFile blocker(home + QStringLiteral("/vornsys"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home));
    core::AppState state;
    QString error;
    EXPECT_FALSE(settings::SaveSettings(state, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("/photo<U+202E>gnp/vornsys"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QChar(0x202E))) << error.toStdString();
}

TEST_F(StoreTest, SavingKeepsTheFilesMode) {
    core::AppState state;
    load(state);
    const QByteArray name = QFile::encodeName(iniPath());
    // A read-only file can be saved over by root only.
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0444}}) {
        if ((mode & 0200) == 0 && ::geteuid() != 0)
            continue;
        ASSERT_EQ(::chmod(name.constData(), mode), 0);
        state.searchHistory[0] = entry("A", "TD", "N", "N", QString::number(mode, 8));
        QString error;
        EXPECT_TRUE(settings::SaveSettings(state, &error)) << error.toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(name.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(st.st_uid, ::geteuid());
    }
}

// Anything but a regular file in place of the store: reading a FIFO would
// wait for ever and reading /dev/zero would never end, and a write would
// replace the node. A whole session in a child process (which would hang
// there) uses the defaults, says why at the load and at the save, and leaves
// the node as it was.
TEST_F(StoreTest, NoRegularFileInPlaceOfTheStoreIsNeitherReadNorWritten) {
    const QString fifo = dir.path() + QStringLiteral("/elsewhere.fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString missing = dir.path() + QStringLiteral("/missing.ini");
    const QString zero = linkableDevice(dir.path(), QStringLiteral("zero"));
    const QString null = linkableDevice(dir.path(), QStringLiteral("null"));
    ASSERT_FALSE(zero.isEmpty() || null.isEmpty()) << "no device node could be made";
    const struct {
        const char* name;
        std::function<bool(const QString&)> make;
        QString what;
    } cases[] = {
        {"FIFO",
         [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
         QStringLiteral("a named pipe (FIFO)")},
        {"link to a device (zero)", [&](const QString& p) { return QFile::link(zero, p); },
         QStringLiteral("a link to \"%1\", which is a device").arg(zero)},
        {"link to a device (null)", [&](const QString& p) { return QFile::link(null, p); },
         QStringLiteral("a link to \"%1\", which is a device").arg(null)},
        {"link to a FIFO", [&](const QString& p) { return QFile::link(fifo, p); },
         QStringLiteral("a link to \"%1\", which is a named pipe (FIFO)").arg(fifo)},
        {"link to nothing", [&](const QString& p) { return QFile::link(missing, p); },
         QStringLiteral("a link to \"%1\", which leads to no file").arg(missing)},
        {"folder", [](const QString& p) { return QDir().mkpath(p); }, QStringLiteral("a folder")},
    };
    core::AppState defaults;
    defaults.searchHistory.fill(emptyHistoryEntry());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dir.path() + QStringLiteral("/vornsys")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/vornsys")));
        ASSERT_TRUE(c.make(iniPath()));
        struct stat before {};
        ASSERT_EQ(::lstat(QFile::encodeName(iniPath()).constData(), &before), 0);

        QProcess child;
        startChild(child, {QStringLiteral("session")});
        ASSERT_TRUE(child.waitForFinished(15000)) << "the session hangs";
        EXPECT_EQ(child.exitCode(), 0);
        EXPECT_EQ(QString::fromUtf8(child.readAllStandardOutput()).toStdString(),
                  store_samples::dumpState(defaults).toStdString());
        const QString reason = QStringLiteral("The settings file \"%1\" is %2, not a regular "
                                              "file. It is neither read nor written, and the "
                                              "default settings are used.")
                                   .arg(iniPath(), c.what);
        EXPECT_EQ(QString::fromUtf8(child.readAllStandardError()).toStdString(),
                  (QStringLiteral("load: ") + reason + QStringLiteral("\nsave: ") + reason +
                   QLatin1Char('\n'))
                      .toStdString());

        struct stat after {};
        ASSERT_EQ(::lstat(QFile::encodeName(iniPath()).constData(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(QDir(dir.path() + QStringLiteral("/vornsys"))
                      .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System),
                  QStringList{QStringLiteral("vornsys.ini")});
    }
}

// A link to a regular file is the store itself, read and written through the link.
TEST_F(StoreTest, LinkToARegularFileIsTheStore) {
    const QString target = dir.path() + QStringLiteral("/kept.ini");
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[xr]\nBackround=255\nText=1\nF1=ACDYNlinked\n");
    }
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/vornsys")));
    ASSERT_TRUE(QFile::link(target, iniPath()));
    core::AppState state;
    load(state);
    EXPECT_EQ(state.BackgroundColor, 255);
    EXPECT_TRUE(
        sameEntry(state.searchHistory[0], entry("A", "CD", "Y", "N", QStringLiteral("linked"))));
    state.TextColor = 7;
    QString error;
    ASSERT_TRUE(settings::SaveSettings(state, &error)) << error.toStdString();
    EXPECT_EQ(stored().value(QStringLiteral("Text")), QStringLiteral("7"));
}

// Only the user's own file counts: neither the system-wide files
// ($XDG_CONFIG_DIRS, /etc/xdg) nor the organisation's file beside the
// user's folder are read, and a colour missing from the user's file is
// written there.
TEST_F(StoreTest, OnlyTheUsersOwnFileIsRead) {
    QTemporaryDir system;
    ASSERT_TRUE(system.isValid());
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(system.path()));
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, system.path());
    const auto put = [](const QString& fileName, const QByteArray& content) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(fileName).absolutePath()));
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
    };
    put(system.path() + QStringLiteral("/vornsys/vornsys.ini"),
        "[xr]\nBackround=255\nText=65280\nF1=ATDNNsystem-wide\n");
    put(system.path() + QStringLiteral("/vornsys.ini"), "[xr]\nF2=ATDNNsystem organisation\n");
    put(dir.path() + QStringLiteral("/vornsys.ini"), "[xr]\nText=5\nF1=ATDNNorganisation\n");
    writeFile("[xr]\nF3=ABUNNown\n");

    core::AppState state;
    load(state);
    EXPECT_EQ(state.BackgroundColor, 12632256);
    EXPECT_EQ(state.TextColor, 0);
    EXPECT_TRUE(
        sameEntry(state.searchHistory[0], entry("A", "BU", "N", "N", QStringLiteral("own"))));
    EXPECT_TRUE(state.searchHistory[1].isEmpty());
    const QMap<QString, QString> expected{{QStringLiteral("Backround"), QStringLiteral("12632256")},
                                          {QStringLiteral("Text"), QStringLiteral("0")},
                                          {QStringLiteral("F3"), QStringLiteral("ABUNNown")}};
    EXPECT_EQ(stored(), expected);
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("/etc/xdg"));
    qunsetenv("XDG_CONFIG_DIRS");
}

TEST_F(StoreTest, TwoCopiesSavingAtOnceLeaveWholeValues) {
    const QStringList fromA =
        store_samples::dumpState(store_samples::writerState(QStringLiteral("A")))
            .split(QLatin1Char('\n'));
    const QStringList fromB =
        store_samples::dumpState(store_samples::writerState(QStringLiteral("B")))
            .split(QLatin1Char('\n'));
    ASSERT_NE(fromA, fromB);
    const auto expectWhole = [&](const QString& dump) {
        const QStringList lines = dump.split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), fromA.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i] == fromA[i] || lines[i] == fromB[i])
                << lines[i].left(80).toStdString();
    };
    QString error;
    ASSERT_TRUE(settings::SaveSettings(store_samples::writerState(QStringLiteral("A")), &error));

    QProcess a;
    QProcess b;
    startChild(a, {QStringLiteral("save"), QStringLiteral("A"), QStringLiteral("150")});
    startChild(b, {QStringLiteral("save"), QStringLiteral("B"), QStringLiteral("150")});
    ASSERT_TRUE(a.waitForStarted());
    ASSERT_TRUE(b.waitForStarted());
    // Meanwhile this process loads again and again, as a third copy starting up.
    int loads = 0;
    while (a.state() != QProcess::NotRunning || b.state() != QProcess::NotRunning) {
        core::AppState state;
        load(state);
        expectWhole(store_samples::dumpState(state));
        ++loads;
        a.waitForFinished(5);
        b.waitForFinished(5);
    }
    for (auto* p : {&a, &b}) {
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    EXPECT_GT(loads, 1);
    expectWhole(QString::fromUtf8(runChild({QStringLiteral("dump")})));
}

// The encoding of each entry beside its value: a store without it reads as
// Windows-1252; every save writes it with its entry, by name.
TEST_F(StoreTest, EncodingsBesideTheHistory) {
    writeFile("[xr]\nF1=ATDNNplain\nF3=ATDYNAndr\xC3\xA9\nE3=UTF-8\nF4=ACDNNodd\nE4=KOI8-R\n");
    core::AppState state;
    load(state);
    EXPECT_EQ(state.searchHistory[0].encoding, QString());
    EXPECT_EQ(state.searchHistory[1].SearchText, QStringLiteral("Andr\u00E9"));
    EXPECT_EQ(state.searchHistory[1].encoding, QStringLiteral("UTF-8"));
    EXPECT_EQ(state.searchHistory[2].encoding, QStringLiteral("KOI8-R"));

    QString error;
    ASSERT_TRUE(settings::SaveSettings(state, &error)) << error.toStdString();
    QMap<QString, QString> values = stored();
    EXPECT_EQ(values.value(QStringLiteral("E1")), QStringLiteral("Windows-1252"));
    EXPECT_EQ(values.value(QStringLiteral("E2")), QStringLiteral("UTF-8"));
    EXPECT_EQ(values.value(QStringLiteral("F2")), QStringLiteral("ATDYNAndr\u00E9"));
    // An unknown name is Windows-1252, written so over the stale value.
    EXPECT_EQ(values.value(QStringLiteral("E3")), QStringLiteral("Windows-1252"));
    EXPECT_EQ(values.value(QStringLiteral("E4")), QStringLiteral("KOI8-R")); // never removed

    std::swap(state.searchHistory[0], state.searchHistory[1]);
    state.searchHistory[0].encoding = QStringLiteral("UTF-16LE");
    ASSERT_TRUE(settings::SaveSettings(state, &error)) << error.toStdString();
    values = stored();
    EXPECT_EQ(values.value(QStringLiteral("E1")), QStringLiteral("UTF-16LE"));
    EXPECT_EQ(values.value(QStringLiteral("E2")), QStringLiteral("Windows-1252"));

    // A named Windows-1252 loads as none, as a missing name does.
    core::AppState again;
    load(again);
    EXPECT_EQ(again.searchHistory[0].encoding, QStringLiteral("UTF-16LE"));
    EXPECT_EQ(again.searchHistory[1].SearchText, QStringLiteral("plain"));
    EXPECT_EQ(again.searchHistory[1].encoding, QString());
}

// A value search's entry keeps its type and byte order in the place of an
// encoding, through a save and a load; the other entries keep theirs.
TEST_F(StoreTest, ValueEntriesKeepTheirTypeAndOrder) {
    writeFile("[xr]\nF1=VBUNY1234\nE1=UInt16 BE\nF2=HTDNN4D5A??\nE2=Windows-1252\n"
              "F3=ATDNNAndr\xC3\xA9\nE3=UTF-8\n");
    core::AppState state;
    load(state);
    EXPECT_EQ(state.searchHistory[0].Mode, QStringLiteral("V"));
    EXPECT_EQ(state.searchHistory[0].valueForm, QStringLiteral("UInt16 BE"));
    EXPECT_EQ(state.searchHistory[0].encoding, QString());
    EXPECT_EQ(state.searchHistory[1].SearchText, QStringLiteral("4D5A??"));
    EXPECT_EQ(state.searchHistory[1].valueForm, QString());
    EXPECT_EQ(state.searchHistory[2].encoding, QStringLiteral("UTF-8"));

    QString error;
    ASSERT_TRUE(settings::SaveSettings(state, &error)) << error.toStdString();
    const QMap<QString, QString> values = stored();
    EXPECT_EQ(values.value(QStringLiteral("F1")), QStringLiteral("VBUNY1234"));
    EXPECT_EQ(values.value(QStringLiteral("E1")), QStringLiteral("UInt16 BE"));
    EXPECT_EQ(values.value(QStringLiteral("F2")), QStringLiteral("HTDNN4D5A??"));
    EXPECT_EQ(values.value(QStringLiteral("E2")), QStringLiteral("Windows-1252"));
    EXPECT_EQ(values.value(QStringLiteral("E3")), QStringLiteral("UTF-8"));
}

// A save that waits while another copy's save lands merges its entries into
// what that one wrote, each entry with its own encoding: no slot pairs one
// copy's entry with the other copy's encoding.
TEST_F(StoreTest, AnEntryAndItsEncodingComeFromOneSave) {
    writeFile("[xr]\nBackround=1\nText=2\n");
    // QSettings' lock file, held as a save in progress holds it.
    QLockFile lock(iniPath() + QStringLiteral(".lock"));
    ASSERT_TRUE(lock.lock());
    QProcess child;
    startChild(child, {QStringLiteral("save"), QStringLiteral("A"), QStringLiteral("1")});
    ASSERT_TRUE(child.waitForStarted());
    // Time for the child to begin its save and wait for the lock.
    QThread::msleep(1500);
    // The other copy's save, of entries searched in UTF-16LE.
    QByteArray other = "[xr]\nBackround=1\nText=2\n";
    for (int slot = 1; slot <= 10; ++slot)
        other += QStringLiteral("E%1=UTF-16LE\nF%1=ATDNNother %1\n").arg(slot).toLatin1();
    writeFile(other);
    lock.unlock();
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();

    core::AppState state;
    load(state);
    EXPECT_EQ(
        store_samples::dumpState(state).toStdString(),
        store_samples::dumpState(store_samples::writerState(QStringLiteral("A"))).toStdString());
}

// Only a file edited by hand holds a lone surrogate (QSettings reads the
// escape "\xd800" as one). A save keeps every entry that it does not change
// line for line, and an entry that moves to another slot reads back whole.
TEST_F(StoreTest, LoneSurrogatesOutliveASave) {
    const QByteArray kept[] = {
        "F2=ATDNNhigh \\xd800 alone",
        "F3=ABUNN\\xdc00\\x61 low first",
        "F4=ACDYNpair \xF0\x9F\x98\x80 then half \\xd83d",
    };
    QByteArray content = "[xr]\nBackround=1\nF1=ATDNNfirst\n";
    for (const QByteArray& line : kept)
        content += line + '\n';
    writeFile(content + "Text=2\n");
    core::AppState state;
    load(state);
    EXPECT_EQ(state.searchHistory[1].SearchText,
              QStringLiteral("high ") + QChar(0xD800) + QStringLiteral(" alone"));
    EXPECT_EQ(state.searchHistory[2].SearchText, QChar(0xDC00) + QStringLiteral("a low first"));

    // Another entry and a colour change.
    state.searchHistory[0].CaseFlag = QStringLiteral("Y");
    state.TextColor = 7;
    QString error;
    ASSERT_TRUE(settings::SaveSettings(state, &error)) << error.toStdString();
    QFile file(iniPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : kept)
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    EXPECT_TRUE(lines.contains("F1=ATDYNfirst"));

    // A new search moves every entry down one slot.
    std::move_backward(state.searchHistory.begin(), state.searchHistory.end() - 1,
                       state.searchHistory.end());
    state.searchHistory[0] = entry("A", "TD", "N", "N", QStringLiteral("new"));
    ASSERT_TRUE(settings::SaveSettings(state, &error)) << error.toStdString();
    const QString loaded = QString::fromUtf8(runChild({QStringLiteral("dump")}));
    EXPECT_EQ(loaded.toStdString(), store_samples::dumpState(state).toStdString());
}

// QSettings parses a file's sections as it needs them, and a section whose
// name sorts between "xr" and "xr/F1" ("[xr/A]", or "[xr/" left open) hid
// the keys of "[xr]": the colours were replaced by their defaults and the
// history was empty.
TEST_F(StoreTest, ASectionBelowTheGroupHidesNoneOfItsKeys) {
    for (const char* other : {"[xr/A]\nF1=ATDNNelsewhere\n", "[xr/\nBackround=5\n"}) {
        SCOPED_TRACE(other);
        writeFile(QByteArray("[xr]\nBackround=255\nText=65280\nF1=ACDYNmine\n") + other);
        core::AppState state;
        load(state);
        EXPECT_EQ(state.BackgroundColor, 255);
        EXPECT_EQ(state.TextColor, 65280);
        EXPECT_TRUE(
            sameEntry(state.searchHistory[0], entry("A", "CD", "Y", "N", QStringLiteral("mine"))));
        EXPECT_TRUE(state.searchHistory[1].isEmpty());
    }
}

// The number style is kept with the colours; a file written before it
// existed, or holding anything else under its key, means byte numbers.
TEST_F(StoreTest, NumberStyleIsKeptAndAnOldFileMeansByteNumbers) {
    writeFile("[xr]\nBackround=255\nText=0\n");
    core::AppState state;
    state.numberStyle = core::NumberStyle::HexOffsets;
    load(state);
    EXPECT_EQ(state.numberStyle, core::NumberStyle::ByteNumbers);
    EXPECT_EQ(state.BackgroundColor, 255);
    EXPECT_FALSE(stored().contains(QStringLiteral("Numbers"))); // loading writes no style

    state.numberStyle = core::NumberStyle::HexOffsets;
    QString error;
    ASSERT_TRUE(settings::SaveSettings(state, &error)) << error.toStdString();
    EXPECT_EQ(stored().value(QStringLiteral("Numbers")), QStringLiteral("HexOffsets"));
    core::AppState again;
    load(again);
    EXPECT_EQ(again.numberStyle, core::NumberStyle::HexOffsets);

    // Byte numbers again: the key goes, as in a file that never had it.
    again.numberStyle = core::NumberStyle::ByteNumbers;
    ASSERT_TRUE(settings::SaveSettings(again, &error)) << error.toStdString();
    EXPECT_FALSE(stored().contains(QStringLiteral("Numbers")));
    EXPECT_EQ(stored().value(QStringLiteral("Backround")), QStringLiteral("255"));

    for (const QByteArray& value : {QByteArray("hexoffsets"), QByteArray(""), QByteArray("1")}) {
        writeFile("[xr]\nNumbers=" + value + "\n");
        load(again);
        EXPECT_EQ(again.numberStyle, core::NumberStyle::ByteNumbers) << value.constData();
    }
}

// Marks come back for the same file, in a fresh process too; a different
// file put at the same name (renamed over it, or written anew) gets none,
// and its own marks take the name's place in the store.
TEST_F(StoreTest, MarksBelongToOneFileAtTheirName) {
    FixtureDir files;
    const QString path = files.file(QStringLiteral("disk.img"), QByteArray(5000, 'a'));
    const auto file = settings::identifyFile(path, 5000);
    ASSERT_TRUE(file);
    core::Bookmarks marks;
    for (const core::ByteNumber n : {17, 4097, 5000})
        marks.toggle(n);
    QString error;
    ASSERT_TRUE(settings::SaveBookmarks(*file, marks, &error)) << error.toStdString();
    EXPECT_EQ(settings::LoadBookmarks(*file).marks(), marks.marks());
    EXPECT_EQ(runChild({QStringLiteral("marks"), path, QStringLiteral("5000")}),
              QByteArray("17 4097 5000\n"));
    // The colours and the history are as they were.
    EXPECT_TRUE(stored().contains(settings::bookmarkKey(path)));

    // Another file of the same size renamed over the name.
    const QString other = files.file(QStringLiteral("other.img"), QByteArray(5000, 'b'));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(other, path));
    const auto replaced = settings::identifyFile(path, 5000);
    ASSERT_TRUE(replaced);
    EXPECT_NE(replaced->inode, file->inode);
    EXPECT_TRUE(settings::LoadBookmarks(*replaced).empty());

    // The same file written since: its bytes may have moved under the marks.
    const auto before = settings::identifyFile(path, 5000);
    core::Bookmarks its;
    its.toggle(3);
    ASSERT_TRUE(settings::SaveBookmarks(*before, its, &error));
    EXPECT_EQ(settings::LoadBookmarks(*before).toText(), QStringLiteral("3"));
    auto written = *before;
    written.modifiedNs += 1;
    EXPECT_TRUE(settings::LoadBookmarks(written).empty());
    // Unmarking the last mark leaves nothing to bring back, and no key.
    ASSERT_TRUE(settings::SaveBookmarks(*before, core::Bookmarks(), &error));
    EXPECT_TRUE(settings::LoadBookmarks(*before).empty());
    EXPECT_FALSE(stored().contains(settings::bookmarkKey(path)));
    EXPECT_FALSE(settings::identifyFile(files.path(QStringLiteral("none")), 1));
}

TEST(BookmarkValue, ReadsOnlyWhatWasStoredForTheFile) {
    const settings::FileIdentity file{QStringLiteral("/x"), 2049, 131, 4096, 1'700'000'000'123};
    core::Bookmarks marks;
    marks.toggle(1);
    marks.toggle(4096);
    const QString value = settings::formatBookmarkValue(file, marks);
    EXPECT_EQ(value, QStringLiteral("2049 131 4096 1700000000123 | 1 4096"));
    EXPECT_EQ(settings::parseBookmarkValue(value, file).marks(), marks.marks());
    for (const QString& foreign :
         {QString(), QStringLiteral("1 4096"), QStringLiteral("2049 131 4096 | 1"),
          QStringLiteral("2049 132 4096 1700000000123 | 1 4096"),
          QStringLiteral("2049 131 4097 1700000000123 | 1 4096")})
        EXPECT_TRUE(settings::parseBookmarkValue(foreign, file).empty()) << foreign.toStdString();
    // A name's key is the same for the same bytes and plain for the INI file.
    EXPECT_EQ(settings::bookmarkKey(QStringLiteral("/a/b")),
              settings::bookmarkKey(QStringLiteral("/a/b")));
    EXPECT_NE(settings::bookmarkKey(QStringLiteral("/a/b")),
              settings::bookmarkKey(QStringLiteral("/a/c")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^M[0-9a-f]{40}$"))
                    .match(settings::bookmarkKey(QStringLiteral("/a/b")))
                    .hasMatch());
}
