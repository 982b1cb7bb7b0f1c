// The caret in the main window's view, moved by real keys: byte by byte
// across group gaps, rows and pages, up to the first and last bytes of a
// small file and of the largest one; whole bytes selected with Shift and
// copied; the frame that marks the caret's byte; what a screen reader is told.
#include "app/frmmain.h"
#include "tests/mainwindow_session.h"
#include "view/byteview.h"
#include "view/pagelayout.h"
#include "view/positions.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr engine::ByteNumber kLargest = engine::kMaxByteNumber;

struct Step {
    engine::ByteNumber from;
    Qt::Key key;
    engine::ByteNumber to;   // the caret's byte after the key
    engine::ByteNumber page; // the first byte of the page then shown
    bool beep = false;
};

} // namespace

class CaretWindowTest : public QObject, MainWindowSession {
    Q_OBJECT

    QTemporaryDir shm{QStringLiteral("/dev/shm/tarvo-test-XXXXXX")};

    // Byte n of the small file is 'A' + (n - 1) % 26.
    QString smallFile() {
        QByteArray bytes(1000, '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>('A' + i % 26);
        return dir->file(QStringLiteral("letters.bin"), bytes);
    }
    QString largestFile() { return largestSparseFile(shm.filePath(QStringLiteral("largest.img"))); }
    [[nodiscard]] engine::ByteNumber caret() const {
        return window->txtHex->caretByte().value_or(0);
    }
    [[nodiscard]] std::uint8_t valueOf(engine::ByteNumber n) const {
        return static_cast<std::uint8_t>(
            window->txtHex->pageBytes()[static_cast<qsizetype>(n - state->PageStart)]);
    }
    void focusView() {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        window->txtHex->setFocus();
        QTRY_VERIFY(window->txtHex->hasFocus());
    }
    void walk(const QList<Step>& steps) {
        focusView();
        for (const Step& s : steps) {
            const QString what = QStringLiteral("from %1, key %2").arg(s.from).arg(s.key, 0, 16);
            window->JumpToByte(s.from);
            QCoreApplication::processEvents();
            QCOMPARE(caret(), s.from);
            const int beeps = fakes->prompts.beeps;
            QTest::keyClick(window->txtHex, s.key);
            QCoreApplication::processEvents(); // the new page's range is said from the loop
            QVERIFY2(caret() == s.to,
                     qPrintable(what + QStringLiteral(": caret at %1").arg(caret())));
            QVERIFY2(state->PageStart == s.page, qPrintable(what));
            QVERIFY2((fakes->prompts.beeps > beeps) == s.beep, qPrintable(what));
            // A step on the page says the byte; a step onto another page says
            // the new range, then the byte.
            QString phrase = view::bytePhrase(s.to, valueOf(s.to));
            if (s.page != s.from - (s.from - 1) % 160)
                phrase = view::rangePhrase(
                             s.page, s.page + std::min<engine::ByteNumber>(
                                                  159, state->fileSession.FileSize - s.page)) +
                         QStringLiteral(", ") + phrase;
            if (!s.beep)
                QVERIFY2(window->txtHex->spokenPhrase() == phrase,
                         qPrintable(what + QStringLiteral(": ") + window->txtHex->spokenPhrase()));
        }
    }

  private slots:
    void init() { QVERIFY(startSession()); }
    void cleanup() { endSession(); }

    void keysMoveByByteInASmallFile() {
        open(smallFile());
        walk({
            {1, Qt::Key_Right, 2, 1},
            {8, Qt::Key_Right, 9, 1}, // over the blank after a group
            {9, Qt::Key_Left, 8, 1},
            {32, Qt::Key_Right, 33, 1}, // a row's end
            {33, Qt::Key_Left, 32, 1},
            {5, Qt::Key_Down, 37, 1},
            {37, Qt::Key_Up, 5, 1},
            {47, Qt::Key_Home, 33, 1},
            {47, Qt::Key_End, 64, 1},
            {160, Qt::Key_Right, 161, 161}, // a page's end
            {161, Qt::Key_Left, 160, 1},
            {150, Qt::Key_Down, 182, 161},
            {170, Qt::Key_Up, 138, 1},
            {1, Qt::Key_Left, 1, 1, true}, // the file's first byte
            {20, Qt::Key_Up, 20, 1, true},
            {1000, Qt::Key_Right, 1000, 961, true}, // its last byte
            {968, Qt::Key_Down, 1000, 961},         // onto the short last row
            {995, Qt::Key_Down, 995, 961, true},
            {995, Qt::Key_End, 1000, 961},
        });
    }

    void keysMoveByByteAtTheLargestFilesEnd() {
        if (!shm.isValid())
            QSKIP("no /dev/shm");
        open(largestFile());
        if (state->fileSession.FileSize != kLargest)
            QSKIP("this file system holds no file of 2^63 - 1 bytes");
        // The last page starts at 2^63 - 127 and its last row at 2^63 - 31.
        constexpr engine::ByteNumber last = kLargest - 126;
        walk({
            {kLargest, Qt::Key_Right, kLargest, last, true},
            {kLargest - 1, Qt::Key_Right, kLargest, last},
            {kLargest - 31, Qt::Key_Down, kLargest, last},
            {kLargest - 30, Qt::Key_Down, kLargest - 30, last, true},
            {kLargest - 30, Qt::Key_End, kLargest, last},
            {last, Qt::Key_Left, last - 1, last - 160},
            {last - 1, Qt::Key_Right, last, last},
            {last - 10, Qt::Key_Down, last + 22, last},
        });
    }

    void shiftSelectsWholeBytesAndCtrlCCopiesThem() {
        open(smallFile());
        focusView();
        window->JumpToByte(5);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(window->txtHex, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(window->txtHex->selectedBytes(), QByteArray("EFGH"));
        QCOMPARE(caret(), 8);
        QTest::keyClick(window->txtHex, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("45 46 47 48"));
        // Back past the byte the selection started at: it now runs the other way.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(window->txtHex, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(caret(), 3);
        QCOMPARE(window->txtHex->selectedBytes(), QByteArray("CDE"));
        // Over a row and a group gap: every byte between, none of the digits twice.
        QTest::keyClick(window->txtHex, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(caret(), 35);
        QCOMPARE(window->txtHex->selectedBytes().size(), 31);
        // A plain move ends the selection.
        QTest::keyClick(window->txtHex, Qt::Key_Right);
        QCOMPARE(caret(), 36);
        QVERIFY(!window->txtHex->textCursor().hasSelection());
        QCOMPARE(window->txtHex->selectedBytes(), QByteArray());
    }

    void ctrlHomeAndEndReachTheFilesFirstAndLastByte() {
        open(smallFile());
        focusView();
        window->JumpToByte(500);
        QTest::keyClick(window->txtHex, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(caret(), 1000);
        QCOMPARE(state->PageStart, 961);
        QTest::keyClick(window->txtHex, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(caret(), 1);
        QCOMPARE(state->PageStart, 1);
    }

    void theCaretsByteIsFramedWhileTheViewHasTheFocus() {
        open(smallFile());
        focusView();
        window->JumpToByte(41); // the first byte of a row's second group: a blank before it
        view::ByteView* view = window->txtHex;
        QTextCursor cell(view->document());
        const view::PageLayout layout = view::PageLayout::forFileSize(1000);
        // The byte's low digit, on the row's third line.
        const int lowDigit = layout.charOffset(40) + 2 * layout.lineLength();
        cell.setPosition(view::toDocumentOffset(view->viewText(), lowDigit));
        const QRect digit = view->cursorRect(cell);
        const QColor text = view->palette().color(QPalette::Text);
        const auto framed = [&] {
            const QImage shot = view->viewport()->grab().toImage();
            // The frame's left side runs down the column just left of the cell.
            for (int x = digit.left() - 2; x <= digit.left(); ++x)
                if (shot.pixelColor(x, digit.center().y()) == text)
                    return true;
            return false;
        };
        QTRY_VERIFY(framed());
        window->txtGoTo->setFocus();
        QTRY_VERIFY(!framed());
    }
};

QTEST_MAIN(CaretWindowTest)
#include "caret_window_test.moc"
