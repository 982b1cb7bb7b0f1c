// The main window: start-up state, file selection, paging, printing, the caption.
#include "app/frmmain.h"
#include "platform/bytechars.h"
#include "platform/fonts.h"
#include "tests/fakes.h"
#include "tests/fixtures.h"
#include "tests/mainwindow_session.h"
#include "view/byteview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <memory>
#include <sys/stat.h>

namespace {

struct Enabled {
    bool file, paging, scrollVisible, scrollEnabled, opt, find, next, cancel;
};

} // namespace

class FrmMainTest : public QObject, MainWindowSession {
    Q_OBJECT

    void checkEnabled(const Enabled& e) {
        QCOMPARE(window->cmdFile->isEnabled(), e.file);
        for (auto* b : {window->cmdDown, window->cmdUp, window->cmdGoTo})
            QCOMPARE(b->isEnabled(), e.paging);
        QCOMPARE(window->VScroll1->isVisibleTo(window.get()), e.scrollVisible);
        QCOMPARE(window->VScroll1->isEnabled(), e.scrollEnabled);
        QCOMPARE(window->cmdOpt->isEnabled(), e.opt);
        QCOMPARE(window->cmdFind->isEnabled(), e.find);
        QCOMPARE(window->cmdFNext->isEnabled(), e.next);
        QCOMPARE(window->cmdCancel->isEnabled(), e.cancel);
        for (QWidget* w :
             {static_cast<QWidget*>(window->cmdPrint), static_cast<QWidget*>(window->cmdExit),
              static_cast<QWidget*>(window->txtGoTo)})
            QVERIFY(w->isEnabled());
    }

    // The session and view as the user sees them.
    QStringList snapshot() const {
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
    void init() { QVERIFY(startSession()); }
    void cleanup() { endSession(); }

    void captionAndStartUpState() {
        QCOMPARE(window->windowTitle(), QStringLiteral("TARVO  1.01"));
        QCOMPARE(window->pos(), QPoint(0, 0));
        checkEnabled({true, false, false, false, true, false, false, false});
        QVERIFY(window->txtHex->isReadOnly());
        QVERIFY(window->txtHex->viewText().isEmpty());
        QCOMPARE(window->lblFile->text(), QString());
        QVERIFY(state->CharWidth > 0 && state->LineHeight > 0);
        // No default button: Enter and Esc press nothing.
        for (auto* b : window->findChildren<QPushButton*>())
            QVERIFY(!b->isDefault() && !b->autoDefault());
    }

    void controlsHaveTheirNamesAndCaptions() {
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
            QVERIFY2(b->fontMetrics().horizontalAdvance(shown) + 4 <= b->width(), qPrintable(name));
        }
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
        const QList<QWidget*> order = {
            window->txtHex,  window->cmdFile,  window->cmdExit,  window->cmdDown,  window->cmdUp,
            window->cmdGoTo, window->txtGoTo,  window->cmdPrint, window->VScroll1, window->cmdOpt,
            window->cmdFind, window->cmdFNext, window->cmdCancel};
        // Walk the focus chain once round, keeping the window's own controls.
        QList<QWidget*> chain;
        QWidget* w = window->txtHex;
        do {
            if (order.contains(w) && !chain.contains(w))
                chain << w;
            w = w->nextInFocusChain();
        } while (w != window->txtHex);
        QCOMPARE(chain, order);
    }

    void everyByteIsOneCellAndAFullPageFits() {
        const QFontMetrics fm(window->txtHex->font());
        const int cell = fm.horizontalAdvance(QLatin1Char('0'));
        QSet<QChar> shown;
        for (int code = 0; code < 256; ++code) {
            const QChar ch = platform::displayChar(static_cast<std::uint8_t>(code));
            QCOMPARE(fm.horizontalAdvance(ch), cell);
            QVERIFY2(code == 0 || fm.inFont(ch), qPrintable(QString::number(code)));
            shown.insert(platform::byteChar(static_cast<std::uint8_t>(code)));
        }
        // The five unassigned codes share one placeholder; the PC glyphs of 7, 20
        // and 21 are also Windows-1252's 0x95, 0xB6 and 0xA7.
        QCOMPARE(shown.size(), 256 - 4 - 3);
        open(dir->file("full", countingBytes(400)));
        // The last character of the page's last drawn line lies inside the view.
        QTextCursor end(window->txtHex->document());
        end.movePosition(QTextCursor::End);
        const QRect last = window->txtHex->cursorRect(end);
        QVERIFY(window->txtHex->viewport()->rect().contains(last));
        QTextCursor wide(window->txtHex->document()->findBlockByNumber(18));
        wide.movePosition(QTextCursor::EndOfBlock);
        QVERIFY(window->txtHex->viewport()->rect().contains(window->txtHex->cursorRect(wide)));
        QVERIFY(!window->txtHex->verticalScrollBar()->isVisible());
    }

