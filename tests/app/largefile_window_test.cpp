// The main window on files past 32 bits, driven by real input: the scroll bar
// above INT_MAX pages, the labels, the pointer and the details at the end of
// the largest file a 64-bit system holds.
#include "app/frmmain.h"
#include "details/frmexam.h"
#include "tests/fakes.h"
#include "tests/mainwindow_session.h"
#include "view/byteview.h"
#include "view/pagelayout.h"
#include "view/positions.h"

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <climits>

namespace {

// The largest byte number the engine allows; the tests that need a file of this size skip
// themselves when the file system cannot hold one.
constexpr engine::ByteNumber kLargest = engine::kMaxByteNumber;
// Zero-based index of the last 160-byte page. Byte numbers start at 1, so subtracting 1 before
// dividing keeps byte 160 on page 0 and puts byte 161 on page 1. Here (9223372036854775806) / 160
// = 57646075230342348, with remainder 126.
constexpr engine::ByteNumber kLastPage = (kLargest - 1) / 160;
// First byte number of that page, 9223372036854775681, which is the start of the range label the
// tests expect. The page holds only 127 bytes.
constexpr engine::ByteNumber kLastPageStart = kLastPage * 160 + 1;

// A place on the scroll bar: an arrow, the trough beside the thumb, the thumb.
QPoint centreOf(QScrollBar* bar, QStyle::SubControl part) {
    // The option copies the bar's range, position and steps because the style computes the arrow,
    // trough and thumb rectangles from them. A default option would place the thumb wrongly.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.activeSubControls = QStyle::SC_None;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar).center();
}

// Each notch is 120 units of angle delta, and a positive count turns the wheel up. The event is
// sent directly, so it is handled before this returns.
void turnWheel(QWidget* over, int notches) {
    const QPointF at(over->width() / 2.0, over->height() / 2.0);
    QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &wheel);
}

} // namespace

// Takes the window, state, fakes and open() from MainWindowSession. init() starts a session and
// cleanup() ends it, so each slot begins with a fresh window.
class LargeFileWindowTest : public QObject, MainWindowSession {
    Q_OBJECT

    QTemporaryDir shm{QStringLiteral("/dev/shm/tarvo-test-XXXXXX")};

    QString largestFile() { return largestSparseFile(shm.filePath(QStringLiteral("largest.img"))); }
    // Turns the 1-based PageStart back into a zero-based page, so PageStart 161 gives page 1.
    engine::ByteNumber pageShown() const { return (state->PageStart - 1) / 160; }
    void goTo(const QString& entry) {
        // Clears the entry first so the typed text replaces what a previous jump echoed into it.
        window->txtGoTo->clear();
        QTest::keyClicks(window->txtGoTo, entry);
        QTest::mouseClick(window->cmdGoTo, Qt::LeftButton);
    }
    void pageKey(Qt::Key key) {
        // Press and release are sent separately to the view, as a real key stroke would arrive.
        QTest::keyPress(window->txtHex, key);
        QTest::keyRelease(window->txtHex, key);
    }

  private slots:
    void init() {
        // The big file lives under /dev/shm; without that directory the test cannot run.
        if (!shm.isValid())
            QSKIP("no /dev/shm");
        QVERIFY(startSession());
    }
    void cleanup() { endSession(); }

