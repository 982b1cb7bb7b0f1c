// The main window made larger: the pages it shows, its paging, its size kept
// for the next start; and the window keys, at the designed size and larger,
// typed as a person types them.
#include "app/frmkeys.h"
#include "app/frmmain.h"
#include "details/frmexam.h"
#include "platform/twips.h"
#include "search/frmfind.h"
#include "settings/frmopt.h"
#include "settings/settingsstore.h"
#include "tests/mainwindow_session.h"
#include "view/byteview.h"
#include "view/followingpages.h"
#include "view/pagepanel.h"
#include "view/pagetext.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// The sizes the window keys are tried at: as designed, and as a 1600 x 1000 window.
const QSize kGrown(1600, 1000);

// Builds the text a page view should show: the page's bytes are copied into a zeroed page-sized
// buffer, so a short last page is padded with zeros, and rendered with the file's size.
QString pageTextOf(const QByteArray& file, engine::ByteNumber pageIndex) {
    std::array<unsigned char, core::PageSize> buffer{};
    const engine::ByteNumber start = core::pageStartOf(pageIndex);
    // Byte numbers count from 1, so a page starting at byte 161 begins at array offset 160.
    const QByteArray page = file.mid(start - 1, core::PageSize);
    std::copy(page.cbegin(), page.cend(), buffer.begin());
    return view::pageText(start, file.size(), buffer.data());
}

} // namespace

class GrownWindowTest : public QObject, MainWindowSession {
    Q_OBJECT

    QByteArray bytes = countingBytes(100000);

    // The file is 100000 counting bytes, so at 160 bytes a page its last page starts at byte 99841
    // and is full.
    void openLarge() { open(dir->file(QStringLiteral("large.bin"), bytes)); }

    // With `grown` false the window keeps the size it started at; the resize is applied by the
    // window system later, so the size is waited for rather than read at once.
    void sizeWindow(bool grown) {
        if (grown) {
            window->resize(kGrown);
            QTRY_COMPARE(window->size(), kGrown);
        }
    }

    // Each panel after the current page shows the page that follows the one before it.
    void checkPagesOnScreen() {
        // Panel k is expected to show page first+1+k; a panel past the last page must be blank, so
        // with PageStart 99841 every panel is blank.
        const engine::ByteNumber first = core::pageIndexOfByte(state->PageStart);
        QCOMPARE(window->txtHex->viewText(), pageTextOf(bytes, first));
        const auto panels = window->morePages->panels();
        for (qsizetype k = 0; k < panels.size(); ++k) {
            const engine::ByteNumber page = first + 1 + k;
            if (page > core::LastPageIndex(bytes.size()))
                QVERIFY2(panels[k]->isBlank(), qPrintable(QString::number(k)));
            else
                QCOMPARE(panels[k]->viewText(), pageTextOf(bytes, page));
        }
    }