    void selectingFilesSetsSessionAndState_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("severalPages");
        QTest::addColumn<QString>("range");
        QTest::addColumn<int>("maximum");
        QTest::newRow("empty") << 0 << false << "1-0" << 0;
        QTest::newRow("160") << 160 << false << "1-160" << 0;
        QTest::newRow("161") << 161 << true << "1-160" << 1;
        QTest::newRow("5242881") << 5242881 << true << "1-160" << 32768;
    }
    void selectingFilesSetsSessionAndState() {
        QFETCH(int, size);
        QFETCH(bool, severalPages);
        QFETCH(QString, range);
        QFETCH(int, maximum);
        const QString path = dir->sparseFile("f", size);
        open(path);
        QCOMPARE(fakes->files.titles.last(), QStringLiteral("Select File For TARVO Session"));
        QCOMPARE(fakes->files.filters.last(), QStringLiteral("All Files  (*.*) | *.*"));
        QCOMPARE(window->lblFile->text(), path);
        QCOMPARE(window->lblSize->text(), QLatin1Char(' ') + QString::number(size));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d$"))
                    .match(window->lblDateTime->text())
                    .hasMatch());
        QCOMPARE(window->lblRange->text(), range);
        QCOMPARE(window->VScroll1->maximum(), maximum);
        checkEnabled({true, severalPages, severalPages, true, true, true, false, false});
        QCOMPARE(window->txtGoTo->text(), QStringLiteral("1"));
        if (size == 0) {
            QVERIFY(window->txtHex->viewText().isEmpty());
            QCOMPARE(fakes->prompts.beeps, 1); // the go-to of byte 1 is refused
        } else {
            QCOMPARE(fakes->prompts.beeps, 0);
            QCOMPARE(window->txtHex->viewSelectionStart(), 16);
            QCOMPARE(window->txtHex->viewSelectionLength(), 8);
        }
        QVERIFY(fakes->prompts.shown.empty());
    }

    void aCancelledLaterDialogSelectsTheSameFileAgain() {
        const QString path = dir->file("a", countingBytes(500));
        open(path);
        window->cmdDown_Click();
        QCOMPARE(window->VScroll1->value(), 1);
        fakes->files.next.push_back(QString()); // cancel
        window->cmdFile_Click();
        QCOMPARE(window->lblFile->text(), path);
        QCOMPARE(window->VScroll1->value(), 0);
        QCOMPARE(window->txtGoTo->text(), QStringLiteral("1"));
        QCOMPARE(window->lblRange->text(), QStringLiteral("1-160"));
    }

    void aFailedSelectionLeavesThePreviousSession() {
        const QString good = dir->file("good", countingBytes(400));
        open(good);
        window->cmdDown_Click();
        window->lblByte->setText(QStringLiteral("170"));
        state->DetailsArmed = true;
        const QStringList before = snapshot();
        const QString fifo = dir->path("fifo");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        for (const QString& bad :
             {dir->path("missing"), dir->path(""), fifo, QStringLiteral("/dev/null")}) {
            open(bad);
            QCOMPARE(snapshot(), before);
            // Clearing the byte label and the arming still happen.
            QCOMPARE(window->lblByte->text(), QString());
            QVERIFY(!state->DetailsArmed);
        }
        QVERIFY(fakes->prompts.shown.empty());
        QCOMPARE(fakes->prompts.beeps, 0);
    }

    void aFileOverTheLimitIsRefusedWithAMessage() {
        const QString good = dir->file("good", countingBytes(10));
        open(good);
        const QStringList before = snapshot();
        open(dir->sparseFile("huge", std::int64_t{2147483647} + 1));
        QCOMPARE(snapshot(), before);
        QCOMPARE(fakes->prompts.shown.size(), size_t{1});
        QCOMPARE(fakes->prompts.shown[0].kind, QStringLiteral("critical"));
        QVERIFY(fakes->prompts.shown[0].text.contains(QStringLiteral("2,147,483,647")));
    }

    void theLargestFileShowsItsLastPage() {
        open(dir->sparseFile("max", 2147483647, 2147483646, QByteArray("Z")));
        window->VScroll1->setValue(window->VScroll1->maximum());
        QCOMPARE(window->lblRange->text(), QStringLiteral("2147483521-2147483647"));
        // The long numbers show whole.
        for (QLabel* label : {window->lblRange, window->lblSize})
            QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <=
                    label->contentsRect().width());
        QCOMPARE(state->PageStart, 2147483521);
        QVERIFY(window->txtHex->viewText().contains(QStringLiteral("  To 2147483647 ")));
        QVERIFY(window->txtHex->viewText().contains(QStringLiteral("Z \r\n")));
    }

    void pagingBeepsAtEitherEnd() {
        open(dir->file("p", countingBytes(350)));
        window->cmdUp_Click();
        QCOMPARE(fakes->prompts.beeps, 1);
        QCOMPARE(window->VScroll1->value(), 0);
        window->cmdDown_Click();
        window->cmdDown_Click();
        QCOMPARE(window->lblRange->text(), QStringLiteral("321-350"));
        QCOMPARE(state->PageStart, 321);
        window->cmdDown_Click();
        QCOMPARE(fakes->prompts.beeps, 2);
        QCOMPARE(window->VScroll1->value(), 2);
        window->cmdUp_Click();
        QCOMPARE(window->lblRange->text(), QStringLiteral("161-320"));
        QCOMPARE(window->txtHex->viewSelectionStart(), 16);
        QCOMPARE(window->txtHex->viewSelectionLength(), 1);
    }

    void pageKeysActOnReleaseAnywhereOnce() {
        open(dir->file("k", countingBytes(800)));
        for (QWidget* target :
             {static_cast<QWidget*>(window->txtHex), static_cast<QWidget*>(window->txtGoTo),
              static_cast<QWidget*>(window->VScroll1), static_cast<QWidget*>(window->cmdFind)}) {
            const int before = window->VScroll1->value();
            QTest::keyPress(target, Qt::Key_PageDown);
            QCOMPARE(window->VScroll1->value(), before); // nothing on the press
            QTest::keyRelease(target, Qt::Key_PageDown);
            QCOMPARE(window->VScroll1->value(), before + 1);
        }
        QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_PageUp, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(window->txtHex, &repeat);
        QCOMPARE(window->VScroll1->value(), 4);
        QTest::keyRelease(window->txtGoTo, Qt::Key_PageUp, Qt::ShiftModifier);
        QCOMPARE(window->VScroll1->value(), 3);
    }

    void aThumbDragShowsOnlyTheRange() {
        open(dir->file("t", countingBytes(800)));
        const QString text = window->txtHex->viewText();
        window->VScroll1->setSliderDown(true);
        window->VScroll1->setSliderPosition(3);
        QCOMPARE(window->lblRange->text(), QStringLiteral("481-640"));
        QCOMPARE(window->txtHex->viewText(), text);
        window->VScroll1->setSliderDown(false);
        QCOMPARE(state->PageStart, 481);
        QVERIFY(window->txtHex->viewText().startsWith(QStringLiteral("From 0000000481")));
    }

    void aPageThatCannotBeReadIsReportedAndNotShownStale() {
        const QString path = dir->file("gone", countingBytes(400));
        open(path);
        QFile::remove(path);
        window->cmdDown_Click();
        QCOMPARE(fakes->prompts.shown.size(), size_t{1});
        QCOMPARE(fakes->prompts.shown[0].kind, QStringLiteral("critical"));
        QVERIFY(fakes->prompts.shown[0].text.contains(path));
        QVERIFY(window->txtHex->viewText().isEmpty());
    }

    void printHandsTheWindowImageOrReportsTheFailure() {
        window->cmdPrint_Click();
        QCOMPARE(fakes->printer.printed.size(), size_t{1});
        QCOMPARE(fakes->printer.printed[0].size(), window->size() * window->devicePixelRatio());
        QVERIFY(fakes->prompts.shown.empty());
        fakes->printer.failure = QStringLiteral("No printer is available.");
        window->cmdPrint_Click();
        QCOMPARE(fakes->prompts.shown.size(), size_t{1});
        QCOMPARE(fakes->prompts.shown[0].kind, QStringLiteral("critical"));
        QCOMPARE(fakes->prompts.shown[0].text, QStringLiteral("No printer is available."));
    }

    void theFirstActivationAloneOpensTheFileDialog() {
        // Showing the window activated it, which opened the dialog once.
        QCOMPARE(fakes->files.titles.size(), 1);
        window->Form_Activate();
        QWidget other;
        other.show();
        other.activateWindow();
        window->activateWindow();
        QApplication::processEvents();
        QCOMPARE(fakes->files.titles.size(), 1);
    }
};

QTEST_MAIN(FrmMainTest)
#include "frmmain_test.moc"