    void everyStepIsOnePageAboveIntMaxPages() {
        open(largestFile());
        if (state->fileSession.FileSize != kLargest)
            QSKIP("this file system holds no file of 2^63 - 1 bytes");
        QScrollBar* bar = window->VScroll1;
        QCOMPARE(window->lblSize->text(), QStringLiteral(" 9223372036854775807"));
        // The page count is far above INT_MAX, so the bar's range is capped there and its
        // positions are scaled to pages.
        QCOMPARE(bar->maximum(), INT_MAX);

        goTo(QStringLiteral("BOT"));
        QCOMPARE(window->txtGoTo->text(), QStringLiteral(" 9223372036854775807"));
        QCOMPARE(state->PageStart, kLastPageStart);
        // At the last page the bar sits exactly at its maximum and is not rounded below it.
        QCOMPARE(bar->value(), INT_MAX);
        QCOMPARE(window->lblRange->text(),
                 QStringLiteral("9223372036854775681-9223372036854775807"));

        // Each way of stepping, from the last page up and back.
        const auto step = [&](const char* how, engine::ByteNumber expected, const auto& act) {
            act();
            // Polls rather than compares once, because some inputs change the page only after
            // further events are processed.
            QTRY_COMPARE(pageShown(), expected);
            // The first line starts with "From" and the page's first byte number, padded to 19
            // digits.
            QVERIFY2(window->txtHex->viewText().startsWith(QStringLiteral("From %1").arg(
                         expected * 160 + 1, 19, 10, QLatin1Char('0'))),
                     how);
        };
        // Each step alternates direction, so every one starts next to the end of the file and
        // moves exactly one page.
        step("UP", kLastPage - 1, [&] { QTest::mouseClick(window->cmdUp, Qt::LeftButton); });
        step("DOWN", kLastPage, [&] { QTest::mouseClick(window->cmdDown, Qt::LeftButton); });
        step("arrow up", kLastPage - 1, [&] {
            QTest::mouseClick(bar, Qt::LeftButton, {}, centreOf(bar, QStyle::SC_ScrollBarSubLine));
        });
        step("arrow down", kLastPage, [&] {
            QTest::mouseClick(bar, Qt::LeftButton, {}, centreOf(bar, QStyle::SC_ScrollBarAddLine));
        });
        step("trough", kLastPage - 1, [&] {
            QTest::mouseClick(bar, Qt::LeftButton, {}, centreOf(bar, QStyle::SC_ScrollBarSubPage));
        });
        step("Page Down", kLastPage, [&] { pageKey(Qt::Key_PageDown); });
        step("Page Up", kLastPage - 1, [&] { pageKey(Qt::Key_PageUp); });
        step("key down on the bar", kLastPage, [&] { QTest::keyClick(bar, Qt::Key_Down); });
        step("wheel on the bar", kLastPage - 1, [&] { turnWheel(bar, 1); });
        step("wheel on the view", kLastPage - 2, [&] { turnWheel(window->txtHex->viewport(), 1); });
        step("wheel down on the view", kLastPage - 1,
             [&] { turnWheel(window->txtHex->viewport(), -1); });
        // No step reached an end or was refused, so none beeped.
        QCOMPARE(fakes->prompts.beeps, 0);
    }

