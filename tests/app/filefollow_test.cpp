// The main window following its file while the file changes on disk: each
// change made while the window shows the file, checked through what the
// user sees.
#include "app/frmmain.h"
#include "details/frmexam.h"
#include "tests/mainwindow_session.h"
#include "view/byteview.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <functional>

namespace {

// Upper bound, in milliseconds, for each QTRY wait on the window to catch up with a change on
// disk. The window hears of most changes through the system's notice and not through a call the
// test makes, so the checks poll until this time runs out.
constexpr int kWaitMs = 5000;

// Overwrites bytes in place. ReadWrite keeps the rest of the file and its size, unlike WriteOnly,
// which would truncate it. A failed QVERIFY here returns from this helper only: the failure is
// recorded, and the caller runs on.
void writeAt(const QString& path, qint64 at, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(at));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Grows the file. Append mode writes past the current end whatever the position.
void append(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::Append));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Sets a known modification time after a write, so that the date label has a fixed text to compare
// against. The file is opened first because setFileTime works on an open device.
void stampAt(const QString& path, const QDateTime& when) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
}

// Half-open range [from, to). For example, places(40, 160) gives 40 to 159, which is 120 entries.
QList<int> places(int from, int to) {
    QList<int> list;
    for (int i = from; i < to; ++i)
        list.append(i);
    return list;
}

} // namespace

// Each test gets a fresh session from init. The window, dir, fakes and state used below come from
// MainWindowSession.
class FileFollowTest : public QObject, MainWindowSession {
    Q_OBJECT

    QString path_;

    // A 1000-byte file shown at its last page (961-1000), with the user
    // typing in the go-to entry.
    void showLastPage() {
        // With 160-byte pages, 1000 bytes make pages 0 to 6, and the last page starts at 6 * 160 +
        // 1 = 961.
        path_ = dir->file(QStringLiteral("log.bin"), countingBytes(1000));
        open(path_);
        window->txtGoTo->setText(QStringLiteral("BOT"));
        window->cmdGoTo_Click();
        QCOMPARE(window->lblRange->text(), QStringLiteral("961-1000"));
        // The go-to entry gets focus and typed text only after the jump, so the later checks can
        // prove that a change on disk neither moved the focus nor cleared the text.
        window->activateWindow();
        window->txtGoTo->setFocus();
        window->txtGoTo->clear();
        QTest::keyClicks(window->txtGoTo, QStringLiteral("12"));
    }

  private slots:
    // A session that fails to start fails the test before its body runs.
    void init() { QVERIFY(startSession()); }
    void cleanup() { endSession(); }