    // Runs `inside` once a modal window of type T is open, then `opener`.
    template <typename T>
    void whileModal(const std::function<void(T*)>& inside, const std::function<void()>& opener) {
        // The opener runs the dialog's modal loop, so it blocks until the dialog closes and the
        // timers fire inside that loop.
        bool seen = false;
        std::function<void()> look;
        look = [&] {
            // Polls every 5 ms until the active modal widget is a T; `look` refers to itself,
            // which is why it is declared before it is assigned.
            auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!w) {
                QTimer::singleShot(5, this, look);
                return;
            }
            seen = true;
            // `inside` must close the dialog, or `opener` never returns; the callers fall back to
            // done(Rejected) for that reason.
            inside(w);
        };
        // Queued before the opener runs, so the first look happens once the modal loop is running.
        QTimer::singleShot(0, this, look);
        opener();
        // Fails the test if no T ever became modal before the opener returned.
        QVERIFY(seen);
    }

  private slots:
    void init() {
        // Every test starts from a store that keeps no size.
        QFile::remove(settings::settingsFileName());
        // Each test opens a fresh session on the cleared store.
        QVERIFY(startSession());
    }
    void cleanup() { endSession(); }

    void theDesignedSizeShowsOnePageWhereItWas() {
        openLarge();
        // The designed size is given in twips; the minimum equals it, so the window can only be
        // made larger than it was designed.
        const QSize designed = platform::twipsSize(7215, 6480);
        QCOMPARE(window->size(), designed);
        QCOMPARE(window->minimumSize(), designed);
        QVERIFY(window->maximumWidth() > designed.width());
        QVERIFY(window->windowFlags() & Qt::WindowMaximizeButtonHint);
        // At the designed size one page is shown and the controls sit where they were designed.
        QCOMPARE(window->morePages->pageCount(), 1);
        QCOMPARE(window->txtHex->geometry(), platform::twipsRect(120, 660, 6372, 4752));
        QCOMPARE(window->VScroll1->geometry(), platform::twipsRect(6600, 660, 495, 4635));
        QCOMPARE(window->cmdExit->geometry(), platform::twipsRect(6240, 5940, 855, 375));
        QCOMPARE(window->lblRange->text(), QStringLiteral("1-160"));
    }

    void aLargerWindowShowsMorePagesAndStillPagesByOne() {
        openLarge();
        sizeWindow(true);
        QVERIFY2(window->morePages->pageCount() >= 12,
                 qPrintable(QString::number(window->morePages->pageCount())));
        const int shown = window->morePages->pageCount();
        // The range label spans every page shown, capped at the file's end; with 12 pages shown
        // from 161 it reads 161-2080.
        const auto range = [&](engine::ByteNumber first) {
            return QString::number(first) + QLatin1Char('-') +
                   QString::number(std::min<engine::ByteNumber>(first + 160 * shown - 1, 100000));
        };
        QCOMPARE(window->lblRange->text(), range(1));
        checkPagesOnScreen();
        // The buttons follow the bottom, the scroll bar and EXIT the right edge.
        QCOMPARE(window->cmdExit->geometry().bottomRight(),
                 platform::twipsRect(6240, 5940, 855, 375).bottomRight() +
                     QPoint(kGrown.width() - window->minimumWidth(),
                            kGrown.height() - window->minimumHeight()));
        // The scroll bar moves right with the window but stays inside it.
        QVERIFY(window->VScroll1->geometry().right() < kGrown.width());

        // Page Down moves by one page of 160 bytes, not by the number of pages shown.
        QTest::keyPress(window->txtHex, Qt::Key_PageDown);
        QTest::keyRelease(window->txtHex, Qt::Key_PageDown);
        QTRY_COMPARE(state->PageStart, 161);
        QCOMPARE(window->lblRange->text(), range(161));
        checkPagesOnScreen();
        // The Down and Up buttons and the scroll bar's arrow key also page by one page.
        QTest::mouseClick(window->cmdDown, Qt::LeftButton);
        QCOMPARE(state->PageStart, 321);
        QTest::mouseClick(window->cmdUp, Qt::LeftButton);
        QCOMPARE(state->PageStart, 161);
        window->VScroll1->setFocus();
        QTest::keyClick(window->VScroll1, Qt::Key_Down);
        QCOMPARE(state->PageStart, 321);
        checkPagesOnScreen();

        // A go-to brings its page first and selects its group there.
        window->txtGoTo->setFocus();
        // The entry's text is selected first so the typed digits replace it.
        window->txtGoTo->selectAll();
        QTest::keyClicks(window->txtGoTo, QStringLiteral("5000"));
        QTest::keyClick(window->txtGoTo, Qt::Key_Return);
        // Byte 5000 lies on the page 4961-5120; the selected group is bytes 4993-5000, array
        // offsets 4992-4999.
        QCOMPARE(state->PageStart, 4961);
        QCOMPARE(window->txtHex->selectedBytes(), bytes.mid(4992, 8));
        QCOMPARE(window->lblRange->text(), range(4961));
        // The last page first: the boxes after it are blank, the range ends with the file.
        QTest::keyClick(window->txtGoTo, Qt::Key_End, Qt::ControlModifier);
        // Ctrl+End from the entry goes to the last page, so the range label ends at 100000 however
        // many pages are shown.
        QCOMPARE(state->PageStart, 99841);
        QCOMPARE(window->lblRange->text(), QStringLiteral("99841-100000"));
        checkPagesOnScreen();

        // Back to the designed size: one page again, where it was designed.
        window->resize(window->minimumSize());
        // Shrinking to the minimum drops back to one page; the page shown first is kept.
        QTRY_COMPARE(window->morePages->pageCount(), 1);
        QCOMPARE(window->txtHex->geometry(), platform::twipsRect(120, 660, 6372, 4752));
        QCOMPARE(window->lblRange->text(), QStringLiteral("99841-100000"));
    }

    void thePointerOverAFollowingPageNamesItsByte() {
        openLarge();
        sizeWindow(true);
        // panels() holds the pages after the current one, so its first entry shows the page that
        // starts at byte 161.
        view::PagePanel* second = window->morePages->panels().value(0);
        QVERIFY(second);
        // The character cell of the page's first byte, on its first line.
        const QPointF cell =
            second->firstCellOrigin() + QPointF(16.5 * state->CharWidth, state->LineHeight / 2.0);
        QTest::mouseMove(second, cell.toPoint());
        QTRY_COMPARE(window->lblByte->text(), QStringLiteral("161"));
        // A double-click there details that byte.
        QTest::mouseDClick(second, Qt::LeftButton, Qt::NoModifier, cell.toPoint());
        // The details window is made on demand; a non-null pointer is the sign that it opened.
        QTRY_VERIFY(window->detailsWindow() != nullptr);
    }

    void maximisedTheWindowShowsMoreThanOnePage() {
        openLarge();
        window->showMaximized();
        QTRY_VERIFY(window->morePages->pageCount() > 1);
        // From byte 1 the range is 160 bytes for each page shown, so this holds only while the
        // file fills all the pages shown.
        QCOMPARE(window->lblRange->text(),
                 QStringLiteral("1-%1").arg(160 * window->morePages->pageCount()));
        checkPagesOnScreen();
    }

    void windowKeys_data() {
        QTest::addColumn<bool>("grown");
        QTest::newRow("designed size") << false;
        QTest::newRow("1600 x 1000") << true;
    }
    // Each key is checked at both sizes so that growing the window cannot change what it does.
    void windowKeys() {
        QFETCH(bool, grown);
        openLarge();
        sizeWindow(grown);
        // Ctrl+End and Ctrl+Home from the view and from the entry, as BOT and TOP.
        window->txtHex->setFocus();
        QTest::keyClick(window->txtHex, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(state->PageStart, 99841);
        // The entry is compared exactly: after Ctrl+End it reads " 100000", with a leading space,
        // and after Ctrl+Home it reads "1".
        QCOMPARE(window->txtGoTo->text(), QStringLiteral(" 100000"));
        // From the view the caret goes on to the last byte itself.
        QCOMPARE(window->txtHex->caretByte(), std::optional<engine::ByteNumber>(100000));
        // Array offset 99999 is byte 100000, the file's last byte.
        QCOMPARE(window->txtHex->selectedBytes(), bytes.mid(99999, 1));
        QTest::keyClick(window->txtGoTo, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(state->PageStart, 1);
        QCOMPARE(window->txtGoTo->text(), QStringLiteral("1"));
        // With the keypad's keys too.
        QTest::keyClick(window->txtHex, Qt::Key_End, Qt::ControlModifier | Qt::KeypadModifier);
        QCOMPARE(state->PageStart, 99841);
        // Ctrl+Home works with focus on the Find button too, not only in the view and the entry.
        QTest::keyClick(window->cmdFind, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(state->PageStart, 1);

        // Ctrl+G and Ctrl+L: to the entry, its text selected.
        for (const Qt::Key key : {Qt::Key_G, Qt::Key_L}) {
            // Focus goes back to the view each time, so each key is seen to move it to the entry;
            // the selection is "1", left there by Ctrl+Home.
            window->txtHex->setFocus();
            QTRY_VERIFY(window->txtHex->hasFocus());
            QTest::keyClick(window->txtHex, key, Qt::ControlModifier);
            QVERIFY(window->txtGoTo->hasFocus());
            QCOMPARE(window->txtGoTo->selectedText(), QStringLiteral("1"));
        }
        // Typing replaces it; Alt+G still presses GoTo=>.
        QTest::keyClicks(window->txtGoTo, QStringLiteral("777"));
        // Alt+G is a shortcut of the window, so the window is made active before it is pressed.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window->txtGoTo, Qt::Key_G, Qt::AltModifier);
        // Byte 777 lies on the page 641-800.
        QTRY_COMPARE(state->PageStart, 641); // the button's click is animated

        // F1: the keys and the numbers; Escape closes it.
        QTest::keyClick(window->txtHex, Qt::Key_F1);
        // The keys window is a child of the main window; findChild returning null after Escape
        // shows it was destroyed, not just hidden.
        auto* help = window->findChild<app::frmKeys*>();
        QVERIFY(help);
        QTRY_VERIFY(help->isVisible());
        const QString text = help->txtKeys->toPlainText();
        for (const char* key : {"Ctrl+Home", "Ctrl+End", "Ctrl+G", "Ctrl+L", "Alt+G", "Page Down",
                                "Page Up", "Alt+Left", "Alt+Right", "Ctrl+B", "F2", "Shift+F2",
                                "Ctrl+T", "Ctrl+C", "Escape", "F1", "Enter"})
            QVERIFY2(text.contains(QLatin1String(key)), key);
        // The help text must state both ways of counting: byte numbers from 1 and offsets from 0.
        QVERIFY(text.contains(QStringLiteral("count from 1")));
        QVERIFY(text.contains(QStringLiteral("Offsets count from 0")));
        QTest::keyClick(help->txtKeys, Qt::Key_Escape);
        QTRY_VERIFY(window->findChild<app::frmKeys*>() == nullptr);
    }

    void ctrlHomeWithNothingToGoToOnlyBeeps() {
        // The file is a single page of 100 bytes, so the key has nowhere to go.
        open(dir->file(QStringLiteral("one.bin"), countingBytes(100))); // one page: no go-to
        window->txtGoTo->setText(QStringLiteral("50"));
        const int beeps = fakes->prompts.beeps;
        QTest::keyClick(window->txtHex, Qt::Key_End, Qt::ControlModifier);
        // It gives exactly one beep and leaves the entry's "50" as it was.
        QCOMPARE(fakes->prompts.beeps, beeps + 1);
        QCOMPARE(window->txtGoTo->text(), QStringLiteral("50"));
    }

    void escapeClosesTheCriteriaDialogAsCancel() {
        openLarge();
        bool closedByEscape = false;
        whileModal<search::frmFind>(
            [&](search::frmFind* d) {
                d->cbxString->setEditText(QStringLiteral("abc"));
                // Escape in the criteria box must close the dialog as Cancel: no criteria are
                // accepted and no search starts.
                QTest::keyClick(d->cbxString, Qt::Key_Escape);
                closedByEscape = !d->isVisible();
                if (!closedByEscape)
                    d->done(QDialog::Rejected); // not left open for ever
            },
            [this] { QTest::mouseClick(window->cmdFind, Qt::LeftButton); });
        QVERIFY(closedByEscape);
        QVERIFY(!state->searchState.CriteriaAccepted);
        QVERIFY(!window->searchRunning());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void escapeClosesTheOptionsAsExit_data() {
        QTest::addColumn<bool>("changed");
        QTest::newRow("nothing changed") << false;
        QTest::newRow("a colour changed") << true;
    }
    void escapeClosesTheOptionsAsExit() {
        QFETCH(bool, changed);
        openLarge();
        // The fake prompt answers No to the one question the changed row expects.
        fakes->prompts.answers = {false}; // "Save Changes?" No
        bool closedByEscape = false;
        whileModal<settings::frmOpt>(
            [&](settings::frmOpt* d) {
                if (changed) {
                    // The fake colour picker returns 128 for the next pick, so clicking the text
                    // colour button changes a colour.
                    fakes->colors.next = {128};
                    d->cmdText->click();
                }
                QTest::keyClick(d, Qt::Key_Escape);
                closedByEscape = !d->isVisible();
                if (!closedByEscape)
                    d->done(QDialog::Rejected); // not left open for ever
            },
            [this] { QTest::mouseClick(window->cmdOpt, Qt::LeftButton); });
        QVERIFY(closedByEscape);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        // The save question is asked only when something changed; answering No leaves the text
        // colour at 0.
        QCOMPARE(fakes->prompts.shown.size(), changed ? 1U : 0U);
        if (changed)
            QCOMPARE(fakes->prompts.shown.front().text, QStringLiteral("Save Changes?"));
        QCOMPARE(state->TextColor, 0);
    }

    void theFirstEnterAfterASelectionOpensTheDetailsAndEscapeClosesThem() {
        openLarge();
        window->txtHex->setFocus();
        QTRY_VERIFY(window->txtHex->hasFocus());
        // Enter in the view opens the details window, and Escape there destroys it again.
        QTest::keyClick(window->txtHex, Qt::Key_Return);
        QVERIFY(window->detailsWindow() != nullptr);
        QTRY_VERIFY(window->detailsWindow()->isVisible());
        QTest::keyClick(window->detailsWindow(), Qt::Key_Escape);
        QTRY_VERIFY(window->detailsWindow() == nullptr);
    }

    void theSizeIsKeptForTheNextStart() {
        QFile::remove(settings::settingsFileName());
        QVERIFY(startSession());
        const QSize larger(760, 560); // within the test screen
        window->resize(larger);
        QTRY_COMPARE(window->size(), larger);
        // Closing the window stores its grown size, and the next session starts at that size.
        window->close();
        QVERIFY(startSession());
        QCOMPARE(window->size(), larger);
        // Back at the designed size, the next start is too.
        window->resize(window->minimumSize());
        QTRY_COMPARE(window->size(), window->minimumSize());
        window->close();
        QVERIFY(startSession());
        QCOMPARE(window->size(), platform::twipsSize(7215, 6480));
    }

    void aWindowNeverGrownWritesNoSize() {
        QFile::remove(settings::settingsFileName());
        QVERIFY(startSession());
        // A session closed without a resize writes its settings, but no WindowSize key; the key
        // names are checked exactly as written.
        window->close();
        QSettings store(settings::settingsFileName(), QSettings::IniFormat);
        QVERIFY(store.contains(QStringLiteral("xr/Backround")));
        QVERIFY(!store.contains(QStringLiteral("xr/WindowSize")));
    }
};

// Creates the application and runs every private slot as a test, with init and cleanup around each
// one.
QTEST_MAIN(GrownWindowTest)
#include "grownwindow_test.moc"
