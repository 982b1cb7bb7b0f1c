// The pointer over the real page view, the go-to and the double-click rules,
// checked against the text as the view draws it.
#include "app/frmmain.h"
#include "details/frmexam.h"
#include "engine/byte_source.h"
#include "tests/fakes.h"
#include "tests/fixtures.h"
#include "tests/mainwindow_session.h"
#include "view/byteview.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>
#include <map>
#include <memory>
#include <optional>

namespace {

// Where one character of the view is drawn, in viewport pixels.
struct Cell {
    int left, right, top, bottom; // inclusive pixel edges
    QPoint centre() const { return {(left + right) / 2, (top + bottom) / 2}; }
};

// The cell of character `column` (0-based) in document line `line`, from the
// places where the view puts its caret before and after that character.
Cell cellAt(view::ByteView* view, int line, int column) {
    const QTextBlock block = view->document()->findBlockByNumber(line);
    QTextCursor cursor(view->document());
    cursor.setPosition(block.position() + column);
    const QRect before = view->cursorRect(cursor);
    cursor.setPosition(block.position() + column + 1);
    const QRect after = view->cursorRect(cursor);
    return {before.left(), after.left() - 1, before.top(), before.top() + before.height() - 1};
}

// The middle of a document line, also of an empty one.
int lineCentreY(view::ByteView* view, int line) {
    QTextCursor cursor(view->document());
    cursor.setPosition(view->document()->findBlockByNumber(line).position());
    const QRect caret = view->cursorRect(cursor);
    return caret.top() + caret.height() / 2;
}

// The 0-based column of the character of byte `place` (0..31) in its row's lines.
int columnOfPlace(int place) {
    return 16 + place + place / 8;
}

} // namespace

class ViewPointerTest : public QObject, MainWindowSession {
    Q_OBJECT

    void sendMouse(QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::NoButton) {
        QWidget* vp = window->txtHex->viewport();
        QMouseEvent event(type, QPointF(pos), QPointF(vp->mapToGlobal(pos)), button,
                          button == Qt::NoButton ? Qt::NoButton : Qt::MouseButtons(button),
                          Qt::NoModifier);
        QApplication::sendEvent(vp, &event);
    }
    QString labelAt(QPoint pos) {
        sendMouse(QEvent::MouseMove, pos);
        return window->lblByte->text();
    }
    QPoint centreOfByte(int place) { // of a byte of page 0's first row
        return cellAt(window->txtHex, 0, columnOfPlace(place)).centre();
    }
    void doubleClick(QPoint pos) {
        sendMouse(QEvent::MouseButtonDblClick, pos, Qt::LeftButton);
        sendMouse(QEvent::MouseButtonRelease, pos, Qt::LeftButton);
    }

    // Every character and digit cell of the full page shown, as drawn.
    void checkFullPage(std::int32_t pageStart) {
        view::ByteView* view = window->txtHex;
        int checked = 0;
        for (int row = 0; row < 5; ++row) {
            const int firstLine = row * 4;
            const QString line = view->document()->findBlockByNumber(firstLine).text();
            QCOMPARE(line.size(), 52);
            for (int sub = 0; sub < 3; ++sub) {
                for (int column = 0; column < line.size(); ++column) {
                    const int offset = column - 16;
                    const bool isByte = offset >= 0 && offset % 9 != 8 && offset < 36;
                    const QString want =
                        isByte ? QString::number(pageStart + row * 32 + offset / 9 * 8 + offset % 9)
                               : QString();
                    const Cell cell = cellAt(view, firstLine + sub, column);
                    // The middle and the four corner pixels of the cell.
                    for (QPoint p :
                         {cell.centre(), QPoint(cell.left, cell.top), QPoint(cell.right, cell.top),
                          QPoint(cell.left, cell.bottom), QPoint(cell.right, cell.bottom)}) {
                        QVERIFY2(labelAt(p) == want,
                                 qPrintable(QStringLiteral("row %1 line %2 column %3 at %4,%5: %6")
                                                .arg(row)
                                                .arg(sub)
                                                .arg(column)
                                                .arg(p.x())
                                                .arg(p.y())
                                                .arg(window->lblByte->text())));
                        ++checked;
                    }
                }
            }
            // The empty fourth line of the row maps to no byte.
            const int y = lineCentreY(view, firstLine + 3);
            for (int place : {0, 31})
                QCOMPARE(labelAt({centreOfByte(place).x(), y}), QString());
        }
        QCOMPARE(checked, 5 * 3 * 52 * 5);
        // Below the fifth row, the lines that are not a fourth line count as the fifth row.
        const Cell last = cellAt(view, 18, columnOfPlace(0));
        const int lineHeight = last.bottom - last.top + 1;
        QCOMPARE(labelAt({last.centre().x(), last.centre().y() + lineHeight}), QString());
        QCOMPARE(labelAt({last.centre().x(), last.centre().y() + 2 * lineHeight}),
                 QString::number(pageStart + 128));
    }