    // Each row holds a change made to the file and what the labels, the marked places and the
    // scroll bar's maximum must read afterwards. An empty stamp skips the date check.
    void eachChangeIsShown_data() {
        QTest::addColumn<std::function<void(const QString&)>>("change");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("firstRow");
        QTest::addColumn<QList<int>>("marked");
        QTest::addColumn<int>("lastPosition");

        const QDateTime when(QDate(2001, 2, 3), QTime(4, 5));
        // The page's new bytes are marked; the page stays.
        QTest::newRow("append") << std::function<void(const QString&)>([when](const QString& p) {
            // 1000 + 300 = 1300 bytes. The page stays at 961 and now reaches 1120. Bytes 1001 to
            // 1120 sit at places 40 to 159 of the page. 1300 bytes make 9 pages, so the scroll
            // maximum is 8.
            append(p, QByteArray(300, 'n'));
            stampAt(p, when);
        }) << " 1300"
                                << "02/03/01 04:05"
                                << "961-1120"
                                << "From 0000000961" << places(40, 160) << 8;
        // The page shown is past the new end: the last page shows, and says why.
        QTest::newRow("truncate to half")
            << std::function<void(const QString&)>([](const QString& p) { QFile::resize(p, 500); })
            << " 500" << QString() << "shrank 481-500"
            << "From 0000000481" << QList<int>() << 3;
        // With no bytes there is no row, so the empty firstRow matches any text. The last and only
        // scroll position is 0.
        QTest::newRow("truncate to 0")
            << std::function<void(const QString&)>([](const QString& p) { QFile::resize(p, 0); })
            << " 0" << QString() << "shrank 1-0" << QString() << QList<int>() << 0;
        // Offset 970 is byte 971, so the bytes 971 to 973 are places 10 to 12 of the page at 961.
        // The size is unchanged and the maximum stays 6.
        QTest::newRow("overwrite in place")
            << std::function<void(const QString&)>(
                   [](const QString& p) { writeAt(p, 970, QByteArrayLiteral("XYZ")); })
            << " 1000" << QString() << "961-1000"
            << "From 0000000961" << QList<int>{10, 11, 12} << 6;
        // A new 2000-byte file takes the name. Every place on the page is marked, because the
        // whole page is new content. 2000 bytes make 13 pages, so the maximum is 12.
        QTest::newRow("rename over") << std::function<void(const QString&)>([](const QString& p) {
            const QString other = p + QStringLiteral(".new");
            QFile f(other);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(2000, 'A'));
            f.close();
            // POSIX rename moves the name to the new file in one step, so the name is never
            // missing in between.
            QVERIFY(::rename(QFile::encodeName(other).constData(),
                             QFile::encodeName(p).constData()) == 0);
        }) << " 2000" << QString() << "961-1120"
                                     << "From 0000000961" << places(0, 160) << 12;
        // 700 bytes make 5 pages, and the last one starts at 4 * 160 + 1 = 641. Page 961 is past
        // the new end, so the range is prefixed with "shrank".
        QTest::newRow("delete and recreate")
            << std::function<void(const QString&)>([](const QString& p) {
                   QVERIFY(QFile::remove(p));
                   QFile f(p);
                   QVERIFY(f.open(QIODevice::WriteOnly));
                   f.write(QByteArray(700, 'B'));
               })
            << " 700" << QString() << "shrank 641-700"
            << "From 0000000641" << QList<int>() << 4;
    }

    // The render count is taken after setup, so the later check proves that the change itself
    // caused a fresh render.
    void eachChangeIsShown() {
        QFETCH(std::function<void(const QString&)>, change);
        QFETCH(QString, size);
        QFETCH(QString, stamp);
        QFETCH(QString, range);
        QFETCH(QString, firstRow);
        QFETCH(QList<int>, marked);
        QFETCH(int, lastPosition);
        showLastPage();
        const int rendersBefore = window->txtHex->renderCount();

        change(path_);
        // The system's notice alone brings it on screen.
        QTRY_COMPARE_WITH_TIMEOUT(window->lblSize->text(), size, kWaitMs);
        // Each QTRY waits on its own, because the labels need not update in the same event.
        QTRY_COMPARE_WITH_TIMEOUT(window->lblRange->text(), range, kWaitMs);
        if (!stamp.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(window->lblDateTime->text(), stamp, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(window->txtHex->markedPlaces(), marked, kWaitMs);
        QVERIFY(window->txtHex->renderCount() > rendersBefore);
        QVERIFY(window->txtHex->viewText().startsWith(firstRow));
        // A plain compare is enough here: the earlier waits have already seen the window settle.
        QCOMPARE(window->VScroll1->maximum(), lastPosition);
        // Every change in the table keeps the file's name, so the file label still shows the same
        // path.
        QCOMPARE(window->lblFile->text(), path_);
        // Nothing asked for the user's attention; the typing goes on where it was.
        QVERIFY(fakes->prompts.shown.empty());
        QCOMPARE(QApplication::focusWidget(), window->txtGoTo);
        QCOMPARE(window->txtGoTo->text(), QStringLiteral("12"));
        QVERIFY(window->cmdFind->isEnabled());
    }

    // Deleting the file keeps the last page's text and the old size, and it disables every control
    // that would read the file.
    void aDeletedFileStaysOnScreenAndIsNotRead() {
        showLastPage();
        // The page text is captured before the delete, to show later that nothing was redrawn from
        // the missing file.
        const QString text = window->txtHex->viewText();
        QVERIFY(QFile::remove(path_));
        QTRY_COMPARE_WITH_TIMEOUT(window->lblDateTime->text(), QStringLiteral("deleted"), kWaitMs);
        QCOMPARE(window->lblRange->text(), QStringLiteral("file deleted"));
        QCOMPARE(window->lblSize->text(), QStringLiteral(" 1000"));
        QCOMPARE(window->txtHex->viewText(), text);
        // The object name is the failure message, so a failure says which control is still
        // enabled.
        for (QWidget* w :
             {static_cast<QWidget*>(window->cmdDown), static_cast<QWidget*>(window->cmdUp),
              static_cast<QWidget*>(window->cmdGoTo), static_cast<QWidget*>(window->VScroll1),
              static_cast<QWidget*>(window->cmdFind), static_cast<QWidget*>(window->cmdFNext)})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QCOMPARE(QApplication::focusWidget(), window->txtGoTo);
        // Page keys and the go-to entry only beep; no read is tried, so no read fails.
        QTest::keyClick(window->txtGoTo, Qt::Key_PageUp);
        QTest::qWait(100);
        QTest::keyClick(window->txtGoTo, Qt::Key_Return);
        // One beep for PageUp and one for Return. The check is ">=" and not an exact count.
        QVERIFY(fakes->prompts.beeps >= 2);
        QVERIFY(fakes->prompts.shown.empty());
        QCOMPARE(window->txtHex->viewText(), text);

        // A file made under the name again is shown.
        dir->file(QStringLiteral("log.bin"), QByteArray(100, 'C'));
        QTRY_COMPARE_WITH_TIMEOUT(window->lblSize->text(), QStringLiteral(" 100"), kWaitMs);
        // The page that was shown, starting at 961, is past the 100-byte end, so the single page
        // 1-100 shows with "shrank".
        QCOMPARE(window->lblRange->text(), QStringLiteral("shrank 1-100"));
        QVERIFY(window->lblDateTime->text() != QStringLiteral("deleted"));
        QVERIFY(window->cmdFind->isEnabled());
        // The new file is watched in its turn: a write to it is followed too.
        append(path_, QByteArray(100, 'D'));
        QTRY_COMPARE_WITH_TIMEOUT(window->lblSize->text(), QStringLiteral(" 200"), kWaitMs);
    }

    // Paging down must see bytes that were appended before the system's notice has arrived.
    void downFromTheOldLastPageReachesTheNewBytes() {
        showLastPage();
        append(path_, QByteArray(200, 'n'));
        // At once, before the system's notice: the click looks at the file first.
        window->cmdDown_Click();
        // The next page after 961 starts at 961 + 160 = 1121 and is cut off at the new end, 1200.
        QCOMPARE(window->lblRange->text(), QStringLiteral("1121-1200"));
        QCOMPARE(window->lblSize->text(), QStringLiteral(" 1200"));
        QVERIFY(window->txtHex->viewText().startsWith(QStringLiteral("From 0000001121")));
        // The page exists at the file's new size, so the click does not beep.
        QCOMPARE(fakes->prompts.beeps, 0);
        // BOT and MID take the new size.
        window->txtGoTo->setText(QStringLiteral("MID"));
        window->cmdGoTo_Click();
        // MID writes the middle byte into the entry: 1200 / 2 = 600, using the 1200 size the click
        // just read.
        QCOMPARE(window->txtGoTo->text(), QStringLiteral("600"));
    }

    void followingTheEndLastsUntilTheUserPagesAway() {
        path_ = dir->file(QStringLiteral("tail.bin"), countingBytes(1000));
        open(path_);
        window->activateWindow();
        window->txtHex->setFocus();
        // Ctrl+T reaches actFollow because the action sits on txtHex. Turning it on moves the view
        // to the last page.
        QTest::keyClick(window->txtHex, Qt::Key_T, Qt::ControlModifier);
        QVERIFY(window->actFollow->isChecked());
        QCOMPARE(window->lblRange->text(), QStringLiteral("961-1000"));
        append(path_, QByteArray(500, 'n'));
        // 1500 bytes: the last page starts at 9 * 160 + 1 = 1441.
        QTRY_COMPARE_WITH_TIMEOUT(window->lblRange->text(), QStringLiteral("1441-1500"), kWaitMs);
        QVERIFY(window->actFollow->isChecked());
        QVERIFY(window->txtHex->actions().contains(window->actFollow));

        // Paging up from 1441 shows 1281-1440 and turns following off.
        window->cmdUp_Click();
        QVERIFY(!window->actFollow->isChecked());
        append(path_, QByteArray(500, 'n'));
        QTRY_COMPARE_WITH_TIMEOUT(window->lblSize->text(), QStringLiteral(" 2000"), kWaitMs);
        // With following off, growth to 2000 bytes updates the size but leaves the page at
        // 1281-1440.
        QCOMPARE(window->lblRange->text(), QStringLiteral("1281-1440"));
    }

    void anOpenDetailsWindowKeepsItsNumbersUntilTheNextDoubleClick() {
        showLastPage();
        window->txtHex->setFocus();
        window->txtHex->setViewSelection(16, 1); // byte 961, 0xC0
        // The details request is armed before Enter, as detailsOf does in the details tests, so
        // that the key opens the window.
        state->DetailsArmed = true;
        window->txtHex_KeyEnter();
        QPointer<details::frmExam> details = window->detailsWindow();
        QVERIFY(details);
        QCOMPARE(static_cast<unsigned char>(details->shownBytes().at(0)), 0xC0);
        // Offset 960 is byte 961, which is place 0 of the page.
        writeAt(path_, 960, QByteArrayLiteral("\x07"));
        QTRY_COMPARE_WITH_TIMEOUT(window->txtHex->markedPlaces(), QList<int>{0}, kWaitMs);
        // The window keeps what it showed until it is asked again.
        QCOMPARE(static_cast<unsigned char>(details->shownBytes().at(0)), 0xC0);
        window->txtHex->setViewSelection(16, 1);
        window->txtHex_KeyEnter();
        // The second Enter refills the open window rather than making another one.
        QCOMPARE(window->detailsWindow(), details.data());
        QCOMPARE(static_cast<unsigned char>(details->shownBytes().at(0)), 0x07);
    }
};

QTEST_MAIN(FileFollowTest)
#include "filefollow_test.moc"
