// The colour options dialog and the main window's use of the settings store:
// what is asked, what is written, and which colours the view takes.
#include "app/frmmain.h"
#include "platform/colorchooser.h"
#include "platform/fonts.h"
#include "platform/twips.h"
#include "settings/frmopt.h"
#include "settings/settingsstore.h"
#include "tests/fakes.h"
#include "tests/fixtures.h"
#include "view/byteview.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <limits>
#include <memory>

namespace {

// The test's colours are 32-bit integers with red in the low byte and blue in the high one, as the
// palette checks below bear out: 255 shows as QColor(255, 0, 0), 0x800000 as QColor(0, 0, 128),
// and kGrey, 0xC0C0C0, as QColor(192, 192, 192), the first start's background.
constexpr std::int32_t kGrey = 12632256;
constexpr std::int32_t kRed = 255;
constexpr std::int32_t kNavy = 0x800000;

// Every prompt of the options dialog carries this title, so the expected prompts below are built
// with it.
const QString kTitle = QStringLiteral("TARVO Options");

// Builds the expected record of a question prompt in the same kind, title and text shape the fake
// prompt service keeps.
Prompt question(const char* text) {
    return {QStringLiteral("question"), kTitle, QString::fromLatin1(text)};
}
Prompt information(const char* text) {
    return {QStringLiteral("information"), kTitle, QString::fromLatin1(text)};
}

// Flattens prompts to "kind|title|text" strings, so one QCOMPARE checks the whole sequence in
// order and a failure prints readable text.
QStringList describe(const std::vector<Prompt>& prompts) {
    QStringList out;
    for (const Prompt& p : prompts)
        out << p.kind + QLatin1Char('|') + p.title + QLatin1Char('|') + p.text;
    return out;
}

// The folder that holds the settings file; init clears it and blockStore replaces it with a file.
QString storeFolder() {
    return QFileInfo(settings::settingsFileName()).absolutePath();
}

// The keys and values of group "xr"; empty when nothing was written.
QMap<QString, QString> stored() {
    // Reads the store back in INI format straight from its path, independently of the settings
    // code under test; a missing file yields no keys.
    QSettings file(settings::settingsFileName(), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("xr"));
    QMap<QString, QString> values;
    for (const QString& key : file.childKeys())
        values[key] = file.value(key).toString();
    return values;
}

// Makes the store unwritable: the folder is removed and a regular file is created at its path, so
// no settings file can be made beneath it.
void blockStore() {
    QDir(storeFolder()).removeRecursively();
    QFile blocker(storeFolder());
    // Opening WriteOnly creates the empty file; it is closed when blocker leaves scope.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
}

} // namespace

