// The main window: start-up state, file selection, paging, printing, the caption.
#include "app/frmmain.h"
#include "app/splashwindow.h"
#include "details/frmexam.h"
#include "engine/byte_source.h"
#include "engine/bytechars.h"
#include "platform/fonts.h"
#include "search/frmfind.h"
#include "settings/frmopt.h"
#include "tests/fakes.h"
#include "tests/fixtures.h"
#include "tests/mainwindow_session.h"
#include "view/byteview.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSvgWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <memory>
#include <sys/stat.h>
#include <utility>

namespace {

// Eight expected states in the order checkEnabled reads them: the file button, the three paging
// controls, the scroll bar's visibility and then its enablement, Options, Find, Find Next and
// Cancel.
struct Enabled {
    bool file, paging, scrollVisible, scrollEnabled, opt, find, next, cancel;
};

} // namespace

class FrmMainTest : public QObject, MainWindowSession {
    Q_OBJECT

    void checkEnabled(const Enabled& e) {
        // Each flag is compared exactly, so a control enabled too early fails just as one left
        // disabled does.
        QCOMPARE(window->cmdFile->isEnabled(), e.file);
        for (auto* b : {window->cmdDown, window->cmdUp, window->cmdGoTo})
            QCOMPARE(b->isEnabled(), e.paging);
        // isVisibleTo asks whether the bar would show once the window shows, so the check holds
        // even if the window itself is hidden.
        QCOMPARE(window->VScroll1->isVisibleTo(window.get()), e.scrollVisible);
        QCOMPARE(window->VScroll1->isEnabled(), e.scrollEnabled);
        QCOMPARE(window->cmdOpt->isEnabled(), e.opt);
        QCOMPARE(window->cmdFind->isEnabled(), e.find);
        QCOMPARE(window->cmdFNext->isEnabled(), e.next);
        QCOMPARE(window->cmdCancel->isEnabled(), e.cancel);
        // Print, Exit and the go-to entry are not in the struct because they stay enabled in every
        // state these tests reach.
        for (QWidget* w :
             {static_cast<QWidget*>(window->cmdPrint), static_cast<QWidget*>(window->cmdExit),
              static_cast<QWidget*>(window->txtGoTo)})
            QVERIFY(w->isEnabled());
    }

    // The session and view as the user sees them.
    QStringList snapshot() const {
        // Nine values, from the labels, the view text, the scroll bar's range and position, and
        // the session's path and size, so that comparing two snapshots catches a change to any of
        // them.
        return {window->lblFile->text(),
                window->lblSize->text(),
                window->lblDateTime->text(),
                window->lblRange->text(),
                window->txtHex->viewText(),
                QString::number(window->VScroll1->maximum()),
                QString::number(window->VScroll1->value()),
                state->fileSession.FilePath,
                QString::number(state->fileSession.FileSize)};
    }

  private slots:
    // Each test starts from a fresh session; a failed start fails that test rather than leaving
    // later tests on stale state.
    void init() { QVERIFY(startSession()); }
    // Ending the session after every test keeps fakes, beeps and temporary files from leaking
    // between tests.
    void cleanup() { endSession(); }

    void captionAndStartUpState() {
        // Two spaces separate the name from the number in the expected caption.
        QCOMPARE(window->windowTitle(), QStringLiteral("TARVO  1.01"));
        QCOMPARE(window->pos(), QPoint(0, 0));
        // Before any file is chosen only the file button and Options are enabled, and the scroll
        // bar is hidden and disabled.
        checkEnabled({true, false, false, false, true, false, false, false});
        QVERIFY(window->txtHex->isReadOnly());
        QVERIFY(window->txtHex->viewText().isEmpty());
        QCOMPARE(window->lblFile->text(), QString());
        // Character width and line height are measured at start-up, so both must already be
        // positive before any page is drawn.
        QVERIFY(state->CharWidth > 0 && state->LineHeight > 0);
        // No default button: Enter and Esc press nothing.
        for (auto* b : window->findChildren<QPushButton*>())
            QVERIFY(!b->isDefault() && !b->autoDefault());
    }

    void controlsHaveTheirNamesAndCaptions() {
        // Each pair is an object name and its caption; the ampersand marks the mnemonic letter and
        // is not drawn.
        const QList<QPair<QString, QString>> buttons = {
            {"cmdFile", "SELECT &FILE"}, {"cmdDown", "&DOWN"},       {"cmdUp", "&UP"},
            {"cmdPrint", "&PRINT"},      {"cmdGoTo", "&GoTo=>"},     {"cmdOpt", "&Options"},
            {"cmdFind", "FI&ND"},        {"cmdFNext", "FIND NEX&T"}, {"cmdCancel", "&Cancel"},
            {"cmdExit", "E&XIT"}};
        for (const auto& [name, caption] : buttons) {
            auto* b = window->findChild<QPushButton*>(name);
            QVERIFY2(b, qPrintable(name));
            QCOMPARE(b->text(), caption);
            // The caption shows whole: its text fits inside the button.
            QString shown = caption;
            shown.remove(QLatin1Char('&'));
            // Four pixels of slack leave room for the button's frame, so a caption that exactly
            // fills the width still counts as clipped.
            QVERIFY2(b->fontMetrics().horizontalAdvance(shown) + 4 <= b->width(), qPrintable(name));
        }
        // Labels are checked against their own width without slack, since they draw no frame
        // around the text.
        for (auto [name, text] : QList<QPair<QString, QString>>{{"Label4", "File=>"},
                                                                {"Label2", "Size=>"},
                                                                {"Label3", "Stamp=>"},
                                                                {"Label1", "Byte >"}}) {
            auto* l = window->findChild<QLabel*>(name);
            QVERIFY(l);
            QCOMPARE(l->text(), text);
            QVERIFY(l->fontMetrics().horizontalAdvance(text) <= l->width());
        }
    }

