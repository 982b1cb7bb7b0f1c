// The byte details window, opened from the real main window.
#include "app/frmmain.h"
#include "details/frmexam.h"
#include "details/notations.h"
#include "platform/fonts.h"
#include "platform/twips.h"
#include "tests/fakes.h"
#include "tests/fixtures.h"
#include "tests/mainwindow_session.h"
#include "view/byteview.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <memory>

// Drives the details window through the main window's own slots and keys, and checks its layout,
// the texts in its grids, the clipboard, focus and placement.
class FrmExamTest : public QObject, MainWindowSession {
    Q_OBJECT

    void goTo(int n) {
        window->txtGoTo->setText(QString::number(n));
        window->cmdGoTo_Click();
    }
    // The double-click over byte n, with the label showing it and a press seen.
    details::frmExam* detailsOf(int n) {
        window->lblByte->setText(QString::number(n));
        state->DetailsArmed = true;
        window->txtHex_DblClick();
        return window->detailsWindow();
    }
    // The texts down one column, row by row from row 0.
    static QStringList column(const details::Grid* grid, int col) {
        QStringList texts;
        for (int row = 0; row < grid->rows(); ++row)
            texts << grid->textAt(row, col);
        return texts;
    }
    // The texts of a values row by its caption: one, or little- and big-endian.
    static QStringList values(const details::frmExam* d, const QString& caption) {
        for (int row = 1; row < d->Grid2->rows(); ++row) {
            if (d->Grid2->textAt(row, 0) != caption)
                continue;
            if (d->Grid2->columnSpan(row, 1) == 2)
                return {d->Grid2->textAt(row, 1)};
            return {d->Grid2->textAt(row, 1), d->Grid2->textAt(row, 2)};
        }
        return {};
    }
    // Reads the name a screen reader gets for the cell. A missing cell gives an empty string.
    static QString cellName(const details::frmExam* d, int row, int col) {
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(d->Grid2);
        QAccessibleInterface* cell = table->tableInterface()->cellAt(row, col);
        return cell ? cell->text(QAccessible::Name) : QString();
    }
    // The five notation rows below Byte#=> in the order the grid shows them.
    static QStringList notations(std::uint8_t v) {
        return {details::asciiNotation(v), details::hexNotation(v), details::decNotation(v),
                details::octNotation(v), details::binNotation(v)};
    }

  private slots:
    void init() { QVERIFY(startSession()); }
    void cleanup() { endSession(); }

