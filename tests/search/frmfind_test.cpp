// The search criteria dialog: its controls, the checks of &OK, what &OK and
// &CANCEL leave in the SearchState, the interlocks and the history list.
#include "core/appstate.h"
#include "platform/fonts.h"
#include "platform/twips.h"
#include "search/frmfind.h"
#include "tests/platform_fakes.h"
#include "tests/search/history_texts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace {

// The title that prompts are raised with, which is written differently from the window title
// "TARVO Search Criteria" checked below.
const QString kTitle = QStringLiteral("Tarvo Search Criteria");

// Builds a history entry from the mode, direction, case and count codes followed by the text, in
// that order.
core::HistoryEntry entry(const char* mode, const char* dir, const char* matchCase,
                         const char* count, const QString& text) {
    return {QLatin1String(mode), QLatin1String(dir), QLatin1String(matchCase), QLatin1String(count),
            text};
}

// Direction and origin as two letters ("DT", "UB", "DC", "UC"), for compact tables.
QString directionLetters(const core::SearchState& s) {
    // Up from Current, for example, gives "UC".
    const QChar direction = s.SearchDirection == core::Direction::Up ? u'U' : u'D';
    const QChar origin = s.SearchOrigin == core::Origin::Top      ? u'T'
                         : s.SearchOrigin == core::Origin::Bottom ? u'B'
                                                                  : u'C';
    return QString(direction) + origin;
}