    void tabOrder() {
        // The expected order of keyboard focus over the window's own controls, starting at the hex
        // view.
        const QList<QWidget*> order = {
            window->txtHex,  window->cmdFile,  window->cmdExit,  window->cmdDown,  window->cmdUp,
            window->cmdGoTo, window->txtGoTo,  window->cmdPrint, window->VScroll1, window->cmdOpt,
            window->cmdFind, window->cmdFNext, window->cmdCancel};
        // Walk the focus chain once round, keeping the window's own controls.
        QList<QWidget*> chain;
        // The walk starts and stops at the hex view, so each control is seen once per lap.
        QWidget* w = window->txtHex;
        do {
            // Widgets outside the list, such as a scroll bar's internals, are skipped, and a
            // repeated widget is kept only at its first place.
            if (order.contains(w) && !chain.contains(w))
                chain << w;
            w = w->nextInFocusChain();
        } while (w != window->txtHex);
        QCOMPARE(chain, order);
    }

    // Each of the 256 byte codes must be drawn exactly as wide as the digit zero, so columns line
    // up whatever the file holds.
    void everyByteIsOneCellAndAFullPageFits() {
        const QFontMetrics fm(window->txtHex->font());
        const int cell = fm.horizontalAdvance(QLatin1Char('0'));
        QSet<QChar> shown;
        for (int code = 0; code < 256; ++code) {
            // displayChar is what the view draws; every code except 0 must have a real glyph in
            // the font.
            const QChar ch = engine::displayChar(static_cast<std::uint8_t>(code));
            QCOMPARE(fm.horizontalAdvance(ch), cell);
            QVERIFY2(code == 0 || fm.inFont(ch), qPrintable(QString::number(code)));
            // byteChar is collected separately to count distinct characters.
            shown.insert(engine::byteChar(static_cast<std::uint8_t>(code)));
        }
        // The five unassigned codes share one placeholder; the PC glyphs of 7, 20
        // and 21 are also Windows-1252's 0x95, 0xB6 and 0xA7.
        QCOMPARE(shown.size(), 256 - 4 - 3);
        // 400 bytes fill the first page of 160 completely, so the page is as long as a page gets.
        open(dir->file("full", countingBytes(400)));
        // The last character of the page's last drawn line lies inside the view.
        QTextCursor end(window->txtHex->document());
        end.movePosition(QTextCursor::End);
        // The cursor rectangle at the document's end stands for the last drawn character; it must
        // fall inside the viewport.
        const QRect last = window->txtHex->cursorRect(end);
        QVERIFY(window->txtHex->viewport()->rect().contains(last));
        // The end of block 18 must also lie inside the viewport, so a line in the middle of the
        // page is not clipped on the right either.
        QTextCursor wide(window->txtHex->document()->findBlockByNumber(18));
        wide.movePosition(QTextCursor::EndOfBlock);
        QVERIFY(window->txtHex->viewport()->rect().contains(window->txtHex->cursorRect(wide)));
        // A full page must fit without the text box's own scroll bar; paging goes only through
        // VScroll1.
        QVERIFY(!window->txtHex->verticalScrollBar()->isVisible());
    }