    void theDesignedWindow() {
        open(dir->file("c.bin", countingBytes(1000)));
        details::frmExam* d = detailsOf(1);
        QVERIFY(d);
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QCOMPARE(d->objectName(), QStringLiteral("frmExam"));
        QCOMPARE(d->windowTitle(), QStringLiteral("Tarvo Details ..."));
        // The designed window, grown to hold the values table below its controls.
        QVERIFY(d->width() >= platform::twipsSize(8115, 2265).width());
        // The height runs to the bottom of the values table, plus 1 for the inclusive bottom edge,
        // plus a 180-twip margin.
        QCOMPARE(d->height(), d->Grid2->geometry().bottom() + 1 + platform::twipsToPixels(180));
        QVERIFY(d->Grid2->geometry().top() >= d->cmdExit->geometry().bottom());
        QCOMPARE(d->Grid2->geometry().left(), d->Grid1->geometry().left());
        QVERIFY(d->Grid2->geometry().right() >= d->Grid1->geometry().right());
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(d->minimumSize(), d->maximumSize());
        QCOMPARE(d->windowType(), Qt::Tool);
        const Qt::WindowFlags flags = d->windowFlags();
        // A Tool window with none of these hints has no caption buttons, so the buttons and Escape
        // are its ways to close.
        QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint)));
        QVERIFY(!d->isModal());
        QVERIFY(!QApplication::activeModalWidget());

        QCOMPARE(d->Grid1->objectName(), QStringLiteral("Grid1"));
        QCOMPARE(d->Grid1->geometry(), platform::twipsRect(240, 180, 7575, 1515));
        QCOMPARE(d->cmdExit->objectName(), QStringLiteral("cmdExit"));
        QCOMPARE(d->cmdExit->text(), QStringLiteral("&Close"));
        QCOMPARE(d->cmdExit->geometry(), platform::twipsRect(6600, 1800, 1215, 375));
        QCOMPARE(d->cmdPrint->objectName(), QStringLiteral("cmdPrint"));
        QCOMPARE(d->cmdPrint->text(), QStringLiteral("&Print"));
        QCOMPARE(d->cmdPrint->geometry(), platform::twipsRect(5280, 1800, 1215, 375));
        for (QPushButton* b : {d->cmdExit, d->cmdPrint}) {
            QCOMPARE(b->font(), platform::fixedsysFont());
            // The text without its mnemonic '&' must fit with 8 px to spare.
            QVERIFY(b->fontMetrics().horizontalAdvance(b->text().remove(QLatin1Char('&'))) <
                    b->width() - 8);
        }
        QCOMPARE(d->lblSize->objectName(), QStringLiteral("lblSize"));
        QVERIFY(!d->lblSize->isVisible());

        // The heading column and row.
        QCOMPARE(column(d->Grid1, 0),
                 QStringList({"Byte#=>", "Ascii=>", "Hex=>", "Dec=>", "Oct=>", "Bin=>"}));
        // Row 0 holds the byte numbers and column 0 holds the captions, and both stay fixed.
        QCOMPARE(d->Grid1->fixedRows(), 1);
        QCOMPARE(d->Grid1->fixedCols(), 1);
        QCOMPARE(d->Grid1->fixedAlignment(0) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        for (int col = 1; col < d->Grid1->cols(); ++col) {
            QCOMPARE(d->Grid1->fixedAlignment(col) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
            QCOMPARE(d->Grid1->colAlignment(col) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        }

        // The close button has the focus, and Tab goes on to the grid, the
        // values table and the print button.
        QTRY_COMPARE(QApplication::focusWidget(), d->cmdExit);
        // Walks the focus chain from cmdExit, keeping only the widgets that take Tab focus, until
        // four are found.
        QList<QWidget*> chain;
        for (QWidget* w = d->cmdExit; chain.size() < 4; w = w->nextInFocusChain())
            if (w->focusPolicy() & Qt::TabFocus)
                chain << w;
        QCOMPARE(chain, (QList<QWidget*>{d->cmdExit, d->Grid1, d->Grid2, d->cmdPrint}));

        // Every value column holds its widest text whole, without scrolling.
        const QFontMetrics fm = d->Grid2->fontMetrics();
        // Each text is the widest of its kind: a GUID, a time and a double. Each must fit in value
        // column 1, less 2 px.
        for (const QString& widest : {QStringLiteral("{DDDDDDDD-DDDD-DDDD-DDDD-DDDDDDDDDDDD}"),
                                      QStringLiteral("30828-09-14 02:48:05.4775807 UTC"),
                                      QStringLiteral("-2.2250738585072014e-308")})
            QVERIFY2(fm.horizontalAdvance(widest) <= d->Grid2->columnWidth(1) - 2,
                     qPrintable(widest));
        // The row heights add up to no more than the viewport, so no vertical scroll bar is
        // needed.
        int rowsHeight = 0;
        for (int row = 0; row < d->Grid2->rows(); ++row)
            rowsHeight += d->Grid2->rowHeight(row);
        QVERIFY(rowsHeight <= d->Grid2->viewport()->height());
    }

    void theGroupInFiveNotations() {
        QByteArray bytes = countingBytes(1000);
        const char codes[8] = {65, 0, 10, char(255), 8, 9, 13, 127};
        // Offsets 168 to 175 are bytes 169 to 176, so the eight codes fill exactly the group of
        // eight that holds byte 172.
        bytes.replace(168, 8, codes, 8); // bytes 169 to 176
        open(dir->file("n.bin", bytes));
        goTo(170);
        details::frmExam* d = detailsOf(172);
        // Nine columns: the caption column plus the eight bytes of the group, whose first byte is
        // (172 - 1) / 8 * 8 + 1 = 169.
        QCOMPARE(d->Grid1->cols(), 9);
        for (int i = 0; i < 8; ++i)
            QCOMPARE(column(d->Grid1, i + 1), QStringList{QString::number(169 + i)} +
                                                  notations(static_cast<std::uint8_t>(codes[i])));
        // For example, byte 169 holds code 65: ASCII "A", hex "41", decimal "065", octal "101",
        // binary "0100 0001".
        QCOMPARE(column(d->Grid1, 1), QStringList({"169", "A", "41", "065", "101", "0100 0001"}));
        // Column 4 is byte 172, code 255. mid(2) skips the byte number and the ASCII row.
        QCOMPARE(column(d->Grid1, 4).mid(2), QStringList({"FF", "255", "377", "1111 1111"}));
    }

    void theLastByteOfAPageAndAGroupAtTheEndOfTheFile() {
        open(dir->file("p.bin", countingBytes(1000)));
        // Byte 160 is in the group starting at (160 - 1) / 8 * 8 + 1 = 153, so the group ends at
        // 160 and stays within the page.
        details::frmExam* d = detailsOf(160);
        QCOMPARE(d->Grid1->cols(), 9);
        QCOMPARE(d->Grid1->textAt(0, 1), QStringLiteral("153"));
        QCOMPARE(d->Grid1->textAt(0, 8), QStringLiteral("160"));
        QCOMPARE(d->Grid1->textAt(3, 8), QStringLiteral("159")); // byte 160 holds code 159

        open(dir->file("three.bin", QByteArray("xyz")));
        d = detailsOf(2);
        // A 3-byte file cuts the group to 3 byte columns, plus the caption column.
        QCOMPARE(d->Grid1->cols(), 4);
        QCOMPARE(column(d->Grid1, 0).first(), QStringLiteral("Byte#=>"));
        for (int col = 1; col <= 3; ++col)
            QCOMPARE(d->Grid1->textAt(0, col), QString::number(col));
        QCOMPARE(d->Grid1->textAt(1, 3), QStringLiteral("z"));
        QCOMPARE(d->Grid1->fixedCols(), 1);
    }

    // Every row keeps the page at 161, so the offset is byte - 161. Offsets up to 80 put the
    // window level with the main window's bottom, and offsets from 81 on put it at the top.
    void itStandsAtTheRightEdgeLevelWithTheMainWindowOrAtTheTop_data() {
        QTest::addColumn<int>("byte");
        QTest::addColumn<bool>("atTop");
        QTest::newRow("offset 0") << 161 << false;
        QTest::newRow("offset 80") << 241 << false;
        QTest::newRow("offset 81") << 242 << true;
        QTest::newRow("offset 159") << 320 << true;
    }
    void itStandsAtTheRightEdgeLevelWithTheMainWindowOrAtTheTop() {
        QFETCH(int, byte);
        QFETCH(bool, atTop);
        open(dir->file("m.bin", countingBytes(1000)));
        goTo(byte);
        QCOMPARE(state->PageStart, 161);
        details::frmExam* d = detailsOf(byte);
        QVERIFY(QTest::qWaitForWindowExposed(d));
        const QRect screen = window->screen()->geometry();
        const QRect outer = d->frameGeometry();
        // The right frame edge is flush with the screen's right edge.
        QCOMPARE(outer.x(), screen.x() + screen.width() - outer.width());
        // Level means that the window's frame ends where the main window's frame height ends,
        // measured from the screen's top.
        QCOMPARE(outer.y(), atTop ? screen.y()
                                  : screen.y() + window->frameGeometry().height() - outer.height());
    }

    void aSecondDoubleClickRefillsAndMovesTheSameWindow() {
        open(dir->file("s.bin", countingBytes(1000)));
        // Byte 100 is offset 99 on the first page, which is past 80, so the window goes to the top
        // (y 0).
        details::frmExam* first = detailsOf(100); // offset 99: at the top
        QVERIFY(QTest::qWaitForWindowExposed(first));
        QCOMPARE(first->frameGeometry().y(), 0);
        const int captionWidth = first->Grid1->colWidth(0);
        QPointer<details::frmExam> kept = first;
        // Byte 3 is offset 2, so the same window moves down and shows the group 1 to 8.
        details::frmExam* second = detailsOf(3); // offset 2: level with the main window's bottom
        QCOMPARE(second, first);
        QVERIFY(kept);
        QCOMPARE(second->Grid1->textAt(0, 1), QStringLiteral("1"));
        QCOMPARE(second->Grid1->textAt(0, 8), QStringLiteral("8"));
        // Refilling keeps the caption column's width.
        QCOMPARE(second->Grid1->colWidth(0), captionWidth);
        QCOMPARE(column(second->Grid1, 0).last(), QStringLiteral("Bin=>"));
        QVERIFY(second->frameGeometry().y() > 0);
        // Counts the top-level details windows, to prove that the second double-click made none.
        int detailsWindows = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<details::frmExam*>(w))
                ++detailsWindows;
        QCOMPARE(detailsWindows, 1);
    }

    void everyCellShowsWholeWithoutScrolling_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("byte");
        QTest::addColumn<QString>("firstHeading");
        // The first heading is the group start (byte - 1) / 8 * 8 + 1. For example, (8990 - 1) / 8
        // * 8 + 1 = 8985, and for the largest file (2147483640 - 1) / 8 * 8 + 1 = 2147483633.
        QTest::newRow("four-digit headings") << 9000 << 8990 << "8985";
        QTest::newRow("nine-digit headings") << 123456789 << 123456780 << "123456777";
        QTest::newRow("ten-digit headings, the largest file")
            << 2147483647 << 2147483640 << "2147483633";
    }
    void everyCellShowsWholeWithoutScrolling() {
        QFETCH(int, size);
        QFETCH(int, byte);
        QFETCH(QString, firstHeading);
        const QByteArray codes("\xff\xfe\xfd\xfc\xfb\xfa\xf9\xf8", 8);
        // The codes go at the group's start offset, so all eight columns hold high codes, and the
        // binary row has eight digits in every column.
        open(dir->sparseFile("w.bin", size, (byte - 1) / 8 * 8, codes));
        goTo(byte);
        details::frmExam* d = detailsOf(byte); // a whole group of eight columns
        QVERIFY(QTest::qWaitForWindowExposed(d));
        details::Grid* g = d->Grid1;
        QCOMPARE(g->cols(), 9);
        QCOMPARE(g->textAt(0, 1), firstHeading);
        QCOMPARE(g->textAt(5, 1), QStringLiteral("1111 1111"));
        // Pending events run before the widths are read.
        QApplication::processEvents();
        const QFontMetrics fm = g->fontMetrics();
        int totalWidth = 0;
        for (int col = 0; col < g->cols(); ++col) {
            totalWidth += g->columnWidth(col);
            for (int row = 0; row < g->rows(); ++row) {
                const QString text = g->textAt(row, col);
                // The cell's room: its width less the grid line and the text margins.
                QVERIFY2(fm.horizontalAdvance(text) <=
                             g->columnWidth(col) - 1 - 2 * details::Grid::kTextMargin,
                         qPrintable(text));
                QVERIFY(fm.height() <= g->rowHeight(row) - 1);
            }
        }
        QVERIFY(totalWidth <= g->viewport()->width());
        QVERIFY(g->rowHeight(0) * g->rows() <= g->viewport()->height());
        QVERIFY(!g->horizontalScrollBar()->isVisible());
        QVERIFY(!g->verticalScrollBar()->isVisible());
        // A column only grows.
        const int width = g->colWidth(1);
        // Row 2 of column 1 is rewritten. A shorter text keeps the width, and a longer one widens
        // the column to fit it.
        d->SetDetailCell(2, 1, QStringLiteral("1"));
        QCOMPARE(g->colWidth(1), width);
        QCOMPARE(g->textAt(2, 1), QStringLiteral("1"));
        d->SetDetailCell(2, 1, QStringLiteral("a much longer text"));
        QVERIFY(g->colWidth(1) > width);
        QVERIFY(fm.horizontalAdvance(QStringLiteral("a much longer text")) <=
                g->columnWidth(1) - 1 - 2 * details::Grid::kTextMargin);
    }

    void ctrlCAndTheMenuCopyTheGroupShownAndHeadingsAreHeaders() {
        QByteArray bytes = countingBytes(300);
        // Bytes 201 to 203 become "A", a tab and "B". The file is cut at 203, so the group holds
        // only these three bytes.
        bytes.replace(200, 3, QByteArray("A\tB"));
        open(dir->file("g.bin", bytes.left(203)));
        goTo(202);
        details::frmExam* d = detailsOf(202);
        QVERIFY(QTest::qWaitForWindowActive(d));
        // Paging afterwards does not change what the window shows or copies.
        window->cmdUp_Click();
        for (QWidget* focus :
             {static_cast<QWidget*>(d->cmdExit), static_cast<QWidget*>(d->Grid1)}) {
            QGuiApplication::clipboard()->clear();
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);
            // Ctrl+C gives the group's hex, space-separated, whether the close button or the grid
            // has focus.
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("41 09 42"));
        }
        d->actCopyText->trigger();
        // The text copy writes the tab as U+263A, not as a raw tab.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("A\u263AB"));
        QCOMPARE(d->contextMenuPolicy(), Qt::ActionsContextMenu);

        // Screen readers read the captions and byte numbers as headers.
        const auto header = [d](Qt::Orientation o, int section) {
            return d->Grid1->model()->headerData(section, o).toString();
        };
        QCOMPARE(header(Qt::Vertical, 2), QStringLiteral("Hex=>"));
        QCOMPARE(header(Qt::Vertical, 5), QStringLiteral("Bin=>"));
        QCOMPARE(header(Qt::Horizontal, 1), QStringLiteral("201"));
        QCOMPARE(header(Qt::Horizontal, 3), QStringLiteral("203"));
        QVERIFY(!d->Grid1->horizontalHeader()->isVisible());
        QVERIFY(!d->Grid1->verticalHeader()->isVisible());
    }

    void theValuesTableAndTheKeysThatStepTheByte() {
        QByteArray bytes = countingBytes(1000);
        // Offsets 160 to 163 are bytes 161 to 164. Read from byte 161 as Int32, little-endian
        // gives 0x12345678 = 305419896 and big-endian gives 0x78563412 = 2018915346. Int8 is 0x78
        // = 120.
        bytes.replace(160, 4, QByteArray("\x78\x56\x34\x12", 4)); // bytes 161 to 164
        open(dir->file("v.bin", bytes));
        goTo(161);
        details::frmExam* d = detailsOf(161);
        QVERIFY(QTest::qWaitForWindowActive(d));
        QCOMPARE(d->lblValues->text(), QStringLiteral("Values at byte 161"));
        QCOMPARE(d->Grid2->textAt(0, 1), QStringLiteral("Little-endian"));
        QCOMPARE(d->Grid2->textAt(0, 2), QStringLiteral("Big-endian"));
        QCOMPARE(values(d, "Int8"), QStringList{"120"});
        QCOMPARE(values(d, "Int32"), QStringList({"305419896", "2018915346"}));
        QCOMPARE(cellName(d, 5, 1), QStringLiteral("Int32 little-endian: 305419896"));
        QCOMPARE(cellName(d, 5, 2), QStringLiteral("Int32 big-endian: 2018915346"));
        QCOMPARE(cellName(d, 1, 1), QStringLiteral("Int8: 120"));

        // The keys step the byte from the buttons and the group grid alike;
        // the group grid follows when the byte leaves its group, the view's
        // caret follows the byte, and a step off the page shown only beeps.
        struct Step {
            Qt::Key key;
            int byte;
            int beeps;
        };
        // The page is 161 to 320. Down and Up move by 8. The second Up, which would reach 154, the
        // second Left (160), and Right from 320 (321) each leave the page, so they beep and keep
        // the byte where it was.
        const Step steps[] = {
            {Qt::Key_Right, 162, 0}, {Qt::Key_Down, 170, 0},  {Qt::Key_Up, 162, 0},
            {Qt::Key_Up, 162, 1},    {Qt::Key_Left, 161, 1},  {Qt::Key_Left, 161, 2},
            {Qt::Key_End, 320, 2},   {Qt::Key_Right, 320, 3}, {Qt::Key_Home, 161, 3}};
        int i = 0;
        for (const Step& step : steps) {
            // Even steps have focus on the close button and odd steps have it on the group grid,
            // so both get each kind of key.
            QWidget* focus = i++ % 2 ? static_cast<QWidget*>(d->Grid1) : d->cmdExit;
            focus->setFocus();
            QTest::keyClick(focus, step.key);
            QCOMPARE(d->shownByte(), step.byte);
            QCOMPARE(fakes->prompts.beeps, step.beeps);
            QCOMPARE(window->txtHex->caretByte(), std::optional<engine::ByteNumber>(step.byte));
            QCOMPARE(d->lblValues->text(), QStringLiteral("Values at byte %1").arg(step.byte));
            // The group grid's first heading follows the byte's group: (byte - 1) / 8 * 8 + 1.
            QCOMPARE(d->Grid1->textAt(0, 1), QString::number((step.byte - 1) / 8 * 8 + 1));
            QCOMPARE(values(d, "UInt8"),
                     QStringList{QString::number(static_cast<std::uint8_t>(bytes[step.byte - 1]))});
        }
        // After Home the byte is 161 again. As Int16, little-endian gives 0x5678 = 22136 and
        // big-endian gives 0x7856 = 30806.
        QCOMPARE(values(d, "Int16"), QStringList({"22136", "30806"}));

        // In the values table the arrow keys move between its cells, and
        // Ctrl+C copies the current one; in the group grid Ctrl+C copies the group.
        d->Grid2->setFocus();
        // Down in the values table moves from row 1 to row 2 and leaves the byte alone.
        QTest::keyClick(d->Grid2, Qt::Key_Down);
        QCOMPARE(d->shownByte(), 161);
        QCOMPARE(d->Grid2->currentRow(), 2);
        for (int row = 2; row < 5; ++row)
            QTest::keyClick(d->Grid2, Qt::Key_Down);
        // Three more Downs reach row 5, the Int32 row, and Right moves to its big-endian cell.
        QTest::keyClick(d->Grid2, Qt::Key_Right);
        QTest::keyClick(d->Grid2, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("2018915346"));
        // Up goes to row 4 in the same column, whose big-endian value is 30806.
        QTest::keyClick(d->Grid2, Qt::Key_Up);
        d->actCopyValue->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("30806"));
        d->actCopyAllValues->trigger();
        const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
        // Splitting on '\n' after 19 ended lines gives 19 rows plus an empty last piece.
        QCOMPARE(lines.size(), 20); // 19 rows, each ended by a line end
        // The copy repeats a shared value in both columns.
        QCOMPARE(lines[0], QStringLiteral("Int8\t120\t120"));
        QCOMPARE(lines[4], QStringLiteral("Int32\t305419896\t2018915346"));
        QCOMPARE(d->Grid2->contextMenuPolicy(), Qt::ActionsContextMenu);
        QCOMPARE(d->Grid2->actions(), (QList<QAction*>{d->actCopyValue, d->actCopyAllValues}));
        d->Grid1->setFocus();
        QTest::keyClick(d->Grid1, Qt::Key_C, Qt::ControlModifier);
        // The group 161 to 168: the four bytes written, then bytes 165 to 168 from the counting
        // content.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("78 56 34 12 A4 A5 A6 A7"));
    }

    void valuesPastThePageAreReadAndTheFilesEndShowsADash() {
        const QString path = dir->file("e.bin", countingBytes(1000));
        open(path);
        goTo(998);
        // Bytes 998 to 1000 are three bytes, so Int16 can be read and every wider type shows a
        // dash.
        details::frmExam* d = detailsOf(998); // three bytes left in the file
        QCOMPARE(values(d, "Int16"), QStringList({"-6427", "-6682"}));
        for (const char* caption : {"Int32", "Float64", "Unix time 64", "FILETIME", "GUID"})
            QCOMPARE(values(d, caption), QStringList({"\u2014", "\u2014"}));

        // Byte 158: its Int64 reads on past the page from the file. A failed
        // read leaves those bytes unreadable, never stale.
        goTo(158);
        // The Int64 at byte 158 needs bytes 158 to 165. Bytes 161 to 165 are past the page, which
        // ends at 160, so they are read from the file.
        d = detailsOf(158);
        QCOMPARE(values(d, "UInt64"),
                 QStringList({"11863504658492268189", "11357690822530343844"}));
        QVERIFY(QFile::remove(path));
        // Byte 157. UInt16 and UInt32 (bytes 157 to 160) still come from the page. UInt64 needs
        // bytes from the deleted file, so it shows "unreadable".
        QTest::keyClick(d->cmdExit, Qt::Key_Left);
        QCOMPARE(d->shownByte(), 157);
        QCOMPARE(values(d, "UInt16"), QStringList({"40348", "40093"}));
        QCOMPARE(values(d, "UInt64"), QStringList({"unreadable", "unreadable"}));
        QCOMPARE(values(d, "UInt32"), QStringList({"2677972380", "2627575455"}));
    }

    void closeAndPrint() {
        open(dir->file("x.bin", countingBytes(100)));
        QPointer<details::frmExam> d = detailsOf(5);
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QTest::mouseClick(d->cmdPrint, Qt::LeftButton);
        QVERIFY(d && d->isVisible());
        // &Print prints the window, as PRINT prints the main window.
        QCOMPARE(fakes->printer.printed.size(), size_t{1});
        QVERIFY(fakes->prompts.shown.empty());
        QTest::mouseClick(d->cmdExit, Qt::LeftButton);
        // The QPointer going null shows the window was destroyed, not just hidden.
        QTRY_VERIFY(!d);
        QVERIFY(!window->detailsWindow());

        // Escape closes it as &Close does.
        d = detailsOf(5);
        QVERIFY(d && d->isVisible());
        QTest::keyClick(d, Qt::Key_Escape);
        QTRY_VERIFY(!d);

        // Opened again, it starts from the designed window.
        d = detailsOf(50);
        QVERIFY(d && d->isVisible());
        // A new window shows the group starting at (50 - 1) / 8 * 8 + 1 = 49.
        QCOMPARE(d->Grid1->textAt(0, 1), QStringLiteral("49"));
        QCOMPARE(column(d->Grid1, 0).first(), QStringLiteral("Byte#=>"));
        // Alt+C closes it as well.
        QVERIFY(QTest::qWaitForWindowActive(d));
        // Alt+C is the mnemonic of &Close. It needs the window to be active.
        QTest::keyClick(d, Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(!d);

        // The main window's close takes it along.
        d = detailsOf(7);
        QVERIFY(d && d->isVisible());
        // Closing the main window destroys the details window as well.
        window->close();
        QTRY_VERIFY(!d);
    }
};

QTEST_MAIN(FrmExamTest)
#include "frmexam_test.moc"
