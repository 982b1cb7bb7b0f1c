// The main window's ways in from the desktop: a file named at start, a
// dropped file, copying the selected bytes, and the view from the keyboard.
#include "app/frmmain.h"
#include "details/frmexam.h"
#include "tests/fakes.h"
#include "tests/fixtures.h"
#include "tests/mainwindow_session.h"
#include "view/byteview.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMimeData>
#include <QScopeGuard>
#include <QTest>
#include <QTextBlock>
#include <QUrl>
#include <memory>

class DesktopTest : public QObject, MainWindowSession {
    Q_OBJECT

    // Sends a drag of `data` over the window and drops it; true if it was taken.
    bool drop(QMimeData* data) {
        const QPoint at = window->txtHex->geometry().center();
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &dropped);
        return dropped.isAccepted();
    }
    static std::unique_ptr<QMimeData> urls(const QList<QUrl>& list) {
        auto data = std::make_unique<QMimeData>();
        data->setUrls(list);
        return data;
    }
    void goTo(int n) {
        window->txtGoTo->setText(QString::number(n));
        window->cmdGoTo_Click();
    }
    static QString clipboard() { return QGuiApplication::clipboard()->text(); }

  private slots:
    void init() {
        dir = std::make_unique<FixtureDir>();
        QGuiApplication::clipboard()->clear();
    }
    void cleanup() { endSession(); }

    void aStartFileReplacesTheFirstFileDialog() {
        const QString path = dir->file(QStringLiteral("start.bin"), countingBytes(400));
        QVERIFY(startSession(path));
        QTRY_COMPARE(window->lblFile->text(), path);
        QVERIFY(fakes->files.titles.isEmpty()); // no dialog
        QCOMPARE(window->txtGoTo->text(), QStringLiteral("1"));
        QCOMPARE(window->txtHex->viewSelectionStart(), 16);
        // The dialog remembers it: SELECT FILE cancelled selects it again.
        fakes->files.next.push_back(QString());
        window->cmdFile_Click();
        QCOMPARE(fakes->files.titles.size(), 1);
        QCOMPARE(window->lblFile->text(), path);
    }

    void aRefusedStartFileOpensTheFileDialog_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("a directory") << "folder";
        QTest::newRow("missing") << "missing";
    }
    void aRefusedStartFileOpensTheFileDialog() {
        QFETCH(QString, name);
        QDir(dir->path(QString())).mkdir(QStringLiteral("folder"));
        const QString path = dir->path(name);
        const QString good = dir->file(QStringLiteral("good"), countingBytes(10));
        // The dialog is answered with a good file, the way a person would go on.
        QVERIFY(startSession(path, {good}));
        QTRY_COMPARE(fakes->files.titles.size(), 1);
        QVERIFY(fakes->prompts.shown.empty());
        QCOMPARE(window->lblFile->text(), good);
    }

    void aDroppedLocalFileIsSelectedAnythingElseRefused() {
        QVERIFY(startSession(dir->file(QStringLiteral("first"), countingBytes(400))));
        QTRY_VERIFY(!window->lblFile->text().isEmpty());
        const QString second = dir->file(QStringLiteral("second"), countingBytes(200));
        const QString third = dir->file(QStringLiteral("third"), countingBytes(20));
        window->lblByte->setText(QStringLiteral("5"));
        state->DetailsArmed = true;

        for (const auto& refused :
             {urls({QUrl::fromLocalFile(second), QUrl::fromLocalFile(third)}),
              urls({QUrl(QStringLiteral("https://example.org/x.bin"))}), urls({})}) {
            QVERIFY(!drop(refused.get()));
        }
        auto text = std::make_unique<QMimeData>();
        text->setText(second);
        QVERIFY(!drop(text.get()));
        QCOMPARE(window->lblByte->text(), QStringLiteral("5"));

        QVERIFY(drop(urls({QUrl::fromLocalFile(second)}).get()));
        QCOMPARE(window->lblFile->text(), second);
        QCOMPARE(window->lblRange->text(), QStringLiteral("1-160"));
        QVERIFY(window->lblByte->text().isEmpty());
        QVERIFY(!state->DetailsArmed);
        QCOMPARE(fakes->files.fileName(), second);

        // Not while a modal dialog is open, nor while SELECT FILE is disabled,
        // as it is during a search.
        {
            QDialog modal(window.get());
            modal.setModal(true);
            modal.show();
            QVERIFY(!drop(urls({QUrl::fromLocalFile(third)}).get()));
        }
        window->cmdFile->setEnabled(false);
        QVERIFY(!drop(urls({QUrl::fromLocalFile(third)}).get()));
        QCOMPARE(window->lblFile->text(), second);
    }

    void ctrlCAndTheMenuCopyTheSelectedBytes() {
        QByteArray bytes = countingBytes(400);
        bytes.replace(192, 4, QByteArray("AB\r\n"));
        QVERIFY(startSession(dir->file(QStringLiteral("c"), bytes)));
        QTRY_VERIFY(!window->lblFile->text().isEmpty());
        goTo(193);
        window->txtHex->setFocus();
        QTest::keyClick(window->txtHex, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard(), QStringLiteral("41 42 0D 0A C4 C5 C6 C7"));
        window->txtHex->actCopyText->trigger();
        // As the view shows them: CR and LF as the character of code 1.
        QCOMPARE(clipboard(), QStringLiteral("AB\u263A\u263A\u00C4\u00C5\u00C6\u00C7"));
        QCOMPARE(window->txtHex->actions(),
                 (QList<QAction*>{window->txtHex->actCopyHex, window->txtHex->actCopyText,
                                  window->actFollow}));
        QCOMPARE(window->txtHex->contextMenuPolicy(), Qt::ActionsContextMenu);

        // A selection from byte 398 on through the digit lines of the last,
        // short row copies the bytes from 398 to the last one it touches, and
        // nothing past the file's end.
        window->VScroll1->setValue(2); // 321-400: two full rows and a row of 16
        QTextCursor c = window->txtHex->textCursor();
        c.setPosition(window->txtHex->document()->findBlockByNumber(8).position() + 30);
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        window->txtHex->setTextCursor(c);
        QTest::keyClick(window->txtHex, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard(), QString::fromLatin1(bytes.mid(397).toHex(' ').toUpper()));
    }

    void aDragAcrossRowsCopiesTheBytesFromItsStartToItsEnd() {
        QVERIFY(startSession(dir->file(QStringLiteral("drag"), countingBytes(400))));
        QTRY_VERIFY(!window->lblFile->text().isEmpty());
        view::ByteView* view = window->txtHex;
        // The left edge of byte 24's character (row 1) to the right edge of
        // byte 36's (row 2), dragged with the mouse.
        const auto cell = [view](int line, int column) {
            QTextCursor c(view->document()->findBlockByNumber(line));
            c.setPosition(c.position() + column);
            return view->cursorRect(c);
        };
        const QRect from = cell(0, 16 + 9 * 2 + 7);
        const QRect to = cell(4, 16 + 3);
        const QPoint start(from.left() + 1, from.center().y());
        const QPoint end(to.left() + state->CharWidth - 1, to.center().y());
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, start);
        QTest::mouseMove(view->viewport(), (start + end) / 2);
        QTest::mouseMove(view->viewport(), end);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, end);
        QVERIFY(view->textCursor().hasSelection());
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard(), QString::fromLatin1(countingBytes(36).mid(23).toHex(' ').toUpper()));
        view->actCopyText->trigger();
        QCOMPARE(clipboard().size(), 13);
    }

  private:
    // A click on the first row's heading, "From": the caret on no byte.
    void clickRowHeading() {
        view::ByteView* view = window->txtHex;
        QTextCursor heading(view->document());
        heading.setPosition(2);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cursorRect(heading).center());
        QVERIFY(!view->caretByte());
    }

  private slots:
    void theDescriptionNamesTheByteAtTheCaret() {
        QVERIFY(startSession(dir->file(QStringLiteral("d"), countingBytes(400))));
        QTRY_VERIFY(!window->lblFile->text().isEmpty());
        QCOMPARE(window->txtHex->accessibleDescription(),
                 QStringLiteral("byte 1, 00 hex, 0, \u263A"));
        goTo(162);
        QCOMPARE(window->txtHex->accessibleDescription(),
                 QStringLiteral("byte 161, A0 hex, 160, \u00A0"));
        window->txtHex->setFocus();
        QTest::keyClick(window->txtHex, Qt::Key_Right);
        QCOMPARE(window->txtHex->accessibleDescription(),
                 QStringLiteral("byte 162, A1 hex, 161, \u00A1"));
        QVERIFY(window->lblByte->text().isEmpty()); // the byte label follows the pointer only
        clickRowHeading();
        QCOMPARE(window->txtHex->accessibleDescription(), QString());
    }

    void aScreenReaderHearsTheCaretsByteAndEachNewPage() {
        // What a screen reader is handed: an item inside the view that takes
        // its focus as the caret moves, named by the phrase the reader speaks.
        // Each phrase comes with another item, since a reader presents an item
        // that takes the focus but not one that has it already.
        const auto focusedItem = [this]() -> QAccessibleInterface* {
            QAccessibleInterface* view = QAccessible::queryAccessibleInterface(window->txtHex);
            for (int i = 0; view && i < view->childCount(); ++i) {
                QAccessibleInterface* area = view->child(i);
                for (int j = 0; area && j < area->childCount(); ++j) {
                    QAccessibleInterface* item = area->child(j);
                    if (item->role() == QAccessible::ListItem && item->state().focused)
                        return item;
                }
            }
            return nullptr;
        };
        const auto heard = [&] {
            const QAccessibleInterface* item = focusedItem();
            return item ? item->text(QAccessible::Name) : QString();
        };
        QVERIFY(startSession(dir->file(QStringLiteral("r"), countingBytes(400))));
        QTRY_VERIFY(!window->lblFile->text().isEmpty());
        goTo(162);
        window->txtHex->setFocus();
        QTRY_VERIFY(window->txtHex->hasFocus());
        QTRY_COMPARE(heard(), QStringLiteral("bytes 161 to 320")); // the page the go-to showed
        QTest::keyClick(window->txtHex, Qt::Key_Right); // from 161, the group's first byte
        QCOMPARE(heard(), QStringLiteral("byte 162, hex A 1, \u00A1"));
        const QAccessibleInterface* first = focusedItem();
        QTest::keyClick(window->txtHex, Qt::Key_Right);
        QCOMPARE(heard(), QStringLiteral("byte 163, hex A 2, \u00A2"));
        QVERIFY(focusedItem() != first);
        QTest::keyClick(window->txtHex, Qt::Key_PageDown);
        QTRY_COMPARE(heard(), QStringLiteral("bytes 321 to 400"));
        // Without the focus in the view, nothing in it has the reader's focus.
        window->txtGoTo->setFocus();
        QTRY_VERIFY(!focusedItem());
    }

    void aSelectionOpensTheFileOnce() {
        // The first page read while the file is checked is the one shown.
        QVERIFY(startSession(dir->file(QStringLiteral("first"), countingBytes(10))));
        QTRY_VERIFY(!window->lblFile->text().isEmpty());
        const QString path = dir->file(QStringLiteral("watched"), countingBytes(500));
        fakes->services.drawMap = false; // the map reads the file on its own
        OpenWatch watch(dir->path(QString()));
        QVERIFY(watch.watching());
        open(path);
        QCOMPARE(window->lblRange->text(), QStringLiteral("1-160"));
        QVERIFY(window->txtHex->viewText().startsWith(QStringLiteral("From 0000000001 ")));
        QCOMPARE(watch.opened().count(QStringLiteral("watched")), 1);
    }

    void enterDetailsTheCaretsByte() {
        QVERIFY(startSession(dir->file(QStringLiteral("e"), countingBytes(400))));
        QTRY_VERIFY(!window->lblFile->text().isEmpty());
        goTo(170); // the group of 169 to 176, the caret on 169
        window->txtHex->setFocus();
        // The first Enter after the selection opens them: a key pressed in the view began there.
        QTest::keyClick(window->txtHex, Qt::Key_Enter, Qt::KeypadModifier);
        details::frmExam* details = window->detailsWindow();
        QVERIFY(details);
        QCOMPARE(details->Grid1->textAt(0, 1), QStringLiteral("169"));
        QCOMPARE(details->Grid1->cols(), 9);
        QTRY_VERIFY(details->isActiveWindow());

        // On no byte (the row heading) Enter does nothing.
        details->close();
        QTRY_VERIFY(!window->detailsWindow());
        window->activateWindow();
        window->txtHex->setFocus();
        clickRowHeading();
        QTest::keyClick(window->txtHex, Qt::Key_Return);
        QVERIFY(!window->detailsWindow());
    }
};

QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