    // Each row gives a file size, whether it spans more than one page, the expected range label
    // and the expected scroll maximum.
    void selectingFilesSetsSessionAndState_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("severalPages");
        QTest::addColumn<QString>("range");
        QTest::addColumn<int>("maximum");
        // An empty file shows the range 1-0: the first byte is 1 and the last is the size, 0.
        QTest::newRow("empty") << 0 << false << "1-0" << 0;
        QTest::newRow("160") << 160 << false << "1-160" << 0;
        // One byte past a page adds a second page, so the maximum becomes 1 while the first range
        // stays 1-160.
        QTest::newRow("161") << 161 << true << "1-160" << 1;
        // 5242881 bytes: (5242881 - 1) / 160 = 32768, so the last page index is 32768.
        QTest::newRow("5242881") << 5242881 << true << "1-160" << 32768;
    }
    void selectingFilesSetsSessionAndState() {
        QFETCH(int, size);
        QFETCH(bool, severalPages);
        QFETCH(QString, range);
        QFETCH(int, maximum);
        // A sparse file reaches large sizes without writing their bytes.
        const QString path = dir->sparseFile("f", size);
        open(path);
        // The fake file dialog records the title and filter it was given, so the last entries
        // belong to this open.
        QCOMPARE(fakes->files.titles.last(), QStringLiteral("Select File For TARVO Session"));
        QCOMPARE(fakes->files.filters.last(), QStringLiteral("All Files  (*.*) | *.*"));
        QCOMPARE(window->lblFile->text(), path);
        // The size label carries one leading space before the number.
        QCOMPARE(window->lblSize->text(), QLatin1Char(' ') + QString::number(size));
        // The time stamp takes two-digit day, month and year fields, a space, then two-digit hours
        // and minutes.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d$"))
                    .match(window->lblDateTime->text())
                    .hasMatch());
        QCOMPARE(window->lblRange->text(), range);
        QCOMPARE(window->VScroll1->maximum(), maximum);
        // Opening enables Find and the scroll bar, but paging controls and the bar's visibility
        // depend on there being more than one page; Find Next and Cancel stay off.
        checkEnabled({true, severalPages, severalPages, true, true, true, false, false});
        QCOMPARE(window->txtGoTo->text(), QStringLiteral("1"));
        if (size == 0) {
            QVERIFY(window->txtHex->viewText().isEmpty());
            QCOMPARE(fakes->prompts.beeps, 1); // the go-to of byte 1 is refused
        } else {
            QCOMPARE(fakes->prompts.beeps, 0);
            // After opening, the view selection starts at offset 16 of the view text, 8 characters
            // long.
            QCOMPARE(window->txtHex->viewSelectionStart(), 16);
            QCOMPARE(window->txtHex->viewSelectionLength(), 8);
        }
        QVERIFY(fakes->prompts.shown.empty());
    }

    // A file name is data: the label and its tooltip show it as written.
    void aFileNamedWithMarkupIsNamedLiterally() {
        // The name holds tags and an entity, so any rendering as rich text would change what is
        // shown.
        const QString path = dir->file("<b>bold<b> <img src=pic.png>&amp;.bin", countingBytes(10));
        // A real image file beside it means markup that did render would have something to load
        // and would look different.
        dir->file("pic.png", QByteArray("\x89PNG\r\n\x1a\n", 8));
        open(path);
        // The label may lose the path's middle; what it shows is as written.
        QCOMPARE(window->lblFile->accessibleName(), path);
        QVERIFY(window->lblFile->text().endsWith(QStringLiteral("pic.png>&amp;.bin")));
        QCOMPARE(window->lblFile->textFormat(), Qt::PlainText);
        QString tip = window->lblFile->toolTip();
        // A tooltip may be rich text; converting it back to plain text compares what the user
        // reads rather than its escaped source.
        if (Qt::mightBeRichText(tip)) { // as the tooltip shows it
            QTextDocument document;
            document.setHtml(tip);
            tip = document.toPlainText();
        }
        QCOMPARE(tip, path);
    }

    // 500 bytes make four pages, so Down can move to page 1 before the reselect.
    void aCancelledLaterDialogSelectsTheSameFileAgain() {
        const QString path = dir->file("a", countingBytes(500));
        open(path);
        window->cmdDown_Click();
        QCOMPARE(window->VScroll1->value(), 1);
        // An empty string queued for the fake dialog stands for Cancel.
        fakes->files.next.push_back(QString()); // cancel
        window->cmdFile_Click();
        QCOMPARE(window->lblFile->text(), path);
        // Cancelling reopens the current file from its first page, with the go-to entry and range
        // reset.
        QCOMPARE(window->VScroll1->value(), 0);
        QCOMPARE(window->txtGoTo->text(), QStringLiteral("1"));
        QCOMPARE(window->lblRange->text(), QStringLiteral("1-160"));
    }

    void aFailedSelectionLeavesThePreviousSession() {
        const QString good = dir->file("good", countingBytes(400));
        open(good);
        window->cmdDown_Click();
        // The byte label and the armed flag are set by hand so the loop can show they are cleared
        // even when the new selection fails.
        window->lblByte->setText(QStringLiteral("170"));
        state->DetailsArmed = true;
        const QStringList before = snapshot();
        const QString fifo = dir->path("fifo");
        // The FIFO must be created, or the test would not be trying a special file at all.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        for (const QString& bad :
             {dir->path("missing"), dir->path(""), fifo, QStringLiteral("/dev/null")}) {
            open(bad);
            // The session and view must match the snapshot taken before each attempt, so a failure
            // never half-replaces the file.
            QCOMPARE(snapshot(), before);
            // Clearing the byte label and the arming still happen.
            QCOMPARE(window->lblByte->text(), QString());
            QVERIFY(!state->DetailsArmed);
        }
        // These failures are silent: no prompt and no beep.
        QVERIFY(fakes->prompts.shown.empty());
        QCOMPARE(fakes->prompts.beeps, 0);
    }

    void aFilePast32BitsIsShown() {
        // 2^31 bytes, one past the largest 32-bit signed value, with a single "Z" as its last
        // byte.
        open(dir->sparseFile("big", std::int64_t{2147483647} + 1, 2147483647, "Z"));
        QVERIFY(fakes->prompts.shown.empty());
        QCOMPARE(window->lblSize->text(), QStringLiteral(" 2147483648"));
        // (2147483648 - 1) / 160 = 13421772, the last page index.
        QCOMPARE(window->VScroll1->maximum(), 13421772);
        window->VScroll1->setValue(window->VScroll1->maximum());
        // Page 13421772 starts at 13421772 * 160 + 1 = 2147483521 and ends at the file's size.
        QCOMPARE(window->lblRange->text(), QStringLiteral("2147483521-2147483648"));
        QVERIFY(window->txtHex->viewText().contains(QStringLiteral("  To 2147483648 ")));
        // The last byte "Z" is followed by a space and a line break, so it is drawn as the page's
        // final character.
        QVERIFY(window->txtHex->viewText().contains(QStringLiteral("Z \r\n")));
    }

    void theLargestFileShowsItsLastPage() {
        // 2147483647 bytes, the largest 32-bit signed size, with "Z" at offset 2147483646, its
        // last byte.
        open(dir->sparseFile("max", 2147483647, 2147483646, QByteArray("Z")));
        window->VScroll1->setValue(window->VScroll1->maximum());
        QCOMPARE(window->lblRange->text(), QStringLiteral("2147483521-2147483647"));
        // The long numbers show whole.
        for (QLabel* label : {window->lblRange, window->lblSize})
            QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <=
                    label->contentsRect().width());
        // PageStart is 1-based: the last page still starts at 2147483521, since (2147483647 - 1) /
        // 160 is also 13421772.
        QCOMPARE(state->PageStart, 2147483521);
        QVERIFY(window->txtHex->viewText().contains(QStringLiteral("  To 2147483647 ")));
        QVERIFY(window->txtHex->viewText().contains(QStringLiteral("Z \r\n")));
    }

    void pagingBeepsAtEitherEnd() {
        // 350 bytes give pages starting at 1, 161 and 321.
        open(dir->file("p", countingBytes(350)));
        // Up on the first page only beeps and leaves the scroll position at 0.
        window->cmdUp_Click();
        QCOMPARE(fakes->prompts.beeps, 1);
        QCOMPARE(window->VScroll1->value(), 0);
        window->cmdDown_Click();
        window->cmdDown_Click();
        QCOMPARE(window->lblRange->text(), QStringLiteral("321-350"));
        QCOMPARE(state->PageStart, 321);
        // Down on the last page (index 2) beeps again and moves nothing.
        window->cmdDown_Click();
        QCOMPARE(fakes->prompts.beeps, 2);
        QCOMPARE(window->VScroll1->value(), 2);
        window->cmdUp_Click();
        QCOMPARE(window->lblRange->text(), QStringLiteral("161-320"));
        // Going back up, the selection starts at offset 16 but is one character long.
        QCOMPARE(window->txtHex->viewSelectionStart(), 16);
        QCOMPARE(window->txtHex->viewSelectionLength(), 1);
    }

    void pageKeysActOnReleaseAnywhereOnce() {
        // 800 bytes give five pages, indexes 0 to 4, so four moves down are possible from the
        // start.
        open(dir->file("k", countingBytes(800)));
        // The page key works from the view, the go-to entry, the scroll bar and a button alike.
        for (QWidget* target :
             {static_cast<QWidget*>(window->txtHex), static_cast<QWidget*>(window->txtGoTo),
              static_cast<QWidget*>(window->VScroll1), static_cast<QWidget*>(window->cmdFind)}) {
            const int before = window->VScroll1->value();
            QTest::keyPress(target, Qt::Key_PageDown);
            QCOMPARE(window->VScroll1->value(), before); // nothing on the press
            QTest::keyRelease(target, Qt::Key_PageDown);
            // QTRY_COMPARE waits, since the move may be queued rather than done inside the
            // release.
            QTRY_COMPARE(window->VScroll1->value(), before + 1);
        }
        // A release flagged as auto-repeat is ignored, so this one must not move up.
        QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_PageUp, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(window->txtHex, &repeat);
        // The wait gives a queued move time to happen before the check that none did.
        QTest::qWait(200);
        QCOMPARE(window->VScroll1->value(), 4);
        // Shift does not stop a page key: the release moves from 4 to 3.
        QTest::keyRelease(window->txtGoTo, Qt::Key_PageUp, Qt::ShiftModifier);
        QTRY_COMPARE(window->VScroll1->value(), 3);
    }

    // The press of a page key changes nothing, wherever the focus is; at either
    // end the release only beeps.
    void aPageKeyPressLeavesTheViewAsItWas_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pageAfter"); // -1: the release beeps
        // Each row is a key, the starting page, and the page after the release, or -1 when the
        // release must only beep.
        QTest::newRow("Page Down on the last page") << int(Qt::Key_PageDown) << 4 << -1;
        QTest::newRow("Page Up on the first page") << int(Qt::Key_PageUp) << 0 << -1;
        QTest::newRow("Page Down inside") << int(Qt::Key_PageDown) << 2 << 3;
        QTest::newRow("Page Up inside") << int(Qt::Key_PageUp) << 2 << 1;
    }
    void aPageKeyPressLeavesTheViewAsItWas() {
        QFETCH(int, key);
        QFETCH(int, page);
        QFETCH(int, pageAfter);
        open(dir->file("k", countingBytes(800)));
        // The go-to aims 50 bytes into the page, e.g. page 2 gives byte 370, inside 321-480.
        window->txtGoTo->setText(QString::number(page * 160 + 50));
        window->cmdGoTo_Click();
        window->txtHex->setFocus();
        // Focus only takes effect in an active window, so the test waits for activation before
        // checking it.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QCOMPARE(QApplication::focusWidget(), window->txtHex);
        const QString text = window->txtHex->viewText();
        const QTextCursor cursor = window->txtHex->textCursor();
        const int renders = window->txtHex->renderCount();
        // Presses with no modifier, Shift and Ctrl must all be ignored.
        for (Qt::KeyboardModifiers mods : {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier})
            QTest::keyPress(window->txtHex, Qt::Key(key), mods);
        QCOMPARE(window->txtHex->viewText(), text);
        QCOMPARE(window->txtHex->textCursor().position(), cursor.position());
        QCOMPARE(window->txtHex->textCursor().anchor(), cursor.anchor());
        // An unchanged render count shows the press did not even redraw the view.
        QCOMPARE(window->txtHex->renderCount(), renders);
        QCOMPARE(window->VScroll1->value(), page);
        QTest::keyRelease(window->txtHex, Qt::Key(key));
        if (pageAfter < 0) {
            // At either end the release beeps once and leaves the page and cursor as they were.
            QTRY_COMPARE(fakes->prompts.beeps, 1);
            QCOMPARE(window->VScroll1->value(), page);
            QCOMPARE(window->txtHex->textCursor().position(), cursor.position());
            QCOMPARE(window->txtHex->textCursor().anchor(), cursor.anchor());
        } else {
            QTRY_COMPARE(window->VScroll1->value(), pageAfter);
        }
    }

    // A key held down repeats as a release and a press with one time stamp,
    // flagged as a repeat or not: it moves one page, on its last release.
    void aHeldPageKeyMovesOnePage_data() {
        QTest::addColumn<int>("key");
        // Each event is P or R, a time stamp in milliseconds, and a trailing "r" when it carries
        // the auto-repeat flag.
        QTest::addColumn<QString>("events"); // P/R time stamp, "r" when flagged as a repeat
        QTest::addColumn<int>("pagesMoved");
        // The held sequence is a press at 1000, then release-press pairs every 40 ms from 1660 to
        // 2380 (19 pairs), and a final release at 2410.
        const auto held = [](bool flagged) {
            QString events = QStringLiteral("P1000");
            for (int t = 1660; t < 2400; t += 40)
                events += flagged ? QStringLiteral(" R%1r P%1r").arg(t)
                                  : QStringLiteral(" R%1 P%1").arg(t);
            return events + QStringLiteral(" R2410");
        };
        QTest::newRow("a tap") << int(Qt::Key_PageDown) << "P1000 R1090" << 1;
        QTest::newRow("held, repeats flagged") << int(Qt::Key_PageDown) << held(true) << 1;
        QTest::newRow("held, repeats not flagged") << int(Qt::Key_PageDown) << held(false) << 1;
        // Mixing flagged and unflagged repeats must still count as one hold.
        QTest::newRow("held, some flagged")
            << int(Qt::Key_PageDown) << "P1000 R1660r P1660r R1700 P1700 R1740 P1740 R1800" << 1;
        QTest::newRow("Page Up held, not flagged") << int(Qt::Key_PageUp) << held(false) << -1;
        // Two separate taps, with a gap between release and press, move two pages.
        QTest::newRow("two taps") << int(Qt::Key_PageDown) << "P1000 R1090 P1300 R1390" << 2;
    }
    void aHeldPageKeyMovesOnePage() {
        QFETCH(int, key);
        QFETCH(QString, events);
        QFETCH(int, pagesMoved);
        // 1600 bytes give pages 0 to 9; starting at 5 leaves room to move either way.
        open(dir->file("k", countingBytes(1600)));
        window->VScroll1->setValue(5);
        for (const QString& e : events.split(QLatin1Char(' '))) {
            const bool release = e.startsWith(QLatin1Char('R'));
            const bool flagged = e.endsWith(QLatin1Char('r'));
            QKeyEvent event(release ? QEvent::KeyRelease : QEvent::KeyPress, key, Qt::NoModifier,
                            QString(), flagged);
            // The time stamp sits between the letter and the optional flag: "R1660r" gives mid(1,
            // 4), that is "1660".
            event.setTimestamp(e.mid(1, e.size() - (flagged ? 2 : 1)).toULong());
            QApplication::sendEvent(window->txtHex, &event);
            // The short wait after each press keeps the events apart in time as well as by stamp.
            if (!release)
                QTest::qWait(10); // the next repeat comes a little later
        }
        QTRY_COMPARE(window->VScroll1->value(), 5 + pagesMoved);
        // A further wait checks that no second move arrives late.
        QTest::qWait(200);
        QCOMPARE(window->VScroll1->value(), 5 + pagesMoved);
    }

    // No button is a default button, but Enter and Return press the one that
    // has the focus, in every window, as Space does.
    void enterPressesTheFocusedButton_data() {
        // Each row names a window and one of its buttons.
        QTest::addColumn<QString>("windowName");
        QTest::addColumn<QString>("buttonName");
        QTest::newRow("main window, PRINT") << "frmMain"
                                            << "cmdPrint";
        QTest::newRow("main window, UP") << "frmMain"
                                         << "cmdUp";
        QTest::newRow("options, EXIT") << "frmOpt"
                                       << "cmdExit";
        QTest::newRow("options, SAVE") << "frmOpt"
                                       << "cmdSave";
        QTest::newRow("details, Print") << "frmExam"
                                        << "cmdPrint";
        QTest::newRow("criteria, CANCEL") << "frmFind"
                                          << "cmdExit";
    }
    void enterPressesTheFocusedButton() {
        QFETCH(QString, windowName);
        QFETCH(QString, buttonName);
        open(dir->file("b", countingBytes(800)));
        // Owned dialogs are destroyed at the end of the test; the details window comes from the
        // main window instead.
        std::unique_ptr<QWidget> owned;
        QWidget* w = window.get();
        if (windowName == QLatin1String("frmOpt")) {
            auto dialog = std::make_unique<settings::frmOpt>(*state, fakes->prompts, fakes->colors,
                                                             window.get());
            dialog->Form_Load();
            owned = std::move(dialog);
            w = owned.get();
        } else if (windowName == QLatin1String("frmFind")) {
            auto dialog = std::make_unique<search::frmFind>(*state, fakes->prompts, window.get());
            dialog->Form_Load();
            owned = std::move(dialog);
            w = owned.get();
        } else if (windowName == QLatin1String("frmExam")) {
            // The details window opens from a double-click only when a byte is in the label and
            // the flag is armed.
            window->lblByte->setText(QStringLiteral("5"));
            state->DetailsArmed = true;
            window->txtHex_DblClick();
            w = window->detailsWindow();
        }
        QVERIFY(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto* button = w->findChild<QPushButton*>(buttonName);
        QVERIFY(button);
        QSignalSpy clicks(button, &QPushButton::clicked);
        int expected = 0;
        // Return, keypad Enter (which carries the keypad modifier) and Space are tried in turn on
        // the focused button.
        for (auto [key, mods] :
             {std::pair{Qt::Key_Return, Qt::KeyboardModifiers()},
              std::pair{Qt::Key_Enter, Qt::KeyboardModifiers(Qt::KeypadModifier)},
              std::pair{Qt::Key_Space, Qt::KeyboardModifiers()}}) {
            // A click that closed the window leaves later keys nowhere to go, so the loop stops
            // with the count so far.
            if (!button->isVisible())
                break; // the click closed the window
            button->setFocus();
            QTest::keyClick(button, key, mods);
            QCOMPARE(clicks.count(), ++expected);
        }
        // Still no default button: Enter elsewhere presses nothing.
        for (auto* b : w->findChildren<QPushButton*>())
            QVERIFY2(!b->isDefault() || windowName == QLatin1String("frmFind"),
                     qPrintable(b->objectName()));
    }

    // Each row is an input, either a key name, "click" and a child name, or "press" for the
    // accessibility action, and whether the splash must close.
    void theSplashClosesByItsLowerDrawingOnly_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Enter on the drawing") << "Return" << true;
        QTest::newRow("keypad Enter on the drawing") << "Enter" << true;
        QTest::newRow("Space on the drawing") << "Space" << true;
        QTest::newRow("Esc") << "Escape" << false;
        QTest::newRow("a letter") << "A" << false;
        QTest::newRow("a click on the drawing") << "click Picture2" << true;
        QTest::newRow("a click on ???") << "click Label1" << true;
        QTest::newRow("a click on the upper drawing") << "click Picture1" << false;
        QTest::newRow("a click on the title") << "click lblTarvo" << false;
        QTest::newRow("a screen reader's press") << "press" << true;
    }
    void theSplashClosesByItsLowerDrawingOnly() {
        QFETCH(QString, input);
        QFETCH(bool, closes);
        app::SplashWindow splash;
        splash.Form_Load();
        splash.show();
        QVERIFY(QTest::qWaitForWindowActive(&splash));
        // The keyboard finds the lower drawing, which says what it does.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(splash.Picture2));
        QVERIFY(splash.Picture2->focusPolicy() & Qt::TabFocus);
        QCOMPARE(splash.Picture2->accessibleName(), QStringLiteral("Continue"));
        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(&splash);
        QVERIFY(a11y);
        QCOMPARE(a11y->text(QAccessible::Name), QStringLiteral("Welcome to TARVO"));
        // A reader presents it as a button.
        QAccessibleInterface* drawing = QAccessible::queryAccessibleInterface(splash.Picture2);
        QCOMPARE(drawing->role(), QAccessible::Button);

        // The press goes through the accessibility action interface, as a screen reader would send
        // it.
        if (input == QLatin1String("press")) {
            drawing->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        } else if (input.startsWith(QLatin1String("click "))) {
            // The text after "click " is the object name of the child to click.
            auto* target = splash.findChild<QWidget*>(input.mid(6));
            QVERIFY(target);
            QTest::mouseClick(target, Qt::LeftButton);
        } else {
            // The key name is parsed into a key sequence and its first key is sent to the lower
            // drawing.
            const QKeySequence key(input);
            const auto combo = key[0];
            QTest::keyClick(splash.Picture2, combo.key(),
                            combo.key() == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        }
        QCOMPARE(splash.isVisible(), !closes);
        // Closing accepts the dialog; staying open leaves its result as Rejected.
        QCOMPARE(splash.result(), closes ? int(QDialog::Accepted) : int(QDialog::Rejected));
    }

    // A notch of the wheel over the view moves one page, as over the scroll
    // bar; with Ctrl it does nothing (the view never zooms).
    void theWheelOverTheViewPages() {
        open(dir->file("w", countingBytes(800)));
        QWidget* vp = window->txtHex->viewport();
        // The wheel is turned over the middle of the viewport.
        const QPointF at(vp->width() / 2.0, vp->height() / 2.0);
        const auto turn = [&](int delta, Qt::KeyboardModifiers modifiers) {
            // An angle delta of -120 is one notch toward the user, which moves down a page; +120
            // moves back up.
            QWheelEvent wheel(at, vp->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              modifiers, Qt::NoScrollPhase, false);
            QApplication::sendEvent(vp, &wheel);
        };
        turn(-120, Qt::NoModifier);
        QCOMPARE(state->PageStart, 161);
        turn(-120, Qt::NoModifier);
        QCOMPARE(state->PageStart, 321);
        turn(120, Qt::NoModifier);
        QCOMPARE(state->PageStart, 161);
        // With Ctrl the notch is ignored: PageStart and the scroll value stay on page 1, and
        // nothing beeps.
        turn(-120, Qt::ControlModifier);
        QCOMPARE(state->PageStart, 161);
        QCOMPARE(window->VScroll1->value(), 1);
        QCOMPARE(fakes->prompts.beeps, 0);
    }

    void aThumbDragShowsOnlyTheRange() {
        open(dir->file("t", countingBytes(800)));
        const QString text = window->txtHex->viewText();
        // Holding the slider down stands in for a drag; while it is down only the range label
        // follows the thumb.
        window->VScroll1->setSliderDown(true);
        window->VScroll1->setSliderPosition(3);
        // Position 3 maps to bytes 3 * 160 + 1 = 481 through 640.
        QCOMPARE(window->lblRange->text(), QStringLiteral("481-640"));
        QCOMPARE(window->txtHex->viewText(), text);
        // Letting go of the slider loads the page and redraws the view.
        window->VScroll1->setSliderDown(false);
        QCOMPARE(state->PageStart, 481);
        QVERIFY(window->txtHex->viewText().startsWith(QStringLiteral("From 0000000481")));
    }

    void aPageThatCannotBeReadIsReportedAndNotShownStale() {
        // The file is still there, as it was; its second page lies on a bad
        // sector. (A file deleted meanwhile is not read at all.)
        const QString path = dir->file("bad", countingBytes(400));
        open(path);
        // failFrom(160) makes reads at offset 160 and beyond fail, so the first page reads and the
        // second does not.
        auto source = std::make_shared<engine::MemoryByteSource>(countingBytes(400));
        source->failFrom(160);
        // Swapping the session's byte source means the next page read goes through the failing
        // source.
        state->fileSession.fileSource = source;
        window->cmdDown_Click();
        QCOMPARE(fakes->prompts.shown.size(), size_t{1});
        QCOMPARE(fakes->prompts.shown[0].kind, QStringLiteral("critical"));
        QVERIFY(fakes->prompts.shown[0].text.contains(path));
        // The view is emptied rather than left showing the previous page's bytes.
        QVERIFY(window->txtHex->viewText().isEmpty());
    }

    void aFileWhoseFirstPageCannotBeReadIsReportedAndTheViewKept() {
        const QString unreadable = writeOnlyKernelFile();
        // The test is skipped when no such file exists on this machine.
        if (unreadable.isEmpty())
            QSKIP("no regular file here that cannot be read");
        open(dir->file("good", countingBytes(400)));
        window->cmdDown_Click();
        const QStringList before = snapshot();
        open(unreadable);
        // A file whose first page cannot be read is refused whole: the earlier session and page
        // remain.
        QCOMPARE(snapshot(), before);
        QCOMPARE(fakes->prompts.shown.size(), size_t{1});
        QCOMPARE(fakes->prompts.shown[0].kind, QStringLiteral("critical"));
        // The message names the file in quotes and gives the reason.
        QCOMPARE(fakes->prompts.shown[0].text,
                 QStringLiteral("The file \"%1\" could not be read: permission denied.")
                     .arg(unreadable));
    }

    void aLongPathLosesItsMiddleInTheLabelOnly() {
        // The name is long enough that the label cannot show it whole.
        const QString path =
            dir->file(QStringLiteral("a-folder-of-libraries-") + QString(40, QLatin1Char('x')) +
                          QStringLiteral("-libQt6Core.so.6.4.2"),
                      countingBytes(10));
        open(path);
        const QString shown = window->lblFile->text();
        // The shortened text holds an ellipsis, U+2026, where the middle was dropped.
        QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
        // The first 8 characters of the path and its last 8 characters survive on either side of
        // the ellipsis.
        QVERIFY2(shown.startsWith(path.left(8)), qPrintable(shown));
        QVERIFY2(shown.endsWith(QStringLiteral("so.6.4.2")), qPrintable(shown));
        QVERIFY(window->lblFile->fontMetrics().horizontalAdvance(shown) <=
                window->lblFile->contentsRect().width());
        QCOMPARE(window->lblFile->accessibleName(), path);
        QVERIFY(window->lblFile->toolTip().contains(path));
        // Only the label shortens: the session keeps the full path.
        QCOMPARE(state->fileSession.FilePath, path);

        // A control that would reorder the name shows as its code.
        const QString disguised =
            dir->file(QStringLiteral("photo\u202Egnp.exe"), countingBytes(10));
        open(disguised);
        // The right-to-left override is shown as the text "<U+202E>", so it cannot reverse the
        // characters after it.
        QVERIFY2(window->lblFile->text().endsWith(QStringLiteral("<U+202E>gnp.exe")),
                 qPrintable(window->lblFile->text()));
        QCOMPARE(window->lblFile->accessibleName(), disguised);
    }

    void theGoToEntryTakesEnterAndShowsARefusal() {
        open(dir->file("g", countingBytes(800)));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::mouseClick(window->txtGoTo, Qt::LeftButton);
        // Ctrl+A selects the entry's text so typing replaces it.
        QTest::keyClick(window->txtGoTo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(window->txtGoTo, QStringLiteral("500"));
        QTest::keyClick(window->txtGoTo, Qt::Key_Return);
        // Byte 500 lies on page 3, bytes 481-640.
        QCOMPARE(window->lblRange->text(), QStringLiteral("481-640"));
        QCOMPARE(fakes->prompts.beeps, 0);
        // The entry's normal background is kept to show that a refusal tints it and that the tint
        // then fades.
        const QColor base = window->txtGoTo->palette().color(QPalette::Base);

        // A number past the end: the beep, and the entry shows it too.
        QTest::keyClick(window->txtGoTo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(window->txtGoTo, QStringLiteral("9999"));
        // Keypad Enter carries the keypad modifier and must act like Return.
        QTest::keyClick(window->txtGoTo, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(fakes->prompts.beeps, 1);
        QCOMPARE(window->lblRange->text(), QStringLiteral("481-640"));
        // After a refusal the whole entry is selected, so the next digits replace the refused
        // number.
        QCOMPARE(window->txtGoTo->selectedText(), window->txtGoTo->text());
        QVERIFY(window->txtGoTo->palette().color(QPalette::Base) != base);
        // The tint is temporary: QTRY_COMPARE waits until the base color is restored.
        QTRY_COMPARE(window->txtGoTo->palette().color(QPalette::Base), base);
        // Typing replaces the refused number.
        QTest::keyClicks(window->txtGoTo, QStringLiteral("161"));
        QTest::mouseClick(window->cmdGoTo, Qt::LeftButton);
        QCOMPARE(window->txtGoTo->text(), QStringLiteral("161"));
        QCOMPARE(window->lblRange->text(), QStringLiteral("161-320"));
        // A successful go-to adds no beep, so the count stays at one.
        QCOMPARE(fakes->prompts.beeps, 1);
        // The window still has no default button.
        for (auto* b : window->findChildren<QPushButton*>())
            QVERIFY(!b->isDefault());
    }

    void printHandsTheWindowImageOrReportsTheFailure() {
        // Printing works with no file open; the fake printer records the image it is given.
        window->cmdPrint_Click();
        QCOMPARE(fakes->printer.printed.size(), size_t{1});
        // The image is the window at its device pixel ratio, so its pixel size is the window size
        // times that ratio.
        QCOMPARE(fakes->printer.printed[0].size(), window->size() * window->devicePixelRatio());
        QVERIFY(fakes->prompts.shown.empty());
        // Setting a failure makes the fake printer refuse, and its message must reach a critical
        // prompt unchanged.
        fakes->printer.failure = QStringLiteral("No printer is available.");
        window->cmdPrint_Click();
        QCOMPARE(fakes->prompts.shown.size(), size_t{1});
        QCOMPARE(fakes->prompts.shown[0].kind, QStringLiteral("critical"));
        QCOMPARE(fakes->prompts.shown[0].text, QStringLiteral("No printer is available."));
    }

    void theDetailsWindowPrintsAsPrintDoes() {
        open(dir->file("d", countingBytes(400)));
        // Arming the details window as in the Enter test, with byte 5 in the label.
        window->lblByte->setText(QStringLiteral("5"));
        state->DetailsArmed = true;
        window->txtHex_DblClick();
        details::frmExam* details = window->detailsWindow();
        QVERIFY(details && QTest::qWaitForWindowExposed(details));
        QTest::mouseClick(details->cmdPrint, Qt::LeftButton);
        QCOMPARE(fakes->printer.printed.size(), size_t{1});
        QCOMPARE(fakes->printer.printed[0].size(), details->size() * details->devicePixelRatio());
        QVERIFY(fakes->prompts.shown.empty());
        fakes->printer.failure = QStringLiteral("No printer is available.");
        QTest::mouseClick(details->cmdPrint, Qt::LeftButton);
        QCOMPARE(fakes->prompts.shown.size(), size_t{1});
        QCOMPARE(fakes->prompts.shown[0].kind, QStringLiteral("critical"));
        // The prompt's title is the details window's own title, showing the error was raised from
        // that window.
        QCOMPARE(fakes->prompts.shown[0].title, details->windowTitle());
        QCOMPARE(fakes->prompts.shown[0].text, QStringLiteral("No printer is available."));
    }

    void theFirstActivationAloneOpensTheFileDialog() {
        // Showing the window activated it, which opened the dialog once.
        QCOMPARE(fakes->files.titles.size(), 1);
        window->Form_Activate();
        // Another window takes activation and the main window takes it back; neither this nor a
        // direct call to Form_Activate opens a second dialog.
        QWidget other;
        other.show();
        other.activateWindow();
        window->activateWindow();
        QApplication::processEvents();
        QCOMPARE(fakes->files.titles.size(), 1);
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test, calling init before and
// cleanup after each one.
QTEST_MAIN(FrmMainTest)
#include "frmmain_test.moc"