  private slots:
    void init() { QVERIFY(startSession()); }
    void cleanup() { endSession(); }

    void everyDrawnCellOfAFullPageMapsToItsByte() {
        // Pages 0 and 1 hold every byte code at least once.
        open(dir->file("page.bin", countingBytes(1000)));
        checkFullPage(1);
        if (QTest::currentTestFailed())
            return;
        window->cmdDown_Click();
        checkFullPage(161);
    }

    void aPartialLastRowMapsOnlyItsBytes() {
        open(dir->file("partial.bin", countingBytes(170)));
        // The places of the cells on the full first page...
        std::map<std::pair<int, int>, Cell> cells;
        for (int line = 0; line < 19; ++line)
            if (line % 4 != 3)
                for (int place = 0; place < 32; ++place)
                    cells[{line, place}] = cellAt(window->txtHex, line, columnOfPlace(place));
        // ...over the second page, which holds bytes 161 to 170 in its first row.
        window->cmdDown_Click();
        QCOMPARE(state->PageStart, 161);
        for (const auto& [where, cell] : cells) {
            const auto [line, place] = where;
            const QString want =
                (line < 3 && place < 10) ? QString::number(161 + place) : QString();
            QVERIFY2(labelAt(cell.centre()) == want,
                     qPrintable(QStringLiteral("line %1 place %2").arg(line).arg(place)));
        }
    }

    void theLabelFollowsOnlyWhileAFileIsShown() {
        const QPoint overByte = {100, 10};
        QCOMPARE(labelAt(overByte), QString());
        window->lblByte->setText(QStringLiteral("7"));
        QCOMPARE(labelAt(overByte), QStringLiteral("7")); // no file: frozen
        open(dir->file("a.bin", countingBytes(100)));
        QCOMPARE(window->lblByte->text(), QString()); // emptied by the selection
        QCOMPARE(labelAt(centreOfByte(4)), QStringLiteral("5"));
        window->cmdFind->setEnabled(false); // as during a search
        QCOMPARE(labelAt(centreOfByte(9)), QStringLiteral("5"));
    }

    void goToOnThePageShownMovesOnlyTheSelection() {
        open(dir->file("k.bin", countingBytes(1000)));
        QCOMPARE(window->txtHex->viewSelectionStart(), 16);
        QCOMPARE(window->txtHex->viewSelectionLength(), 8);
        const int renders = window->txtHex->renderCount();
        window->txtGoTo->setText(QStringLiteral("160"));
        window->cmdGoTo_Click();
        QCOMPARE(window->txtHex->renderCount(), renders);
        QCOMPARE(window->txtHex->viewSelectionStart(), 699);
        QCOMPARE(window->txtHex->viewSelectionLength(), 8);
        window->txtGoTo->setText(QStringLiteral(" mid "));
        window->cmdGoTo_Click();
        QCOMPARE(window->txtGoTo->text(), QStringLiteral("500"));
        QCOMPARE(window->VScroll1->value(), 3);
        QCOMPARE(window->txtHex->renderCount(), renders + 1);
        QCOMPARE(window->txtHex->viewSelectionStart(), 34);
        QCOMPARE(window->txtHex->textCursor().selectedText(),
                 window->txtHex->viewText().mid(34, 8));
    }