    void aDragReachesTheEnds() {
        open(largestFile());
        if (state->fileSession.FileSize != kLargest)
            QSKIP("this file system holds no file of 2^63 - 1 bytes");
        QScrollBar* bar = window->VScroll1;
        // Byte 161 is the first byte of page 1.
        goTo(QStringLiteral("161")); // page 1 shares position 0 with page 0
        QCOMPARE(pageShown(), 1);
        QCOMPARE(bar->value(), 0);
        const auto drag = [&](int toY) {
            const QPoint thumb = centreOf(bar, QStyle::SC_ScrollBarSlider);
            QTest::mousePress(bar, Qt::LeftButton, {}, thumb);
            // A midway move makes the bar see motion before the final point, as a real drag does.
            QTest::mouseMove(bar, QPoint(thumb.x(), (thumb.y() + toY) / 2));
            QTest::mouseMove(bar, QPoint(thumb.x(), toY));
            QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(thumb.x(), toY));
        };
        // Dragging past the bottom clamps the thumb at INT_MAX, which must show the very last
        // page.
        drag(bar->height() + 50);
        QCOMPARE(bar->value(), INT_MAX);
        QCOMPARE(pageShown(), kLastPage);
        // Page 1 also has value 0, yet a drag to the top must show page 0.
        drag(-50);
        QCOMPARE(bar->value(), 0);
        QCOMPARE(pageShown(), 0);
        drag(bar->height() / 2);
        // Loose bounds, since the thumb's length and the scaling make the exact page for the
        // middle uncertain.
        QVERIFY(pageShown() > kLastPage / 4 && pageShown() < kLastPage / 4 * 3);
    }

    void thePointerAndTheDetailsAtTheEnd() {
        open(largestFile());
        if (state->fileSession.FileSize != kLargest)
            QSKIP("this file system holds no file of 2^63 - 1 bytes");
        goTo(QStringLiteral("bot"));
        // The last byte's character: fourth row, its 31st place.
        view::ByteView* view = window->txtHex;
        const auto layout = view::PageLayout::forFileSize(kLargest);
        // The last byte's zero-based place on its page: 9223372036854775807 − 9223372036854775681
        // = 126.
        const int place = static_cast<int>(kLargest - kLastPageStart);
        QTextCursor cursor(view->document());
        // The place's offset in the view text is converted to a document position before asking
        // for its rectangle.
        cursor.setPosition(view::toDocumentOffset(view->viewText(), layout.charOffset(place)));
        const QRect caret = view->cursorRect(cursor);
        // cursorRect marks the left edge of the character, so half a character width is added to
        // land on its middle.
        const QPoint centre(caret.left() + state->CharWidth / 2, caret.center().y());
        QTest::mouseMove(view->viewport(), centre);
        QTRY_COMPARE(window->lblByte->text(), QStringLiteral("9223372036854775807"));
        QCOMPARE(QString(view->viewText()[layout.charOffset(place)]), QStringLiteral("!"));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
        // The click selects the byte and the double-click opens the details for it.
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
        details::frmExam* details = window->detailsWindow();
        QVERIFY(details);
        QCOMPARE(details->Grid1->cols(), 8); // the group's seven bytes
        // The last group is short and runs from byte 9223372036854775801 to 9223372036854775807.
        QCOMPARE(details->Grid1->textAt(0, 1), QStringLiteral("9223372036854775801"));
        QCOMPARE(details->Grid1->textAt(0, 7), QStringLiteral("9223372036854775807"));
        QCOMPARE(details->shownBytes(), QByteArray("\0\0\0END!", 7));
    }

    // The headings never run into the bytes, and a file of ten digits or
    // fewer gets the window as designed, also after a wider one.
    void theWindowWidensOnlyPastTenDigits() {
        // The window's size is taken before any file is opened, as a baseline.
        const QSize designed = window->size();
        const QRect designedView = window->txtHex->geometry();
        open(largestFile());
        if (state->fileSession.FileSize != kLargest)
            QSKIP("this file system holds no file of 2^63 - 1 bytes");
        QVERIFY(window->width() > designed.width());
        const QFontMetrics fm(window->txtHex->font());
        const QString line = window->txtHex->document()->firstBlock().text();
        // The widened window must fit a whole row, heading included.
        QVERIFY(fm.horizontalAdvance(line) < window->txtHex->viewport()->width());
        for (QLabel* label : {window->lblSize, window->lblRange})
            QVERIFY(label->font().pointSizeF() >= 7);
        QVERIFY(
            QFontMetrics(window->lblRange->font()).horizontalAdvance(window->lblRange->text()) <=
            window->lblRange->contentsRect().width());

        // 9'999'999'999 is the largest size with ten-digit byte numbers, so the window must return
        // to its designed size.
        open(dir->sparseFile(QStringLiteral("ten"), 9'999'999'999, 9'999'999'998, "Z"));
        QCOMPARE(window->size(), designed);
        QCOMPARE(window->txtHex->geometry(), designedView);
        QVERIFY(window->txtHex->viewText().startsWith(QStringLiteral("From 0000000001 ")));
    }
};

// Creates the application object and runs every private slot in turn.
QTEST_MAIN(LargeFileWindowTest)
#include "largefile_window_test.moc"