// The combo box's items in list order, so the history shown can be compared as one QStringList.
QStringList listTexts(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace

// Before each test, init builds a fresh AppState and FakePrompts. cleanup destroys the dialog
// first, because it was built from both of them.
class FrmFindTest : public QObject {
    Q_OBJECT

    std::unique_ptr<core::AppState> state;
    std::unique_ptr<FakePrompts> prompts;
    std::unique_ptr<search::frmFind> dialog;

    // Each call makes a new dialog and destroys any earlier one held in dialog, so a reference
    // from an earlier open can no longer be used afterwards. Form_Load runs before show, as when
    // the program opens the dialog.
    search::frmFind& open() {
        dialog = std::make_unique<search::frmFind>(*state, *prompts);
        dialog->Form_Load();
        dialog->show();
        // A window that never becomes active only prints a warning; tests that depend on focus
        // then fail at their own checks.
        if (!QTest::qWaitForWindowActive(dialog.get()))
            qWarning("dialog not active");
        return *dialog;
    }

    // Types the text as the user would, replacing what is there.
    void type(const QString& text) {
        // Selecting everything and deleting it first makes the typing replace the history text the
        // load put in the box instead of adding to it.
        QLineEdit* edit = dialog->cbxString->lineEdit();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // Opens the list with its key, Alt+Down.
    void openList() {
        // Alt+Down on the edit opens the popup. The wait makes sure the list window is shown
        // before anything is clicked in it.
        QTest::keyClick(dialog->cbxString->lineEdit(), Qt::Key_Down, Qt::AltModifier);
        QVERIFY(QTest::qWaitForWindowExposed(dialog->cbxString->view()->window()));
    }

    // Picks a list entry with the mouse.
    void pick(int index) {
        openList();
        QAbstractItemView* view = dialog->cbxString->view();
        // The click lands in the centre of the entry's row. QTRY_VERIFY then waits for the popup
        // to close once the pick is taken.
        const QRect r = view->visualRect(view->model()->index(index, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
        QTRY_VERIFY(!view->isVisible());
    }

    // A search accepted earlier, so that refusals and &CANCEL can show they change nothing.
    void seedAcceptedSearch() {
        // Every field gets a distinct value, so checkSeedKept can tell whether a refusal or a
        // cancel wrote any of them.
        core::SearchState& s = state->searchState;
        s.SearchMode = core::Mode::Text;
        s.SearchDirection = core::Direction::Down;
        s.SearchOrigin = core::Origin::Current;
        s.SearchPattern = "earlier";
        s.SearchHexText = QStringLiteral("0D0A");
        s.MatchCase = true;
        s.CriteriaAccepted = true;
        s.BlockStart = 641;
        s.HitPosition = 700;
        s.CountMode = false;
        state->searchHistory[0] = entry("A", "CD", "Y", "N", QStringLiteral("earlier"));
    }

    // CriteriaAccepted is left out here because opening the dialog clears it; the callers check it
    // themselves.
    void checkSeedKept() {
        const core::SearchState& s = state->searchState;
        QCOMPARE(s.SearchMode, core::Mode::Text);
        QCOMPARE(s.SearchOrigin, core::Origin::Current);
        QCOMPARE(s.SearchPattern, QByteArray("earlier"));
        QCOMPARE(s.SearchHexText, QStringLiteral("0D0A"));
        QCOMPARE(s.MatchCase, true);
        QCOMPARE(s.BlockStart, 641);
        QCOMPARE(s.HitPosition, 700);
        // Only the seeded text is expected, so nothing new was recorded.
        QCOMPARE(historyTexts(state->searchHistory), QStringList{QStringLiteral("earlier")});
    }

  private slots:
    // Every history slot gets mode "X", blank codes and a null text, which leaves the dialog's
    // list empty, as defaultsWithoutHistory shows.
    void init() {
        state = std::make_unique<core::AppState>();
        for (auto& e : state->searchHistory)
            e = entry("X", "  ", " ", " ", {});
        prompts = std::make_unique<FakePrompts>();
    }
    void cleanup() {
        dialog.reset();
        prompts.reset();
        state.reset();
    }

    // The dialog keeps a fixed size, because its minimum equals its maximum, and its title bar has
    // no close, minimise, maximise or system-menu button.
    void windowAndControls() {
        search::frmFind& d = open();
        QCOMPARE(d.windowTitle(), QStringLiteral("TARVO Search Criteria"));
        // 6690 by 4290 twips, or 446 by 286 pixels at 15 twips a pixel.
        QCOMPARE(d.size(), platform::twipsSize(6690, 4290));
        QCOMPARE(d.minimumSize(), d.maximumSize());
        const Qt::WindowFlags f = d.windowFlags();
        QVERIFY(f & Qt::CustomizeWindowHint);
        QVERIFY(!(f & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint |
                       Qt::WindowSystemMenuHint)));

        // Each control with its parent (the dialog or one of its frames), its caption and its
        // rectangle in twips relative to that parent.
        struct Place {
            QWidget* control;
            QWidget* parent;
            QString caption;
            QRect twips;
        };
        const Place places[] = {
            {d.Label1, &d, "Search String =>", {180, 300, 2040, 228}},
            {d.cbxString, &d, {}, {2340, 240, 4152, 348}},
            {d.Frame1, &d, "Mode: ", {720, 960, 1815, 1095}},
            {d.optAscii, d.Frame1, "ASCII", {180, 300, 1155, 255}},
            {d.optHex, d.Frame1, "HEX", {180, 560, 1155, 255}},
            {d.optValue, d.Frame1, "&Value", {180, 820, 1155, 255}},
            {d.Frame2, &d, "Direction: ", {3360, 900, 2775, 1755}},
            {d.optTopDn, d.Frame2, "Top Down", {240, 360, 2295, 255}},
            {d.optBotUp, d.Frame2, "Bottom Up", {240, 660, 2295, 255}},
            {d.optCurDn, d.Frame2, "Current Down", {240, 960, 2295, 255}},
            {d.optCurUp, d.Frame2, "Current Up", {240, 1260, 2295, 255}},
            {d.chkCase, &d, "Match Case", {600, 2280, 1575, 255}},
            {d.chkCount, &d, "Count Occurrences", {600, 2580, 2412, 432}},
            {d.cmdOK, &d, "&OK", {3360, 2760, 1215, 375}},
            {d.cmdExit, &d, "&CANCEL", {4920, 2760, 1215, 375}},
            {d.lblValueType, &d, "T&ype:", {180, 3480, 1080, 300}},
            {d.cbxValueType, &d, {}, {1320, 3450, 1920, 348}},
            {d.cbxByteOrder, &d, {}, {3360, 3450, 2775, 348}},
            {d.chkList, &d, "&List Occurrences", {600, 3870, 2412, 300}},
        };
        const QFont fixedsys = platform::fixedsysFont();
        for (const auto& p : places) {
            const QString name = p.control->objectName();
            // Looking a control up by its object name must return this very control, so the names
            // are set and the first match is the right one.
            QVERIFY2(d.findChild<QWidget*>(name) == p.control, qPrintable(name));
            QCOMPARE(p.control->parentWidget(), p.parent);
            const QRect r = p.twips;
            QCOMPARE(p.control->geometry(),
                     platform::twipsRect(r.x(), r.y(), r.width(), r.height()));
            QCOMPARE(p.control->font().family(), fixedsys.family());
            QCOMPARE(p.control->font().pointSizeF(), fixedsys.pointSizeF());
            // The caption comes from a label's text, a button's text or a group box's title. Combo
            // boxes have none, which matches the empty captions in the table.
            QString caption;
            if (auto* l = qobject_cast<QLabel*>(p.control))
                caption = l->text();
            else if (auto* b = qobject_cast<QAbstractButton*>(p.control))
                caption = b->text();
            else if (auto* g = qobject_cast<QGroupBox*>(p.control))
                caption = g->title();
            QCOMPARE(caption, p.caption);
            // Each caption shows whole in its control.
            if (auto* b = qobject_cast<QAbstractButton*>(p.control))
                QVERIFY2(b->sizeHint().width() <= b->width(), qPrintable(name));
            if (auto* l = qobject_cast<QLabel*>(p.control))
                QVERIFY2(l->sizeHint().width() <= l->width(), qPrintable(name));
        }
        // The label is right-aligned next to the box and drawn in pure blue.
        QCOMPARE(d.Label1->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(d.Label1->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QVERIFY(d.cbxString->isEditable());
        // With no completer and NoInsert, typing neither completes from the list nor adds to it,
        // so the list holds only what the dialog puts there.
        QVERIFY(d.cbxString->completer() == nullptr);
        QCOMPARE(d.cbxString->insertPolicy(), QComboBox::NoInsert);
        QVERIFY(d.cmdOK->isDefault());
        QVERIFY(!d.cmdExit->isDefault());

        // Tab order from &CANCEL on.
        const QList<QWidget*> order = {d.cmdExit,  d.cmdOK,       d.optAscii,     d.optHex,
                                       d.optValue, d.optTopDn,    d.optBotUp,     d.optCurDn,
                                       d.optCurUp, d.chkCase,     d.cbxString,    d.chkCount,
                                       d.chkList,  d.cbxEncoding, d.cbxValueType, d.cbxByteOrder};
        QList<QWidget*> chain;
        // The walk starts at cmdExit and follows nextInFocusChain, keeping only the listed
        // controls in the order first met. The combo box's line edit counts as cbxString itself.
        for (QWidget* w = d.cmdExit; chain.size() < order.size(); w = w->nextInFocusChain()) {
            QWidget* control = w == d.cbxString->lineEdit() ? d.cbxString : w;
            if (order.contains(control) && !chain.contains(control))
                chain << control;
        }
        QCOMPARE(chain, order);

        // Focus goes to the text whenever the dialog becomes active.
        QVERIFY(d.cbxString->hasFocus());
        d.cmdExit->setFocus();
        // Form_Activate is called directly to act as a fresh activation; it moves focus from
        // cmdExit back to the text.
        d.Form_Activate();
        QVERIFY(d.cbxString->hasFocus());
    }

    // With the history that init leaves, the box is empty with no items, ASCII and Top Down are
    // chosen, Match Case is enabled but clear, Count is clear and the dialog sits at 0,0.
    void defaultsWithoutHistory() {
        search::frmFind& d = open();
        QCOMPARE(d.cbxString->currentText(), QString());
        QCOMPARE(d.cbxString->count(), 0);
        QVERIFY(d.optAscii->isChecked());
        QVERIFY(d.optTopDn->isChecked());
        QVERIFY(!d.chkCase->isChecked() && d.chkCase->isEnabled());
        QVERIFY(!d.chkCount->isChecked());
        QCOMPARE(d.pos(), QPoint(0, 0));
    }

    // Each row pairs a text and a mode with the message of the first check that refuses it.
    void refusedInput_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<QString>("message");
        const QString noText = QStringLiteral("Please enter a search string.");
        const QString tooLong = QStringLiteral("Search argument must be 100 bytes or less.");
        const QString odd = QStringLiteral("Must enter even # of characters for HEX search.");
        const QString bad = QStringLiteral("Invalid hex string.");
        QTest::newRow("empty") << QString() << false << noText;
        QTest::newRow("blanks ASCII") << QStringLiteral("   ") << false << noText;
        QTest::newRow("blanks HEX") << QStringLiteral("   ") << true << noText;
        // The trailing blank counts toward the 100-character limit in both modes, even though a
        // hex search later trims blanks.
        QTest::newRow("101 with trailing blank")
            << QString(100, QLatin1Char('x')) + QLatin1Char(' ') << false << tooLong;
        QTest::newRow("101 HEX with trailing blank")
            << QString(100, QLatin1Char('0')) + QLatin1Char(' ') << true << tooLong;
        QTest::newRow("101 HEX odd") << QString(101, QLatin1Char('0')) << true << tooLong;
        // A blank inside a pair: refused as before.
        QTest::newRow("0 A23") << QStringLiteral("0 A23") << true << odd;
        QTest::newRow("0 D 0A") << QStringLiteral("0 D 0A") << true << bad;
        QTest::newRow("0D 0") << QStringLiteral("0D 0") << true << odd;
        QTest::newRow("0g") << QStringLiteral("0g") << true << bad;
        // Text that no byte stands for: refused after the checks above, the
        // character named as itself and by its code.
        const auto noByte = [](const QString& shown, const char* code) {
            return QStringLiteral("The character \"%1\" (U+%2) stands for no byte and cannot be "
                                  "searched for.")
                .arg(shown, QLatin1String(code));
        };
        QTest::newRow("no byte for a character")
            << QStringLiteral("ab\u4E2D") << false << noByte(QStringLiteral("\u4E2D"), "4E2D");
        QTest::newRow("placeholder of unassigned codes")
            << QStringLiteral("\u2591") << false << noByte(QStringLiteral("\u2591"), "2591");
        QTest::newRow("invisible character")
            << QStringLiteral("a\u200Bb") << false << noByte(QStringLiteral("\u200B"), "200B");
        // A reordering control is named by its code: shown, it would turn
        // the message around.
        QTest::newRow("right-to-left override")
            << QStringLiteral("\u202Eabc") << false << noByte(QStringLiteral("<U+202E>"), "202E");
        // The length refusal wins over the no-byte refusal.
        QTest::newRow("length checked before the characters")
            << QString(101, QChar(0x4E2D)) << false << tooLong;
        // The length counts characters, not UTF-16 units.
        const QString smiley = QStringLiteral("\U0001F600");
        // Sixty of these are 120 UTF-16 units but only 60 characters, so the length check passes
        // and the no-byte check refuses. Ninety-nine x plus one is 100 characters and also reaches
        // the no-byte check, while 100 x plus one is 101 characters and too long.
        QTest::newRow("60 characters outside the BMP")
            << smiley.repeated(60) << false << noByte(smiley, "1F600");
        QTest::newRow("99 and one outside the BMP")
            << QString(99, QLatin1Char('x')) + smiley << false << noByte(smiley, "1F600");
        QTest::newRow("101 with one outside the BMP")
            << QString(100, QLatin1Char('x')) + smiley << false << tooLong;
    }

    // Focus is put on &CANCEL first, so the check that focus is back on the text shows the refusal
    // moved it there. The dialog must stay open with one critical prompt under kTitle, and every
    // seeded field must be unchanged.
    void refusedInput() {
        QFETCH(QString, text);
        QFETCH(bool, hex);
        QFETCH(QString, message);
        seedAcceptedSearch();
        search::frmFind& d = open();
        (hex ? d.optHex : d.optAscii)->setChecked(true);
        d.cbxString->setEditText(text);
        d.cmdExit->setFocus();
        d.cmdOK->click();

        QCOMPARE(prompts->shown.size(), std::size_t{1});
        QCOMPARE(prompts->shown[0].kind, QStringLiteral("critical"));
        QCOMPARE(prompts->shown[0].title, kTitle);
        QCOMPARE(prompts->shown[0].text, message);
        QVERIFY(d.isVisible());
        QVERIFY(d.cbxString->hasFocus());
        QCOMPARE(state->searchState.CriteriaAccepted, false);
        checkSeedKept();
    }

    // The hexText column "0D0A-before" marks the text searches, which leave the earlier
    // SearchHexText alone. Every hex search sets MatchCase whatever the tick.
    void acceptedInput_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<bool>("caseTicked");
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<QString>("hexText");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<QString>("recorded");
        const QString earlier = QStringLiteral("0D0A-before");
        QTest::newRow("blanks kept in ASCII")
            << QStringLiteral(" ab ") << false << false << QByteArray(" ab ") << earlier << false
            << QStringLiteral(" ab ");
        QTest::newRow("100 characters")
            << QString(100, QLatin1Char('x')) << false << true << QByteArray(100, 'x') << earlier
            << true << QString(100, QLatin1Char('x'));
        // Windows-1252 letters become their single code-page bytes, C9 for É and E9 for é.
        QTest::newRow("Windows-1252 letter")
            << QStringLiteral("\u00C9t\u00E9") << false << false << QByteArray("\xC9t\xE9")
            << earlier << false << QStringLiteral("\u00C9t\u00E9");
        QTest::newRow("hex trimmed, upper-cased")
            << QStringLiteral(" 0d0a ") << true << true << QByteArray("\r\n")
            << QStringLiteral("0D0A") << true << QStringLiteral("0D0A");
        // As the program copies bytes: blanks between whole pairs.
        QTest::newRow("hex pairs with blanks")
            << QStringLiteral("0d 0A  41 ") << true << false << QByteArray("\r\nA")
            << QStringLiteral("0D0A41") << true << QStringLiteral("0D0A41");
        QTest::newRow("hex zero byte")
            << QStringLiteral("00") << true << false << QByteArray(1, '\0') << QStringLiteral("00")
            << true << QStringLiteral("00");
        // A hundred hex digits make only 50 bytes; the limit counts the typed characters.
        QTest::newRow("100 hex digits")
            << QString(100, QLatin1Char('f')) << true << false << QByteArray(50, '\xFF')
            << QString(100, QLatin1Char('F')) << true << QString(100, QLatin1Char('F'));
    }

    // SearchHexText and HitPosition are preset so the test can see which fields an accepted search
    // rewrites: HitPosition goes back to 0.
    void acceptedInput() {
        QFETCH(QString, text);
        QFETCH(bool, hex);
        QFETCH(bool, caseTicked);
        QFETCH(QByteArray, pattern);
        QFETCH(QString, hexText);
        QFETCH(bool, matchCase);
        QFETCH(QString, recorded);
        state->searchState.SearchHexText = QStringLiteral("0D0A-before");
        state->searchState.HitPosition = 99;
        search::frmFind& d = open();
        d.chkCase->setChecked(caseTicked);
        (hex ? d.optHex : d.optAscii)->setChecked(true);
        d.cbxString->setEditText(text);
        d.cmdOK->click();

        QVERIFY(prompts->shown.empty());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(!d.isVisible());
        const core::SearchState& s = state->searchState;
        QCOMPARE(s.CriteriaAccepted, true);
        QCOMPARE(s.SearchMode, hex ? core::Mode::Hex : core::Mode::Text);
        QCOMPARE(s.SearchPattern, pattern);
        QCOMPARE(s.SearchHexText, hexText);
        QCOMPARE(s.MatchCase, matchCase);
        QCOMPARE(s.HitPosition, 0);
        QCOMPARE(s.CountMode, false);
        // Hex clears Match Case before the search is recorded.
        QCOMPARE(d.chkCase->isChecked(), caseTicked && !hex);
        // Slot 0 takes the new search. CaseFlag is "Y" only for a text search with the tick.
        const core::HistoryEntry& first = state->searchHistory[0];
        QCOMPARE(first.SearchText, recorded);
        QCOMPARE(first.Mode, hex ? QStringLiteral("H") : QStringLiteral("A"));
        QCOMPARE(first.CaseFlag, caseTicked && !hex ? QStringLiteral("Y") : QStringLiteral("N"));
    }

    // Pasted text: each byte's glyph and the code page's own character for
    // it both stand for the byte.
    void pastedCodePageCharacters_data() {
        // Both the plain TAB and U+25CB, the glyph shown for byte 09, become 09. U+007F, the soft
        // hyphen and the codes Windows-1252 leaves unassigned each become the byte of the same
        // value.
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QByteArray>("pattern");
        QTest::newRow("TAB") << QStringLiteral("a\tb")
                             << QByteArray("a\x09"
                                           "b");
        QTest::newRow("glyph of 09") << QStringLiteral("a\u25CBb")
                                     << QByteArray("a\x09"
                                                   "b");
        QTest::newRow("U+007F") << QStringLiteral("\u007F") << QByteArray("\x7F");
        QTest::newRow("soft hyphen") << QStringLiteral("co\u00ADop") << QByteArray("co\xADop");
        QTest::newRow("unassigned codes") << QStringLiteral("\u0081\u008D\u008F\u0090\u009D")
                                          << QByteArray("\x81\x8D\x8F\x90\x9D");
    }

    void pastedCodePageCharacters() {
        QFETCH(QString, pasted);
        QFETCH(QByteArray, pattern);
        search::frmFind& d = open();
        // The text arrives through the clipboard and Ctrl+V, as a real paste would, and Return
        // then accepts it.
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(d.cbxString->lineEdit(), Qt::Key_V, Qt::ControlModifier);
        // The box shows the pasted text as it is. Only the pattern holds the bytes, and the
        // history keeps the text as pasted.
        QCOMPARE(d.cbxString->currentText(), pasted);
        QTest::keyClick(d.cbxString->lineEdit(), Qt::Key_Return);
        QVERIFY2(prompts->shown.empty(),
                 qPrintable(prompts->shown.empty() ? QString() : prompts->shown[0].text));
        QCOMPARE(state->searchState.SearchPattern, pattern);
        QCOMPARE(state->searchHistory[0].SearchText, pasted);
    }

    // A typed text that equals an older history entry is searched with the
    // options shown, however the typing ends; the entry's own options come
    // back only when it is picked from the list.
    void typedHistoryTextKeepsTheOptionsShown_data() {
        QTest::addColumn<QString>("finish");
        QTest::addColumn<bool>("optionsFirst");
        // Four ways to finish, each with the options chosen before or after the typing, make eight
        // rows.
        for (const char* finish : {"Enter", "click OK", "Tab, click OK", "Alt+O"}) {
            QTest::newRow(qPrintable(QStringLiteral("options, type, %1").arg(finish)))
                << QString::fromLatin1(finish) << true;
            QTest::newRow(qPrintable(QStringLiteral("type, options, %1").arg(finish)))
                << QString::fromLatin1(finish) << false;
        }
    }

    void typedHistoryTextKeepsTheOptionsShown() {
        QFETCH(QString, finish);
        QFETCH(bool, optionsFirst);
        // xyz is the newest entry. abc is older, stored with Top Down and both flags N. The page
        // start of 481 lets the Current origin be seen in BlockStart.
        state->searchHistory[0] = entry("A", "TD", "N", "N", QStringLiteral("xyz"));
        state->searchHistory[1] = entry("A", "TD", "N", "N", QStringLiteral("abc"));
        state->fileSession.FileSize = 5000;
        state->PageStart = 481;
        search::frmFind& d = open();
        QLineEdit* edit = d.cbxString->lineEdit();
        const auto chooseOptions = [&] {
            QTest::mouseClick(d.optCurUp, Qt::LeftButton);
            QTest::mouseClick(d.chkCount, Qt::LeftButton);
        };
        if (optionsFirst)
            chooseOptions();
        // The click and Ctrl+A make the typed "abc" replace the loaded "xyz".
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QStringLiteral("abc"));
        if (!optionsFirst)
            chooseOptions();
        if (finish == QLatin1String("Enter")) {
            QTest::keyClick(edit, Qt::Key_Return);
        } else if (finish == QLatin1String("Alt+O")) {
            // Through the window, where mnemonics are looked up.
            QTest::keyClick(d.windowHandle(), Qt::Key_O, Qt::AltModifier);
        } else {
            // Tab first takes focus away from the box, so the text must be taken over without the
            // edit still holding focus.
            if (finish.startsWith(QLatin1String("Tab")))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        }
        QTRY_COMPARE(d.result(), int(QDialog::Accepted)); // a mnemonic clicks a moment later
        const core::SearchState& s = state->searchState;
        QCOMPARE(s.SearchPattern, QByteArray("abc"));
        QCOMPARE(s.SearchDirection, core::Direction::Up);
        QCOMPARE(s.SearchOrigin, core::Origin::Current);
        // BlockStart is the page start, as the Current origin gives. The typed text matching abc
        // did not bring back its Top Down.
        QCOMPARE(s.BlockStart, 481);
        QVERIFY(s.CountMode);
        // abc moves above xyz and is stored with the options chosen now, CU and Y.
        QCOMPARE(historyTexts(state->searchHistory), (QStringList{"abc", "xyz"}));
        QCOMPARE(state->searchHistory[0].Direction, QStringLiteral("CU"));
        QCOMPARE(state->searchHistory[0].CountFlag, QStringLiteral("Y"));
    }

    // Picking an entry from the list, with the mouse or the arrow keys,
    // brings back its options.
    void pickingFromTheListRestoresOptions_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("mouse in the list") << "mouse";
        QTest::newRow("arrow keys in the list") << "list keys";
        QTest::newRow("arrow key on the closed box") << "box key";
    }

    // Entry 1, abc, is stored with BU, Y and Y. With the box closed, Down steps from the shown
    // entry 0 to entry 1, which also counts as picking it.
    void pickingFromTheListRestoresOptions() {
        QFETCH(QString, how);
        state->searchHistory[0] = entry("A", "TD", "N", "N", QStringLiteral("xyz"));
        state->searchHistory[1] = entry("A", "BU", "Y", "Y", QStringLiteral("abc"));
        search::frmFind& d = open();
        QLineEdit* edit = d.cbxString->lineEdit();
        if (how == QLatin1String("box key")) {
            QTest::keyClick(edit, Qt::Key_Down);
        } else if (how == QLatin1String("mouse")) {
            pick(1);
        } else {
            openList();
            QAbstractItemView* view = d.cbxString->view();
            QTest::keyClick(view, Qt::Key_Down);
            QTest::keyClick(view, Qt::Key_Return);
            QTRY_VERIFY(!view->isVisible());
        }
        QCOMPARE(d.cbxString->currentText(), QStringLiteral("abc"));
        QVERIFY(d.optBotUp->isChecked());
        QVERIFY(d.chkCase->isChecked());
        QVERIFY(d.chkCount->isChecked());
    }

    // A history entry whose direction is none of the four keeps the
    // direction shown; with none shown (at the load) Top Down stands in.
    void unknownStoredDirection_data() {
        QTest::addColumn<QString>("before"); // the button clicked before the pick; empty: at load
        QTest::addColumn<QString>("shown");
        QTest::newRow("at load") << QString() << "optTopDn";
        QTest::newRow("after Bottom Up") << "optBotUp"
                                         << "optBotUp";
        QTest::newRow("after Current Down") << "optCurDn"
                                            << "optCurDn";
    }

    void unknownStoredDirection() {
        QFETCH(QString, before);
        QFETCH(QString, shown);
        auto& h = state->searchHistory;
        h[0] = entry("A", before.isEmpty() ? "ZZ" : "CU", "N", "N", QStringLiteral("first"));
        h[1] = entry("H", "??", "N", "Y", QStringLiteral("0D0A"));
        search::frmFind& d = open();
        if (!before.isEmpty()) {
            QTest::mouseClick(d.findChild<QRadioButton*>(before), Qt::LeftButton);
            pick(1);
            // The pick still brings back the entry's hex mode and count, which shows it took
            // effect.
            QVERIFY(d.optHex->isChecked() && d.chkCount->isChecked());
        }
        QVERIFY(d.findChild<QRadioButton*>(shown)->isChecked());
        int checked = 0;
        for (auto* b : {d.optTopDn, d.optBotUp, d.optCurDn, d.optCurUp})
            checked += b->isChecked();
        // The four direction buttons are exclusive, so exactly one of them must stay checked.
        QCOMPARE(checked, 1);
    }

    // Size and page start feed BlockStart as firstBlockStart does. Count Occurrences leaves the
    // bottom-up start of 320 bytes at 161.
    void firstBlock_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("count");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("pageStart");
        QTest::addColumn<QString>("directionOrigin");
        QTest::addColumn<int>("blockStart");
        QTest::newRow("top down") << "optTopDn" << false << 5000 << 481 << "DT" << 1;
        QTest::newRow("bottom up 320") << "optBotUp" << false << 320 << 1 << "UB" << 161;
        QTest::newRow("bottom up 321") << "optBotUp" << false << 321 << 1 << "UB" << 321;
        QTest::newRow("bottom up 1") << "optBotUp" << false << 1 << 1 << "UB" << 1;
        QTest::newRow("bottom up empty") << "optBotUp" << false << 0 << 1 << "UB" << 1;
        QTest::newRow("bottom up largest")
            << "optBotUp" << false << 2147483647 << 1 << "UB" << 2147483521;
        QTest::newRow("current down") << "optCurDn" << false << 5000 << 481 << "DC" << 481;
        QTest::newRow("current up") << "optCurUp" << false << 5000 << 481 << "UC" << 481;
        QTest::newRow("count keeps bottom up") << "optBotUp" << true << 320 << 1 << "UB" << 161;
    }

    void firstBlock() {
        QFETCH(QString, button);
        QFETCH(bool, count);
        QFETCH(int, size);
        QFETCH(int, pageStart);
        QFETCH(QString, directionOrigin);
        QFETCH(int, blockStart);
        state->fileSession.FileSize = size;
        state->PageStart = pageStart;
        search::frmFind& d = open();
        // The button is set directly rather than clicked, and the one-character text "x" gets the
        // search accepted.
        d.findChild<QRadioButton*>(button)->setChecked(true);
        d.chkCount->setChecked(count);
        d.cbxString->setEditText(QStringLiteral("x"));
        d.cmdOK->click();
        const core::SearchState& s = state->searchState;
        QCOMPARE(directionLetters(s), directionOrigin);
        QCOMPARE(s.BlockStart, blockStart);
        QCOMPARE(s.CountMode, count);
    }

    // Hex greys out Match Case but keeps its tick, and ASCII enables it again. Count Occurrences
    // greys out all four direction buttons and keeps Current Up chosen; clearing it enables them
    // again.
    void interlocks() {
        search::frmFind& d = open();
        d.chkCase->setChecked(true);
        d.optHex->setChecked(true);
        QVERIFY(!d.chkCase->isEnabled());
        QVERIFY(d.chkCase->isChecked()); // greyed, tick kept
        QTest::mouseClick(d.optAscii, Qt::LeftButton);
        QVERIFY(d.optAscii->isChecked());
        QVERIFY(d.chkCase->isEnabled());

        d.optCurUp->setChecked(true);
        QTest::mouseClick(d.chkCount, Qt::LeftButton);
        QVERIFY(d.chkCount->isChecked());
        for (auto* b : {d.optTopDn, d.optBotUp, d.optCurDn, d.optCurUp})
            QVERIFY(!b->isEnabled());
        QVERIFY(d.optCurUp->isChecked());
        QTest::mouseClick(d.chkCount, Qt::LeftButton);
        for (auto* b : {d.optTopDn, d.optBotUp, d.optCurDn, d.optCurUp})
            QVERIFY(b->isEnabled());
    }

    void cancelAndEscapeChangeNothing() {
        seedAcceptedSearch();
        search::frmFind& d = open();
        QCOMPARE(state->searchState.CriteriaAccepted, false); // cleared by the load
        d.cbxString->setEditText(QStringLiteral("other"));
        d.optHex->setChecked(true);
        // Closing the window is refused while it is open, so the dialog stays visible.
        d.close();
        QVERIFY(d.isVisible());
        // Escape is &CANCEL.
        QTest::keyClick(d.cbxString->lineEdit(), Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(prompts->shown.empty());
        QCOMPARE(state->searchState.CriteriaAccepted, false);
        checkSeedKept();
    }

    // The typed "needle" differs from the stored "NEEDLE" only in case. It is searched as typed
    // and recorded as its own entry above the older one.
    void enterPressesOkAndKeepsTheTypedCase() {
        state->searchHistory[0] = entry("A", "BU", "Y", "N", QStringLiteral("NEEDLE"));
        search::frmFind& d = open();
        type(QStringLiteral("needle"));
        QTest::keyClick(d.cbxString->lineEdit(), Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(state->searchState.SearchPattern, QByteArray("needle"));
        QCOMPARE(historyTexts(state->searchHistory),
                 (QStringList{QStringLiteral("needle"), QStringLiteral("NEEDLE")}));
    }

    // The same as with Enter, but finishing with a mouse click on &OK.
    void clickingOkKeepsTheTypedCase() {
        state->searchHistory[0] = entry("A", "BU", "Y", "N", QStringLiteral("NEEDLE"));
        search::frmFind& d = open();
        type(QStringLiteral("needle"));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(state->searchState.SearchPattern, QByteArray("needle"));
    }

    // Three entries, the third with the unknown direction code ZZ. The load shows the newest text,
    // selected and focused, with its options: hex, so Match Case is greyed, and Current Up left
    // enabled because its count flag is N.
    void historyFillsTheListAndRestoresOptions() {
        auto& h = state->searchHistory;
        h[0] = entry("H", "CU", "N", "N", QStringLiteral("0D0A"));
        h[1] = entry("A", "BU", "Y", "Y", QStringLiteral("Text"));
        h[2] = entry("A", "ZZ", "N", "N", QStringLiteral("odd"));
        search::frmFind& d = open();
        QCOMPARE(listTexts(d.cbxString),
                 (QStringList{QStringLiteral("0D0A"), QStringLiteral("Text"), "odd"}));
        QCOMPARE(d.cbxString->currentText(), QStringLiteral("0D0A"));
        // The last text is selected: typing replaces it.
        QVERIFY(d.cbxString->lineEdit()->hasFocus());
        QCOMPARE(d.cbxString->lineEdit()->selectedText(), QStringLiteral("0D0A"));
        QTest::keyClicks(d.cbxString->lineEdit(), QStringLiteral("41"));
        QCOMPARE(d.cbxString->currentText(), QStringLiteral("41"));
        QVERIFY(d.optHex->isChecked());
        QVERIFY(!d.chkCase->isEnabled());
        QVERIFY(d.optCurUp->isChecked());
        QVERIFY(d.optCurUp->isEnabled());

        // Entry 1 brings back ASCII, Match Case and Count. Count greys out the direction buttons
        // while Bottom Up stays chosen.
        pick(1);
        QCOMPARE(d.cbxString->currentText(), QStringLiteral("Text"));
        QVERIFY(d.optAscii->isChecked());
        QVERIFY(d.chkCase->isEnabled() && d.chkCase->isChecked());
        QVERIFY(d.chkCount->isChecked());
        QVERIFY(d.optBotUp->isChecked());
        for (auto* b : {d.optTopDn, d.optBotUp, d.optCurDn, d.optCurUp})
            QVERIFY(!b->isEnabled());

        // An unknown direction code keeps the direction shown.
        pick(2);
        // Entry 2's unknown direction keeps Bottom Up. Its count flag N enables the buttons again,
        // and its case flag N clears Match Case.
        QVERIFY(d.optBotUp->isChecked());
        QVERIFY(d.optBotUp->isEnabled());
        QVERIFY(!d.chkCase->isChecked() && !d.chkCount->isChecked());

        // Restoring options leaves the text alone.
        d.cbxString->setEditText(QStringLiteral("typed"));
        // The hex mode that comes back belongs to slot 0, the only hex entry; the typed text stays
        // untouched.
        d.RestoreOptions(1);
        QCOMPARE(d.cbxString->currentText(), QStringLiteral("typed"));
        QVERIFY(d.optHex->isChecked());
    }

    // The text's encoding: below the check boxes, clear of every other
    // control, last in the tab order, reached by its own Alt mnemonic and
    // changed with the arrow keys; &OK encodes the typed text in it, the
    // history keeps it, and picking an entry brings it back.
    void encodingChoice() {
        // Windows-1252 is chosen at first, out of four encodings.
        state->searchHistory[0] = entry("A", "TD", "N", "N", QStringLiteral("plain"));
        search::frmFind& d = open();
        QCOMPARE(d.cbxEncoding->currentText(), QStringLiteral("Windows-1252"));
        QCOMPARE(d.cbxEncoding->count(), 4);
        QCOMPARE(d.lblEncoding->text(), QStringLiteral("&Encoding:"));
        // The label is the box's buddy, which is what lets its Alt mnemonic move focus to the box.
        QVERIFY(!d.cbxEncoding->accessibleName().isEmpty());
        QCOMPARE(d.lblEncoding->buddy(), d.cbxEncoding);
        QVERIFY(d.lblEncoding->sizeHint().width() <= d.lblEncoding->width());
        QVERIFY(d.cbxEncoding->sizeHint().width() <= d.cbxEncoding->width());
        QVERIFY(d.rect().contains(d.cbxEncoding->geometry()));
        QVERIFY(d.rect().contains(d.lblEncoding->geometry()));
        // Only visible direct children of the dialog are checked for overlap with the new label
        // and box.
        for (QWidget* other : d.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other == d.cbxEncoding || other == d.lblEncoding || !other->isVisible())
                continue;
            // chkCount is 432 twips tall for its one line: its caption is what must stay clear.
            QRect r = other->geometry();
            if (other == d.chkCount)
                r.setHeight(d.chkCount->sizeHint().height());
            QVERIFY2(!r.intersects(d.cbxEncoding->geometry()), qPrintable(other->objectName()));
            QVERIFY2(!r.intersects(d.lblEncoding->geometry()), qPrintable(other->objectName()));
        }
        // No other caption of the dialog uses the letter E as its mnemonic.
        for (QWidget* w : d.findChildren<QWidget*>()) {
            QString caption;
            if (auto* l = qobject_cast<QLabel*>(w))
                caption = l->text();
            else if (auto* b = qobject_cast<QAbstractButton*>(w))
                caption = b->text();
            else if (auto* g = qobject_cast<QGroupBox*>(w))
                caption = g->title();
            // No caption other than the encoding label's may contain "&E" in either case, so Alt+E
            // has one target.
            if (w != d.lblEncoding)
                QVERIFY2(!caption.contains(QLatin1String("&E"), Qt::CaseInsensitive),
                         qPrintable(caption));
        }
        // Tab from Count Occurrences reaches it past List Occurrences, and
        // from it the chain wraps round to &CANCEL (the value's type and
        // order are greyed out in a text search).
        d.chkCount->setFocus();
        // From Count Occurrences, Tab goes to List Occurrences, then the encoding box, then wraps
        // to &CANCEL.
        QTest::keyClick(d.chkCount, Qt::Key_Tab);
        QVERIFY(d.chkList->hasFocus());
        QTest::keyClick(d.chkList, Qt::Key_Tab);
        QVERIFY(d.cbxEncoding->hasFocus());
        QTest::keyClick(d.cbxEncoding, Qt::Key_Tab);
        QVERIFY(d.cmdExit->hasFocus());

        // Alt+E from the text, then the arrow keys.
        d.cbxString->setFocus();
        QTest::keyClick(d.cbxString->lineEdit(), Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY(d.cbxEncoding->hasFocus());
        // Down twice from Windows-1252 reaches UTF-16LE and Up goes back one, so the list runs
        // Windows-1252, UTF-8, UTF-16LE.
        QTest::keyClick(d.cbxEncoding, Qt::Key_Down);
        QTest::keyClick(d.cbxEncoding, Qt::Key_Down);
        QCOMPARE(d.cbxEncoding->currentText(), QStringLiteral("UTF-16LE"));
        QTest::keyClick(d.cbxEncoding, Qt::Key_Up);
        QCOMPARE(d.cbxEncoding->currentText(), QStringLiteral("UTF-8"));

        // HEX greys it out and keeps the choice.
        QTest::mouseClick(d.optHex, Qt::LeftButton);
        QVERIFY(!d.cbxEncoding->isEnabled());
        QTest::mouseClick(d.optAscii, Qt::LeftButton);
        QVERIFY(d.cbxEncoding->isEnabled());
        QCOMPARE(d.cbxEncoding->currentText(), QStringLiteral("UTF-8"));

        type(QStringLiteral("Andr"));
        // é is sent as a key event carrying the character, so the edit receives it as typed.
        QTest::sendKeyEvent(QTest::Click, d.cbxString->lineEdit(), Qt::Key_Eacute,
                            QStringLiteral("\u00E9"), Qt::NoModifier);
        QTest::keyClick(d.cbxString->lineEdit(), Qt::Key_Return);
        const core::SearchState& s = state->searchState;
        QVERIFY(s.CriteriaAccepted);
        // In UTF-8, é is C3 A9. searchAlternative holds the other case at every byte: aNDR, then
        // C3 89 for É.
        QCOMPARE(s.SearchPattern, QByteArray("Andr\xC3\xA9"));
        QCOMPARE(s.searchEncoding, engine::TextEncoding::Utf8);
        QCOMPARE(s.searchAlternative, QByteArray("aNDR\xC3\x89"));
        // The history records the encoding by name.
        QCOMPARE(state->searchHistory[0].encoding, QStringLiteral("UTF-8"));

        // The next opening restores it; picking the other entry brings back
        // Windows-1252, and picking the first one UTF-8 again.
        search::frmFind& d2 = open();
        // The second open replaces the first dialog and shows the newest entry with its UTF-8
        // encoding.
        QCOMPARE(d2.cbxString->currentText(), QStringLiteral("Andr\u00E9"));
        QCOMPARE(d2.cbxEncoding->currentText(), QStringLiteral("UTF-8"));
        // Entry 1, "plain", was stored with no encoding name and reads back as Windows-1252.
        pick(1);
        QCOMPARE(d2.cbxEncoding->currentText(), QStringLiteral("Windows-1252"));
        pick(0);
        QCOMPARE(d2.cbxEncoding->currentText(), QStringLiteral("UTF-8"));

        // A character that Windows-1252 cannot hold is refused there, with
        // the dialog left open.
        d2.cbxString->lineEdit()->selectAll();
        QApplication::clipboard()->setText(QStringLiteral("\u03A9"));
        QTest::keyClick(d2.cbxString->lineEdit(), Qt::Key_V, Qt::ControlModifier);
        d2.cbxEncoding->setFocus();
        // Home picks the first item, Windows-1252, which cannot hold the pasted Ω.
        QTest::keyClick(d2.cbxEncoding, Qt::Key_Home);
        QCOMPARE(d2.cbxEncoding->currentText(), QStringLiteral("Windows-1252"));
        QTest::mouseClick(d2.cmdOK, Qt::LeftButton);
        QCOMPARE(prompts->shown.size(), std::size_t{1});
        QVERIFY(prompts->shown[0].text.contains(QLatin1String("(U+03A9)")));
        QVERIFY(d2.isVisible());
    }

    // A value search by keys: Alt+V chooses it, Alt+Y its type, the order
    // below; a number out of range is refused naming the type. The entry
    // brings back type, order and List Occurrences when picked again, and
    // every accelerator of the dialog is its own.
    void valueSearchAndList() {
        search::frmFind& d = open();
        // The type and byte-order boxes stay greyed until Value is chosen; Value in turn greys
        // Match Case and the encoding.
        QVERIFY(!d.cbxValueType->isEnabled() && !d.cbxByteOrder->isEnabled());
        d.cbxString->setFocus();
        QTest::keyClick(d.cbxString->lineEdit(), Qt::Key_V, Qt::AltModifier);
        QTRY_VERIFY(d.optValue->isChecked());
        QVERIFY(d.cbxValueType->isEnabled() && d.cbxByteOrder->isEnabled());
        QVERIFY(!d.chkCase->isEnabled() && !d.cbxEncoding->isEnabled());
        // The defaults are Int32 and Little-endian. Up from Int32 lands on UInt16, the item before
        // it.
        QCOMPARE(d.cbxValueType->currentText(), QStringLiteral("Int32"));
        QCOMPARE(d.cbxByteOrder->currentText(), QStringLiteral("Little-endian"));
        QTest::keyClick(d.optValue, Qt::Key_Y, Qt::AltModifier);
        QTRY_VERIFY(d.cbxValueType->hasFocus());
        QTest::keyClick(d.cbxValueType, Qt::Key_Up); // UInt16
        QTest::keyClick(d.cbxValueType, Qt::Key_Tab);
        QVERIFY(d.cbxByteOrder->hasFocus());
        QTest::keyClick(d.cbxByteOrder, Qt::Key_Down); // Big-endian
        // Alt+L ticks List Occurrences, which greys out the direction buttons as Count does.
        QTest::keyClick(d.cbxByteOrder, Qt::Key_L, Qt::AltModifier);
        QTRY_VERIFY(d.chkList->isChecked());
        QVERIFY(!d.optTopDn->isEnabled());
        d.cbxString->setFocus();
        type(QStringLiteral("65536"));
        QTest::keyClick(d.cbxString->lineEdit(), Qt::Key_Return);
        QCOMPARE(prompts->shown.size(), std::size_t{1});
        // 65536 is out of range for UInt16, and the message names the type with its range.
        QCOMPARE(
            prompts->shown[0].text,
            QStringLiteral("UInt16 takes a whole number from 0 to 65535 (or 0x and hex digits)."));
        type(QStringLiteral("0x1234"));
        QTest::keyClick(d.cbxString->lineEdit(), Qt::Key_Return);
        QCOMPARE(state->searchState.CriteriaAccepted, true);
        // 0x1234 as a big-endian UInt16 gives the bytes 12 34. The history stores mode "V", count
        // flag "L" and the form "UInt16 BE".
        QCOMPARE(state->searchState.SearchPattern, QByteArray::fromHex("1234"));
        QVERIFY(state->searchState.listMode);
        QCOMPARE(state->searchHistory[0].Mode, QStringLiteral("V"));
        QCOMPARE(state->searchHistory[0].CountFlag, QStringLiteral("L"));
        QCOMPARE(state->searchHistory[0].valueForm, QStringLiteral("UInt16 BE"));

        // Slot 1 gets a hex entry so there is an entry without a value form to pick.
        state->searchHistory[1] = entry("H", "TD", "N", "N", QStringLiteral("4D5A??"));
        search::frmFind& d2 = open();
        QVERIFY(d2.optValue->isChecked() && d2.chkList->isChecked());
        QCOMPARE(d2.cbxValueType->currentText(), QStringLiteral("UInt16"));
        QCOMPARE(d2.cbxByteOrder->currentText(), QStringLiteral("Big-endian"));
        pick(1);
        // Picking the hex entry clears List Occurrences and greys the type box.
        QVERIFY(d2.optHex->isChecked() && !d2.chkList->isChecked());
        QVERIFY(!d2.cbxValueType->isEnabled());

        // The letter after the first & of each label and button caption is collected; a repeated
        // letter makes the set smaller than the list.
        QStringList keys;
        for (QWidget* w : d2.findChildren<QWidget*>()) {
            QString caption;
            if (auto* l = qobject_cast<QLabel*>(w))
                caption = l->text();
            else if (auto* b = qobject_cast<QAbstractButton*>(w))
                caption = b->text();
            const qsizetype amp = caption.indexOf(QLatin1Char('&'));
            if (amp >= 0 && amp + 1 < caption.size())
                keys << caption.mid(amp + 1, 1).toUpper();
        }
        QCOMPARE(keys.size(), QSet<QString>(keys.begin(), keys.end()).size());
    }

    void acceptedSearchesReorderTheHistory() {
        auto& h = state->searchHistory;
        const char* names[] = {"a", "b", "c", "d"};
        for (int i = 0; i < 4; ++i)
            h[static_cast<std::size_t>(i)] = entry("A", "TD", "N", "N", QLatin1String(names[i]));

        // c again, with other options: exchanged with slot 1; b stays in slot 2.
        search::frmFind& d = open();
        d.cbxString->setEditText(QStringLiteral("c"));
        d.optCurDn->setChecked(true);
        d.chkCase->setChecked(true);
        d.cmdOK->click();
        // Only the top and c's old place change: a moves into the slot c left, a keeps its own
        // options, and d stays put.
        QCOMPARE(historyTexts(h), (QStringList{"c", "b", "a", "d"}));
        QCOMPARE(h[0].Direction, QStringLiteral("CD"));
        QCOMPARE(h[0].CaseFlag, QStringLiteral("Y"));
        QCOMPARE(h[2].Direction, QStringLiteral("TD"));

        // The next opening shows it, options included; a new text goes on top.
        search::frmFind& d2 = open();
        QCOMPARE(d2.cbxString->currentText(), QStringLiteral("c"));
        QVERIFY(d2.optCurDn->isChecked() && d2.chkCase->isChecked());
        // A text not in the list goes on top and pushes the others down one place.
        d2.cbxString->setEditText(QStringLiteral("e"));
        d2.cmdOK->click();
        QCOMPARE(historyTexts(h), (QStringList{"e", "c", "b", "a", "d"}));

        // Hex digits typed with a blank in front are recorded trimmed and
        // upper-cased, without Match Case, and found again as typed upper-case.
        search::frmFind& d3 = open();
        d3.optHex->setChecked(true);
        d3.cbxString->setEditText(QStringLiteral(" 0d0a"));
        d3.cmdOK->click();
        QCOMPARE(h[0].SearchText, QStringLiteral("0D0A"));
        QCOMPARE(h[0].Mode, QStringLiteral("H"));
        QCOMPARE(h[0].CaseFlag, QStringLiteral("N"));
        search::frmFind& d4 = open();
        QVERIFY(d4.optHex->isChecked());
        // Typing 0D0A again in hex matches entry 0, so the list keeps its order and gains nothing.
        d4.cbxString->setEditText(QStringLiteral("0D0A"));
        d4.cmdOK->click();
        QCOMPARE(historyTexts(h), (QStringList{"0D0A", "e", "c", "b", "a", "d"}));

        // A refused &OK records nothing.
        search::frmFind& d5 = open();
        // "0D0" has an odd number of digits, so it is refused and the history is unchanged.
        d5.cbxString->setEditText(QStringLiteral("0D0"));
        d5.cmdOK->click();
        QCOMPARE(historyTexts(h), (QStringList{"0D0A", "e", "c", "b", "a", "d"}));
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot between init and
// cleanup. The moc include builds the Q_OBJECT class declared in this .cpp.
QTEST_MAIN(FrmFindTest)
#include "frmfind_test.moc"