    void aRefusedGoToBeepsAndKeepsEverything() {
        open(dir->file("k.bin", countingBytes(1000)));
        window->txtGoTo->setText(QStringLiteral("200"));
        window->cmdGoTo_Click();
        const int renders = window->txtHex->renderCount();
        for (const char* entry : {"", "0", "1001", "12a", "4294967297"}) {
            const int beeps = fakes->prompts.beeps;
            window->txtGoTo->setText(QLatin1String(entry));
            window->cmdGoTo_Click();
            QCOMPARE(fakes->prompts.beeps, beeps + 1);
            QCOMPARE(window->txtGoTo->text(), QLatin1String(entry));
            QCOMPARE(window->VScroll1->value(), 1);
            QCOMPARE(window->txtHex->viewSelectionStart(), 164 + 16);
            QCOMPARE(window->txtHex->renderCount(), renders);
        }
        // A keyword's number stays in the entry though the go-to fails.
        open(dir->file("empty.bin", {}));
        window->txtGoTo->setText(QStringLiteral("Top"));
        window->cmdGoTo_Click();
        QCOMPARE(window->txtGoTo->text(), QStringLiteral("1"));
    }

    void doubleClickRules() {
        open(dir->file("d.bin", countingBytes(300)));
        const QPoint overByte5 = centreOfByte(4);
        // An empty label: nothing, not even arming.
        doubleClick(overByte5);
        QVERIFY(!state->DetailsArmed);
        QVERIFY(!window->detailsWindow());
        // The first double-click after a selection without a press only arms.
        QCOMPARE(labelAt(overByte5), QStringLiteral("5"));
        doubleClick(overByte5);
        QVERIFY(state->DetailsArmed);
        QVERIFY(!window->detailsWindow());
        // The next one opens the window on the byte's group.
        doubleClick(overByte5);
        QPointer<details::frmExam> details = window->detailsWindow();
        QVERIFY(details);
        QVERIFY(details->isVisible());
        QCOMPARE(details->Grid1->textAt(0, 1), QStringLiteral("1"));
        // A new selection disarms and leaves the open window as it is.
        open(dir->file("e.bin", countingBytes(20)));
        QVERIFY(!state->DetailsArmed);
        QCOMPARE(window->detailsWindow(), details.data());
        QVERIFY(details->isVisible());
        QCOMPARE(details->Grid1->cols(), 9);
        // A button press in the view arms, so a double-click then opens at once.
        QCOMPARE(labelAt(centreOfByte(17)), QStringLiteral("18"));
        sendMouse(QEvent::MouseButtonPress, centreOfByte(17), Qt::LeftButton);
        sendMouse(QEvent::MouseButtonRelease, centreOfByte(17), Qt::LeftButton);
        QVERIFY(state->DetailsArmed);
        doubleClick(centreOfByte(17));
        QCOMPARE(window->detailsWindow(), details.data());
        QCOMPARE(details->Grid1->cols(), 5); // bytes 17 to 20
        QCOMPARE(details->Grid1->textAt(0, 1), QStringLiteral("17"));
    }

    // The view's font stays the one measured: the cells map to their bytes
    // after every way of zooming a text box was tried on it.
    void nothingZoomsTheView() {
        open(dir->file("z.bin", countingBytes(1000)));
        view::ByteView* view = window->txtHex;
        const QFont font = view->font();
        const QFont documentFont = view->document()->defaultFont();
        QWidget* vp = view->viewport();
        const QPointF at = centreOfByte(4);
        for (int delta : {120, -120, 480, -480}) {
            QWheelEvent wheel(at, vp->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(vp, &wheel);
            QCOMPARE(view->font(), font);
        }
        // Qt's text boxes zoom by no key and no pinch of their own; checked all the same.
        view->setFocus();
        for (const QKeySequence& zoom :
             {QKeySequence(QKeySequence::ZoomIn), QKeySequence(QKeySequence::ZoomOut),
              QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus),
              QKeySequence(Qt::CTRL | Qt::Key_Minus)}) {
            QTest::keySequence(view, zoom);
            QCOMPARE(view->font(), font);
        }
        for (qreal scale : {0.5, -0.3}) {
            QNativeGestureEvent pinch(Qt::ZoomNativeGesture,
                                      QPointingDevice::primaryPointingDevice(), 2, at, at,
                                      vp->mapToGlobal(at), scale, QPointF());
            QApplication::sendEvent(vp, &pinch);
            QCOMPARE(view->font(), font);
        }
        QCOMPARE(view->document()->defaultFont(), documentFont);
        const QFontMetrics fm(view->font());
        QCOMPARE(state->CharWidth, fm.horizontalAdvance(QLatin1Char('0')));
        QCOMPARE(state->LineHeight, fm.lineSpacing());
        checkFullPage(1);
    }