// Tests the options dialog against fake prompt and colour services, and the main window's load and
// save of the settings store, with a fresh store and state for each test.
class SettingsWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeServices> fakes;
    std::unique_ptr<core::AppState> state;
    // Lives for the whole run so the folder that XDG_CONFIG_HOME points at stays in place until
    // the last test.
    QTemporaryDir ownConfig;

    // The dialog is built and loaded but not shown; tests that need focus, Escape or visibility
    // call show themselves.
    std::unique_ptr<settings::frmOpt> openOptions() {
        auto dialog = std::make_unique<settings::frmOpt>(*state, fakes->prompts, fakes->colors);
        dialog->Form_Load();
        return dialog;
    }

    QStringList prompts() const { return describe(fakes->prompts.shown); }

  private slots:
    void initTestCase() {
        // Each test clears the store: never let that be a real user's.
        if (qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME")) {
            // A set XDG_CONFIG_HOME is used as it stands; only an empty one is pointed at the
            // temporary folder, which must exist first.
            QVERIFY(ownConfig.isValid());
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(ownConfig.path()));
        }
    }

    void init() {
        // Clears a store folder left by an earlier test.
        QDir(storeFolder()).removeRecursively();
        // blockStore leaves a regular file where the folder was, which removeRecursively does not
        // take away; this removes it.
        QFile::remove(storeFolder());
        fakes = std::make_unique<FakeServices>();
        // New state and fakes each time, so prompts, answers and colour picks never carry over
        // between tests.
        state = std::make_unique<core::AppState>();
        // Every history slot starts empty, so only entries a test fills show up among the stored
        // keys.
        state->searchHistory.fill(settings::emptyHistoryEntry());
    }

    void layout() {
        const auto dlg = openOptions();
        QCOMPARE(dlg->objectName(), QStringLiteral("frmOpt"));
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Tarvo Options ..."));
        // Taller than the colours alone need, for the two ways byte places show.
        QCOMPARE(dlg->size(), platform::twipsSize(6690, 4455));
        // The dialog has no close, minimize, maximize or system-menu buttons, so EXIT, Escape and
        // close() are its only ways out.
        const Qt::WindowFlags flags = dlg->windowFlags();
        for (auto hint : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                          Qt::WindowMaximizeButtonHint, Qt::WindowSystemMenuHint})
            QVERIFY(!flags.testFlag(hint));
        // No size limits are set on the dialog beyond its designed size.
        QCOMPARE(dlg->minimumSize(), QSize(0, 0));
        QCOMPARE(dlg->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));

        // Each button's designed rectangle as x, y, width and height in twips, compared after
        // platform::twipsRect converts it.
        const struct {
            QPushButton* button;
            const char* name;
            const char* caption;
            QRect twips;
        } buttons[] = {
            {dlg->cmdBackround, "cmdBackround", "BACKROUND", {1200, 360, 1635, 495}},
            {dlg->cmdText, "cmdText", "TEXT", {3840, 360, 1635, 495}},
            {dlg->cmdSave, "cmdSave", "SAVE", {1200, 3600, 1635, 495}},
            {dlg->cmdExit, "cmdExit", "EXIT", {3840, 3600, 1635, 495}},
        };
        for (const auto& b : buttons) {
            QCOMPARE(b.button->objectName(), QString::fromLatin1(b.name));
            QCOMPARE(b.button->text(), QString::fromLatin1(b.caption));
            QCOMPARE(b.button->geometry(), platform::twipsRect(b.twips.x(), b.twips.y(),
                                                               b.twips.width(), b.twips.height()));
            QCOMPARE(b.button->font(), platform::fixedsysFont());
            // The caption must fit inside the button with 8 pixels to spare, so it is never
            // clipped.
            QVERIFY(QFontMetrics(b.button->font()).horizontalAdvance(b.button->text()) <
                    b.button->width() - 8);
        }

        // Byte numbers or offsets, between the sample and the buttons; the
        // choice in force is checked.
        const struct {
            QRadioButton* option;
            const char* caption;
            int top;
        } options[] = {{dlg->optByteNumbers, "Byte numbers from 1 (decimal)", 2880},
                       {dlg->optHexOffsets, "Offsets from 0 (hex)", 3180}};
        for (const auto& o : options) {
            QCOMPARE(o.option->text(), QString::fromLatin1(o.caption));
            QCOMPARE(o.option->geometry(), platform::twipsRect(540, o.top, 5775, 285));
            // The option captions fit with 30 pixels left for the radio indicator.
            QVERIFY(QFontMetrics(o.option->font()).horizontalAdvance(o.option->text()) <
                    o.option->width() - 30);
        }
        // Byte numbers are the choice in force on a first start.
        QVERIFY(dlg->optByteNumbers->isChecked());
        QVERIFY(!dlg->optHexOffsets->isChecked());

        QCOMPARE(dlg->txtSample->objectName(), QStringLiteral("txtSample"));
        QCOMPARE(dlg->txtSample->geometry(), platform::twipsRect(540, 1320, 5775, 1455));
        QCOMPARE(dlg->txtSample->font(), platform::courierNewFont(12, true));
        QVERIFY(dlg->txtSample->isReadOnly());
        QCOMPARE(dlg->txtSample->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(dlg->txtSample->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // The box shows four lines, the first one empty, joined by "\n".
        QCOMPARE(dlg->txtSample->toPlainText(),
                 QStringLiteral("\n"
                                " AAAAAAAA BBBBBBBB CCCCCCCC DDDDDDDD\n"
                                " 44444444 44444444 44444444 44444444\n"
                                " 11111111 22222222 33333333 44444444"));
        // The sample text itself uses CRLF, three of them between its four lines.
        QCOMPARE(settings::optionsSampleText().count(QStringLiteral("\r\n")), 3);
        // A first start's colours: black text on light grey.
        QCOMPARE(dlg->txtSample->palette().color(QPalette::Base), QColor(192, 192, 192));
        QCOMPARE(dlg->txtSample->palette().color(QPalette::Text), QColor(0, 0, 0));

        // The dialog must be shown and active before focus and Tab can be checked.
        dlg->show();
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
        QCOMPARE(dlg->pos(), QPoint(0, 0));
        // EXIT has the focus at opening; Tab goes round in the designed order,
        // to the checked one of the two number options (arrows choose between them).
        QWidget* const order[] = {dlg->cmdExit, dlg->txtSample,      dlg->cmdBackround,
                                  dlg->cmdText, dlg->optByteNumbers, dlg->cmdSave,
                                  dlg->cmdExit};
        QCOMPARE(QApplication::focusWidget(), order[0]);
        // Each Tab is sent to whatever widget holds the focus; the order's last entry is its
        // first, which proves the cycle closes back on EXIT.
        for (std::size_t i = 1; i < std::size(order); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), order[i]);
        }
        // No button is a default, so Enter presses nothing on its own.
        for (auto* b : dlg->findChildren<QPushButton*>())
            QVERIFY(!b->isDefault());
        // The four lines show whole in the box, inside the document's margin.
        const QFontMetrics fm(dlg->txtSample->font());
        // documentMargin applies on each side, hence twice its value.
        const int margin = 2 * static_cast<int>(dlg->txtSample->document()->documentMargin());
        QVERIFY(fm.horizontalAdvance(QStringLiteral(" AAAAAAAA BBBBBBBB CCCCCCCC DDDDDDDD")) +
                    margin <=
                dlg->txtSample->viewport()->width());
        // Four lines including the empty first one must fit the viewport's height.
        QVERIFY(4 * fm.lineSpacing() + margin <= dlg->txtSample->viewport()->height());
    }

    // A new dialog is made for each pass, so the second start point is not affected by the first
    // close.
    void escapeIsExit() {
        // Nothing changed: Escape closes at once, asking nothing, from any control.
        for (const bool fromSample : {false, true}) {
            const auto dlg = openOptions();
            dlg->show();
            QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
            QTest::keyClick(fromSample ? static_cast<QWidget*>(dlg->txtSample)
                                       : static_cast<QWidget*>(dlg->cmdExit),
                            Qt::Key_Escape);
            QVERIFY(!dlg->isVisible());
            QVERIFY(fakes->prompts.shown.empty());
        }
    }

    // With nothing changed, EXIT neither asks nor creates the settings file.
    void exitAtOnceAsksAndWritesNothing() {
        const auto dlg = openOptions();
        dlg->show();
        dlg->cmdExit->click();
        QVERIFY(!dlg->isVisible());
        QVERIFY(fakes->prompts.shown.empty());
        QVERIFY(!QFile::exists(settings::settingsFileName()));
    }

    // The inner scope destroys the dialog before the checks, so the state and file are seen as the
    // dialog left them.
    void newTextThenExitNoWritesNothing() {
        {
            const auto dlg = openOptions();
            // The fake colour chooser hands back the queued values in order, one per pick.
            fakes->colors.next = {kRed};
            dlg->cmdText->click();
            QCOMPARE(dlg->sampleText(), kRed);
            QCOMPARE(dlg->txtSample->palette().color(QPalette::Text), QColor(255, 0, 0));
            // Answers the coming "Save Changes?" question with No.
            fakes->prompts.answers = {false};
            dlg->cmdExit->click();
            QVERIFY(!dlg->isVisible());
        }
        QCOMPARE(prompts(), describe({question("Save Changes?")}));
        // Declining leaves the colour in force unchanged, still the default 0.
        QCOMPARE(state->TextColor, 0);
        QVERIFY(!QFile::exists(settings::settingsFileName()));
        // The next opening starts from the colours in force.
        const auto again = openOptions();
        QCOMPARE(again->sampleText(), 0);
        QCOMPARE(again->sampleBackground(), kGrey);
    }

    // Runs the dialog from the main window, where cmdOpt_Click shows it modally and returns once
    // it closes.
    void newBackgroundExitYesSavesAndTheViewTakesIt() {
        app::frmMain window(*state, fakes->services);
        window.Form_Load();
        // Form_Load writes the store, as mainWindowLoadsAtStartAndSavesAtClose shows; removing it
        // means the value read later comes only from the dialog's save.
        QFile::remove(settings::settingsFileName());
        QColor viewWhileOpen;
        // A zero timer fires inside the modal loop that cmdOpt_Click enters, so the dialog is open
        // when this runs.
        QTimer::singleShot(0, &window, [&] {
            auto* dlg = window.findChild<settings::frmOpt*>();
            QVERIFY(dlg && dlg->isModal() && dlg->isVisible());
            fakes->colors.next = {kNavy};
            dlg->cmdBackround->click();
            // The view keeps its old colour while the dialog is open; it changes only after a
            // save.
            viewWhileOpen = window.txtHex->palette().color(QPalette::Base);
            fakes->prompts.answers = {true};
            dlg->cmdExit->click();
        });
        window.cmdOpt_Click();
        // One pick was made, so one title was recorded.
        QCOMPARE(fakes->colors.titles,
                 QStringList{QStringLiteral("Tarvo: Select Backround Color")});
        QCOMPARE(prompts(), describe({question("Save Changes?"), information("Options saved.")}));
        QCOMPARE(viewWhileOpen, QColor(192, 192, 192));
        QCOMPARE(window.txtHex->palette().color(QPalette::Base), QColor(0, 0, 128));
        QCOMPARE(state->BackgroundColor, kNavy);
        // Stored as the decimal of the packed colour.
        QCOMPARE(stored().value(QStringLiteral("Backround")), QString::number(kNavy));
        // The dialog does not outlive its EXIT.
        QVERIFY(window.findChild<settings::frmOpt*>() == nullptr);
    }

    // Both answers to the "save anyway" question, for a SAVE with nothing changed.
    void saveUnchanged_data() {
        QTest::addColumn<bool>("answer");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }

    void saveUnchanged() {
        QFETCH(bool, answer);
        // The five fields of history entry 0, which the save writes joined as F1.
        state->searchHistory[0] = {QStringLiteral("A"), QStringLiteral("CD"), QStringLiteral("Y"),
                                   QStringLiteral("N"), QStringLiteral("Total: ")};
        const auto dlg = openOptions();
        dlg->show();
        fakes->prompts.answers = {answer};
        dlg->cmdSave->click();
        // SAVE leaves the dialog open in both cases.
        QVERIFY(dlg->isVisible());
        if (answer) {
            QCOMPARE(prompts(), describe({question("No changes made. Save anyway?"),
                                          information("Options saved.")}));
            // The history entry's fields run together into one string, and the empty entries add
            // no keys.
            const QMap<QString, QString> expected{
                {QStringLiteral("Backround"), QStringLiteral("12632256")},
                {QStringLiteral("Text"), QStringLiteral("0")},
                {QStringLiteral("F1"), QStringLiteral("ACDYNTotal: ")},
                {QStringLiteral("E1"), QStringLiteral("Windows-1252")}};
            QCOMPARE(stored(), expected);
        } else {
            QCOMPARE(prompts(), describe({question("No changes made. Save anyway?")}));
            QVERIFY(!QFile::exists(settings::settingsFileName()));
        }
    }

    // After SAVE the pending colours equal those in force, so a second SAVE finds nothing changed
    // and EXIT asks nothing.
    void afterSaveTheChoiceIsUnchangedAgain() {
        const auto dlg = openOptions();
        fakes->colors.next = {kRed};
        dlg->cmdText->click();
        dlg->cmdSave->click();
        QCOMPARE(prompts(), describe({information("Options saved.")}));
        QCOMPARE(state->TextColor, kRed);
        QCOMPARE(stored().value(QStringLiteral("Text")), QStringLiteral("255"));
        // Declines the "save anyway" question of the second SAVE.
        fakes->prompts.answers = {false};
        dlg->cmdSave->click();
        dlg->cmdExit->click();
        QCOMPARE(prompts(), describe({information("Options saved."),
                                      question("No changes made. Save anyway?")}));
    }

    // Each pick is handed the colour in force as its start, not the pending one, and -1 from the
    // fake marks a cancelled pick.
    void eachPickStartsFromTheColourInForce() {
        state->TextColor = kNavy;
        const auto dlg = openOptions();
        // kRed for the first pick, then a cancel for the second.
        fakes->colors.next = {kRed, -1};
        dlg->cmdText->click();
        QCOMPARE(dlg->sampleText(), kRed);
        dlg->cmdText->click(); // cancelled: the colour in force comes back
        QCOMPARE(dlg->sampleText(), kNavy);
        fakes->colors.next = {kRed, -1};
        dlg->cmdBackround->click();
        dlg->cmdBackround->click();
        QCOMPARE(dlg->sampleBackground(), kGrey);
        // Text picks start from kNavy both times, even after kRed was chosen; background picks
        // start from the default grey.
        QCOMPARE(fakes->colors.initials, (std::vector<std::int32_t>{kNavy, kNavy, kGrey, kGrey}));
        // The two titles differ, the text one ending in " ... ".
        const QString text = QStringLiteral("Tarvo: Select Text Color ... ");
        const QString back = QStringLiteral("Tarvo: Select Backround Color");
        QCOMPARE(fakes->colors.titles, (QStringList{text, text, back, back}));
        dlg->cmdExit->click();
        QVERIFY(fakes->prompts.shown.empty());
    }

    // Stored colours outside 24 bits: the pending choice is the stored value,
    // so opening and EXIT asks nothing, and a cancelled pick gives back the
    // colour in force exactly.
    void coloursOutsideTwentyFourBits_data() {
        // Rows hold values out of 24-bit colour range, including the int32 limits.
        QTest::addColumn<std::int32_t>("background");
        QTest::addColumn<std::int32_t>("text");
        QTest::newRow("Backround=-1") << -1 << 0;
        QTest::newRow("Text=16777216") << kGrey << 16777216;
        QTest::newRow("both at the ends of 32 bits")
            << std::numeric_limits<std::int32_t>::min() << std::numeric_limits<std::int32_t>::max();
    }

    // A changed flag is found by comparing pending colours to those in force, so an unmasked
    // stored value must come back exactly.
    void coloursOutsideTwentyFourBits() {
        QFETCH(std::int32_t, background);
        QFETCH(std::int32_t, text);
        state->BackgroundColor = background;
        state->TextColor = text;
        {
            const auto dlg = openOptions();
            dlg->show();
            // Opening takes the stored values as they are, so nothing counts as changed.
            QVERIFY(!dlg->choiceChanged());
            QTest::mouseClick(dlg->cmdExit, Qt::LeftButton);
            QVERIFY(!dlg->isVisible());
        }
        const auto dlg = openOptions();
        dlg->show();
        // One pick of kRed, then two cancels, one for text and one for background.
        fakes->colors.next = {kRed, -1, -1};
        QTest::mouseClick(dlg->cmdText, Qt::LeftButton);
        QCOMPARE(dlg->sampleText(), kRed);
        QTest::mouseClick(dlg->cmdText, Qt::LeftButton);      // cancelled
        QTest::mouseClick(dlg->cmdBackround, Qt::LeftButton); // cancelled
        // The cancelled text pick restores the stored value, not the red chosen before it.
        QCOMPARE(dlg->sampleText(), text);
        QCOMPARE(dlg->sampleBackground(), background);
        QTest::mouseClick(dlg->cmdExit, Qt::LeftButton);
        QVERIFY(fakes->prompts.shown.empty());
        QVERIFY(!QFile::exists(settings::settingsFileName()));
        // EXIT with nothing changed leaves the state's values intact.
        QCOMPARE(state->BackgroundColor, background);
        QCOMPARE(state->TextColor, text);
    }

    // Picking the very colours in force, 0 for text and kGrey for background, counts as no change.
    void choosingTheColourInForceIsNoChange() {
        const auto dlg = openOptions();
        fakes->colors.next = {0, kGrey};
        dlg->cmdText->click();
        dlg->cmdBackround->click();
        QVERIFY(!dlg->choiceChanged());
        dlg->cmdExit->click();
        QVERIFY(fakes->prompts.shown.empty());
        QVERIFY(!QFile::exists(settings::settingsFileName()));
    }

    // The store is blocked before the dialog opens, so SAVE's write fails.
    void failedSaveSaysSo() {
        blockStore();
        const auto dlg = openOptions();
        fakes->colors.next = {kRed};
        dlg->cmdText->click();
        dlg->cmdSave->click();
        // Only the critical message shows; no "Options saved." follows the failure.
        QCOMPARE(fakes->prompts.shown.size(), std::size_t{1});
        const Prompt& shown = fakes->prompts.shown.front();
        QCOMPARE(shown.kind, QStringLiteral("critical"));
        QCOMPARE(shown.title, kTitle);
        QVERIFY2(shown.text.contains(QStringLiteral("could not be saved")), qPrintable(shown.text));
        // The message names the settings file's path.
        QVERIFY2(shown.text.contains(settings::settingsFileName()), qPrintable(shown.text));
        // The colours are in force for this run even though the store kept the old ones.
        QCOMPARE(state->TextColor, kRed);
    }

    // close() takes the same path as EXIT: the pending pick raises the question, and No writes
    // nothing.
    void windowCloseGoesTheWayOfExit() {
        const auto dlg = openOptions();
        dlg->show();
        fakes->colors.next = {kRed};
        dlg->cmdText->click();
        fakes->prompts.answers = {false};
        dlg->close();
        QVERIFY(!dlg->isVisible());
        QCOMPARE(prompts(), describe({question("Save Changes?")}));
        QVERIFY(!QFile::exists(settings::settingsFileName()));
    }

    // Form_Load writes the colours in force to the store; the file is then removed so the close's
    // own save can be seen.
    void mainWindowLoadsAtStartAndSavesAtClose() {
        app::frmMain window(*state, fakes->services);
        window.Form_Load();
        const QMap<QString, QString> colours{
            {QStringLiteral("Backround"), QStringLiteral("12632256")},
            {QStringLiteral("Text"), QStringLiteral("0")}};
        // Only the two colour keys are written; the empty history adds none.
        QCOMPARE(stored(), colours);
        QCOMPARE(window.txtHex->palette().color(QPalette::Base), QColor(192, 192, 192));
        QCOMPARE(window.txtHex->palette().color(QPalette::Text), QColor(0, 0, 0));
        QFile::remove(settings::settingsFileName());
        window.show();
        window.close();
        // Closing the window writes the colours again, asking nothing.
        QCOMPARE(stored(), colours);
        QVERIFY(fakes->prompts.shown.empty());
    }

    // A store that is no regular file: one critical message at the load, the
    // defaults in the view, nothing more at the close, the link left as it was.
    void storeThatIsNoFileIsReportedOnceAndLeftAlone() {
        // The folder must exist so the link can be made at the settings file's path.
        QVERIFY(QDir().mkpath(storeFolder()));
        QTemporaryDir devices;
        // The fixture must give a device path that a link can point at; an empty result fails the
        // test.
        const QString device = linkableDevice(devices.path(), QStringLiteral("null"));
        QVERIFY(!device.isEmpty());
        QVERIFY(QFile::link(device, settings::settingsFileName()));
        // Set to red so that the grey later seen in the view shows the defaults were put in place
        // of it.
        state->BackgroundColor = kRed;
        app::frmMain window(*state, fakes->services);
        window.Form_Load();
        QCOMPARE(fakes->prompts.shown.size(), std::size_t{1});
        const Prompt shown = fakes->prompts.shown.front();
        QCOMPARE(shown.kind, QStringLiteral("critical"));
        // This message carries the main window's title, not the options dialog's.
        QCOMPARE(shown.title, window.windowTitle());
        // The text comes from settings::storeRefusal and so names the link's target device.
        QCOMPARE(shown.text, settings::storeRefusal(settings::settingsFileName()));
        QVERIFY(shown.text.contains(device));
        QCOMPARE(window.txtHex->palette().color(QPalette::Base), QColor(192, 192, 192));
        window.show();
        window.close();
        // The close adds no second message.
        QCOMPARE(fakes->prompts.shown.size(), std::size_t{1});
        const QFileInfo link(settings::settingsFileName());
        QVERIFY(link.isSymLink());
        // The link still points at the device and the device is left as it was.
        QCOMPARE(link.symLinkTarget(), device);
        QVERIFY(QFileInfo(device).exists() && !QFileInfo(device).isFile());
    }

    // The store is blocked only after Form_Load, so the load succeeds and only the close's save
    // fails.
    void mainWindowReportsAStoreItCannotWriteAndStillCloses() {
        app::frmMain window(*state, fakes->services);
        window.Form_Load();
        blockStore();
        window.show();
        window.close();
        QVERIFY(!window.isVisible());
        // The close still hides the window and reports one critical message naming the file.
        QCOMPARE(fakes->prompts.shown.size(), std::size_t{1});
        QCOMPARE(fakes->prompts.shown.front().kind, QStringLiteral("critical"));
        QVERIFY(fakes->prompts.shown.front().text.contains(settings::settingsFileName()));
    }
};

// QTEST_MAIN builds the application and runs each private slot; the moc include is needed because
// the Q_OBJECT class is declared in this file.
QTEST_MAIN(SettingsWindowTest)
#include "settings_window_test.moc"