    // While no page is shown (it could not be read), nothing pretends there is one.
    void aPageThatCannotBeReadMapsNoByte() {
        const QString path = dir->file("gone.bin", countingBytes(1000));
        open(path);
        const QPoint overByte5 = centreOfByte(4);
        QCOMPARE(labelAt(overByte5), QStringLiteral("5"));
        sendMouse(QEvent::MouseButtonPress, overByte5, Qt::LeftButton); // armed
        sendMouse(QEvent::MouseButtonRelease, overByte5, Qt::LeftButton);
        // The file stays as it was; its second page lies on a bad sector.
        auto source = std::make_shared<engine::MemoryByteSource>(countingBytes(1000));
        source->failFrom(160);
        state->fileSession.fileSource = source;
        window->cmdDown_Click();
        QCOMPARE(fakes->prompts.shown.size(), size_t{1});
        QVERIFY(window->txtHex->viewText().isEmpty());
        QCOMPARE(window->lblRange->text(), QString());
        QCOMPARE(window->lblByte->text(), QString());
        QCOMPARE(labelAt(overByte5), QString());
        doubleClick(overByte5);
        QVERIFY(!window->detailsWindow());
        // A go-to on that page tries it again; with the bytes back it is shown.
        source->failFrom(engine::kMaxByteNumber);
        window->txtGoTo->setText(QStringLiteral("170"));
        window->cmdGoTo_Click();
        QCOMPARE(fakes->prompts.shown.size(), size_t{1});
        QCOMPARE(window->lblRange->text(), QStringLiteral("161-320"));
        QVERIFY(window->txtHex->viewText().startsWith(QStringLiteral("From 0000000161")));
        QCOMPARE(labelAt(overByte5), QStringLiteral("165"));
    }

    // The group selection is 8 characters of the view text; an end that falls
    // between the CR and the LF of a row's line end takes the whole line end.
    void theLastGroupsSelectionKeepsItsCharacters_data() {
        QTest::addColumn<int>("size");      // the file's last group is its last byte's
        QTest::addColumn<QString>("shown"); // what the selection holds, ¶ for the line end
        QTest::newRow("1 byte") << 1 << "A    ¶ ";
        QTest::newRow("2 bytes") << 2 << "AB    ¶";
        QTest::newRow("3 bytes") << 3 << "ABC    ¶";
        QTest::newRow("4 bytes") << 4 << "ABCD    ";
        QTest::newRow("12 bytes, 4 in the last group") << 12 << "IJKL   ¶";
        QTest::newRow("21 bytes, 5 in the last group") << 21 << "QRSTU  ¶";
        QTest::newRow("30 bytes, 6 in the last group") << 30 << "YZ[\\]^ ¶";
        QTest::newRow("163 bytes, 3 on page 2") << 163 << "ABC    ¶";
    }
    void theLastGroupsSelectionKeepsItsCharacters() {
        QFETCH(int, size);
        QFETCH(QString, shown);
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = static_cast<char>('A' + (i % 160) % 58);
        open(dir->file("g.bin", bytes));
        window->txtGoTo->setText(QString::number(size));
        window->cmdGoTo_Click();
        QString selected = window->txtHex->textCursor().selectedText();
        selected.replace(QChar::ParagraphSeparator, QChar(u'¶'));
        QCOMPARE(selected, shown);
    }

    void theLabelFollowsAPageChangeUnderARestingPointer() {
        open(dir->file("r.bin", countingBytes(1000)));
        const QPoint local = centreOfByte(4);
        QCursor::setPos(window->txtHex->viewport()->mapToGlobal(local));
        QTRY_COMPARE(window->lblByte->text(), QStringLiteral("5"));
        window->cmdDown_Click();
        QCOMPARE(window->lblByte->text(), QStringLiteral("165"));
        window->txtGoTo->setText(QStringLiteral("999"));
        window->cmdGoTo_Click();
        QCOMPARE(window->lblByte->text(), QStringLiteral("965"));
        // Away from the view, a page change leaves the label alone.
        QCursor::setPos(window->mapToGlobal(QPoint(window->width() - 2, window->height() - 2)));
        QTRY_VERIFY(!window->txtHex->viewport()->underMouse());
        const QString before = window->lblByte->text();
        window->cmdUp_Click();
        QCOMPARE(window->lblByte->text(), before);
    }
};

QTEST_MAIN(ViewPointerTest)
#include "viewpointer_test.moc"
