// The places of a file through the main window, with real input: byte
// numbers or offsets in every place they show, the way back and forward
// through jumps, and marked bytes that outlive a restart.
#include "app/frmmain.h"
#include "details/frmexam.h"
#include "search/frmfind.h"
#include "settings/frmopt.h"
#include "settings/settingsstore.h"
#include "tests/fakes.h"
#include "tests/mainwindow_session.h"
#include "view/byteview.h"
#include "view/pagelayout.h"
#include "view/positions.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>

class PlacesWindowTest : public QObject, MainWindowSession {
    Q_OBJECT

    QTemporaryDir shm{QStringLiteral("/dev/shm/tarvo-test-XXXXXX")};

    void activate() {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    // Typed into the go-to entry and entered.
    void goTo(const QString& entry) {
        window->txtGoTo->setFocus();
        window->txtGoTo->selectAll();
        QTest::keyClicks(window->txtGoTo, entry);
        QTest::keyClick(window->txtGoTo, Qt::Key_Return);
    }
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused && focused->window() == window.get());
        QTest::keyClick(focused, static_cast<Qt::Key>(k), modifiers);
    }
    [[nodiscard]] engine::ByteNumber caret() const {
        return window->txtHex->caretByte().value_or(0);
    }
    [[nodiscard]] view::PageLayout layout() const {
        return view::PageLayout::forStyle(state->byteNumberStyle());
    }
    // The centre of the character of byte n, which is on the page shown.
    QPoint centreOfByte(engine::ByteNumber n) {
        view::ByteView* view = window->txtHex;
        QTextCursor cursor(view->document());
        cursor.setPosition(view::toDocumentOffset(
            view->viewText(), layout().charOffset(static_cast<int>(n - state->PageStart))));
        const QRect cell = view->cursorRect(cursor);
        return {cell.left() + state->CharWidth / 2, cell.center().y()};
    }
    // The row heading of the page shown's first row ("From" line), as drawn.
    QString firstHeading() const {
        return window->txtHex->document()->firstBlock().text().mid(5, layout().headingDigits());
    }
    // Options, the number style clicked, SAVE and EXIT.
    void chooseStyle(core::NumberStyle style) {
        QTimer::singleShot(0, this, [this, style] {
            auto* dialog = qobject_cast<settings::frmOpt*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QRadioButton* option = style == core::NumberStyle::HexOffsets ? dialog->optHexOffsets
                                                                          : dialog->optByteNumbers;
            QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
            QTest::mouseClick(dialog->cmdSave, Qt::LeftButton);
            QTest::mouseClick(dialog->cmdExit, Qt::LeftButton);
        });
        QTest::mouseClick(window->cmdOpt, Qt::LeftButton);
        QCOMPARE(state->numberStyle, style);
    }
    // FI&ND for this text, down from the top, with the dialog typed into.
    void find(const QString& text) {
        QTimer::singleShot(0, this, [text] {
            auto* d = qobject_cast<search::frmFind*>(QApplication::activeModalWidget());
            QVERIFY(d);
            d->optAscii->setChecked(true);
            d->findChild<QRadioButton*>(QStringLiteral("optTopDn"))->setChecked(true);
            d->cbxString->setEditText(text);
            d->cmdOK->click();
        });
        window->cmdFind->click();
    }
    void sendButton(Qt::MouseButton button) {
        QWidget* vp = window->txtHex->viewport();
        const QPointF at(10, 10);
        QMouseEvent press(QEvent::MouseButtonPress, at, vp->mapToGlobal(at), button, button,
                          Qt::NoModifier);
        QApplication::sendEvent(vp, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, vp->mapToGlobal(at), button,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &release);
    }

    QTemporaryDir config_;

  private slots:
    // The tests write and remove the settings file: never the user's own,
    // also when the test is run by hand.
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME")) {
            QVERIFY(config_.isValid());
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
        }
    }
    void init() { QVERIFY(startSession()); }
    void cleanup() {
        endSession();
        // The next test starts from a store without this one's options and marks.
        QFile::remove(settings::settingsFileName());
    }

    // With offsets chosen, every place that names a byte names its offset,
    // at the width of the file's largest one; the go-to takes either form.
    void offsetsInHeadingsLabelsGoToAndDetails_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("echo");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("groupHeading");
        QTest::newRow("1000 bytes, offset typed")
            << qint64(1000) << "0x1ff" << qint64(512) << "0x1FF"
            << "     0x1E0"
            << "0x1E0-0x27F"
            << "0x1F8";
        QTest::newRow("ten digits, byte number typed")
            << qint64(9'999'999'999) << "5000000000" << qint64(5'000'000'000) << "0x12A05F1FF"
            << "0x12A05F160"
            << "0x12A05F160-0x12A05F1FF"
            << "0x12A05F1F8";
        QTest::newRow("nineteen digits, offset typed")
            << qint64(engine::kMaxByteNumber) << "0x7FFFFFFFFFFFFFFE"
            << qint64(engine::kMaxByteNumber) << "0x7FFFFFFFFFFFFFFE"
            << "0x7FFFFFFFFFFFFF80"
            << "0x7FFFFFFFFFFFFF80-0x7FFFFFFFFFFFFFFE"
            << "0x7FFFFFFFFFFFFFF8";
    }
    void offsetsInHeadingsLabelsGoToAndDetails() {
        QFETCH(qint64, size);
        QFETCH(QString, entry);
        QFETCH(qint64, n);
        QFETCH(QString, echo);
        QFETCH(QString, heading);
        QFETCH(QString, range);
        QFETCH(QString, groupHeading);
        if (size > 10'000'000'000 && !shm.isValid())
            QSKIP("no /dev/shm");
        activate();
        chooseStyle(core::NumberStyle::HexOffsets);
        const QString path = size > 10'000'000'000 ? shm.filePath(QStringLiteral("largest.img"))
                                                   : dir->path(QStringLiteral("file.bin"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (!f.resize(size))
            QSKIP("this file system holds no file of this size");
        f.close();
        open(path);
        QCOMPARE(state->fileSession.FileSize, size);
        // The first page: its offsets from 0.
        QVERIFY(firstHeading().trimmed().startsWith(QStringLiteral("0x0")));
        QVERIFY(window->lblRange->text().startsWith(QStringLiteral("0x0")));

        goTo(entry);
        QCOMPARE(window->txtGoTo->text(), echo);
        QCOMPARE(firstHeading(), heading);
        QCOMPARE(window->lblRange->text(), range);
        QCOMPARE(window->txtHex->viewSelectionStart(), view::groupSelectionStart(n, layout()));
        // The headings never run into the bytes.
        const QString line = window->txtHex->document()->firstBlock().text();
        QCOMPARE(line.mid(5 + layout().headingDigits(), 1), QStringLiteral(" "));
        QVERIFY(QFontMetrics(window->txtHex->font()).horizontalAdvance(line) <
                window->txtHex->viewport()->width());

        // The pointer over the byte, and its details.
        const QPoint at = centreOfByte(n);
        QTest::mouseMove(window->txtHex->viewport(), at);
        QTRY_COMPARE(window->lblByte->text(), echo);
        QVERIFY(window->lblByte->toolTip().contains(QStringLiteral("Offsets from 0 (hex)")));
        QTest::mouseClick(window->txtHex->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(window->txtHex->viewport(), Qt::LeftButton, {}, at);
        details::frmExam* details = window->detailsWindow();
        QVERIFY(details);
        QCOMPARE(details->Grid1->textAt(0, 1), groupHeading);
        QCOMPARE(details->shownByte(), n);

        // The same byte by its number goes to the same place, echoed as its offset.
        goTo(QString::number(n));
        QCOMPARE(window->txtGoTo->text(), echo);
        QCOMPARE(firstHeading(), heading);
    }

    // The option changes the page shown at once, keeps the byte at the
    // caret, is stored, and comes back at the next start; byte numbers
    // are as they always were.
    void theOptionIsShownAtOnceAndKept() {
        activate();
        const QString path = dir->file(QStringLiteral("k.bin"), countingBytes(1000));
        open(path);
        goTo(QStringLiteral("0x1FF")); // an offset in byte number mode
        QCOMPARE(window->txtGoTo->text(), QStringLiteral("512"));
        QCOMPARE(firstHeading(), QStringLiteral("0000000481"));
        QCOMPARE(window->lblRange->text(), QStringLiteral("481-640"));
        QVERIFY(
            window->lblByte->toolTip().contains(QStringLiteral("Byte numbers from 1 (decimal)")));
        const QSize designed = window->size();

        chooseStyle(core::NumberStyle::HexOffsets);
        QCOMPARE(firstHeading(), QStringLiteral("     0x1E0"));
        QCOMPARE(window->lblRange->text(), QStringLiteral("0x1E0-0x27F"));
        QCOMPARE(caret(), 505);
        QCOMPARE(window->size(), designed);
        // The tooltip over a row heading says what it shows; over a byte, none.
        QWidget* vp = window->txtHex->viewport();
        QTest::mouseMove(vp, centreOfByte(481) - QPoint(4 * state->CharWidth, 0));
        QHelpEvent overHeading(QEvent::ToolTip, centreOfByte(481) - QPoint(4 * state->CharWidth, 0),
                               vp->mapToGlobal(centreOfByte(481)));
        QApplication::sendEvent(vp, &overHeading);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("Offsets from 0 (hex)"));
        QHelpEvent overByte(QEvent::ToolTip, centreOfByte(490), vp->mapToGlobal(centreOfByte(490)));
        QApplication::sendEvent(vp, &overByte);
        QTRY_COMPARE(QToolTip::text(), QString());

        QVERIFY(startSession());
        QCOMPARE(state->numberStyle, core::NumberStyle::HexOffsets);
        activate();
        open(path);
        QCOMPARE(firstHeading(), QStringLiteral("     0x000"));
        QCOMPARE(window->lblRange->text(), QStringLiteral("0x000-0x09F"));
        chooseStyle(core::NumberStyle::ByteNumbers);
        QCOMPARE(firstHeading(), QStringLiteral("0000000001"));
        QCOMPARE(window->lblRange->text(), QStringLiteral("1-160"));
    }

    // Go-to, TOP, a found match and the next mark are jumps; Alt+Left and
    // Alt+Right (and the mouse's buttons) walk through their places.
    void backAndForwardAcrossJumps() {
        activate();
        QByteArray bytes(10'000, '.');
        bytes.replace(7000, 6, "NEEDLE");
        open(dir->file(QStringLiteral("jumps.bin"), bytes));
        goTo(QStringLiteral("9000"));
        QCOMPARE(caret(), 8993); // a go-to selects the group
        window->txtHex->setFocus();
        key(Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(window->bookmarks().toText(), QStringLiteral("8993"));
        goTo(QStringLiteral("TOP"));
        goTo(QStringLiteral("5000"));
        find(QStringLiteral("needle"));
        activate(); // back from the criteria dialog and the progress window
        QCOMPARE(state->searchState.HitPosition, 7001);
        QCOMPARE(caret(), 7001);
        window->txtHex->setFocus();
        key(Qt::Key_F2);
        QCOMPARE(caret(), 8993);

        const std::vector<engine::ByteNumber> back = {7001, 4993, 1, 8993, 1};
        for (const engine::ByteNumber place : back) {
            key(Qt::Key_Left, Qt::AltModifier);
            QCOMPARE(caret(), place);
            QCOMPARE(state->PageStart, (place - 1) / 160 * 160 + 1);
        }
        const int beeps = fakes->prompts.beeps;
        key(Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(fakes->prompts.beeps, beeps + 1);
        for (const engine::ByteNumber place : {8993, 1, 4993, 7001, 8993}) {
            key(Qt::Key_Right, Qt::AltModifier);
            QCOMPARE(caret(), place);
        }
        key(Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(fakes->prompts.beeps, beeps + 2);

        // The mouse's back button, from the go-to entry as from the view.
        window->txtGoTo->setFocus();
        sendButton(Qt::BackButton);
        QCOMPARE(caret(), 7001);
        sendButton(Qt::BackButton);
        QCOMPARE(caret(), 4993);
        sendButton(Qt::ForwardButton);
        QCOMPARE(caret(), 7001);
        // A jump after going back drops the way forward.
        goTo(QStringLiteral("200"));
        key(Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(fakes->prompts.beeps, beeps + 3);
        QCOMPARE(caret(), 193);
        key(Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(caret(), 7001);

        // Another file starts with no way back.
        open(dir->file(QStringLiteral("other.bin"), countingBytes(500)));
        key(Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(fakes->prompts.beeps, beeps + 4);
        QCOMPARE(caret(), 1);
    }

    // Ctrl+B marks the byte at the caret, or under the pointer while the
    // view has no focus; F2 and Shift+F2 go through the marks across pages;
    // the marks come back after a restart, not for a file put in its place.
    void marksAcrossARestartAndAReplacedFile() {
        activate();
        const QString path = dir->file(QStringLiteral("m.bin"), countingBytes(2000));
        open(path);
        goTo(QStringLiteral("300"));
        window->txtHex->setFocus();
        key(Qt::Key_B, Qt::ControlModifier); // the caret: 297
        QCOMPARE(window->txtHex->bookmarkedPlaces(), QList<int>{297 - 161});
        // The byte under the pointer while the entry has the focus.
        goTo(QStringLiteral("1950"));
        QCOMPARE(caret(), 1945);
        QTest::mouseMove(window->txtHex->viewport(), centreOfByte(1950));
        QTRY_COMPARE(window->lblByte->text(), QStringLiteral("1950"));
        window->txtGoTo->setFocus();
        key(Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(window->bookmarks().toText(), QStringLiteral("297 1950"));
        QCOMPARE(window->txtHex->bookmarkedPlaces(), QList<int>{1950 - 1921});
        // Its character and two digits are drawn marked.
        QCOMPARE(window->txtHex->extraSelections().size(), 3);

        goTo(QStringLiteral("TOP"));
        window->txtHex->setFocus();
        key(Qt::Key_F2);
        QCOMPARE(caret(), 297);
        key(Qt::Key_F2);
        QCOMPARE(caret(), 1950);
        QCOMPARE(state->PageStart, 1921);
        const int beeps = fakes->prompts.beeps;
        key(Qt::Key_F2);
        QCOMPARE(fakes->prompts.beeps, beeps + 1);
        key(Qt::Key_F2, Qt::ShiftModifier);
        QCOMPARE(caret(), 297);
        // Ctrl+B on a marked byte unmarks it.
        key(Qt::Key_B, Qt::ControlModifier);
        key(Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(window->bookmarks().toText(), QStringLiteral("297 1950"));

        // A restart: the same file brings its marks back, drawn.
        QVERIFY(startSession());
        activate();
        open(path);
        QCOMPARE(window->bookmarks().toText(), QStringLiteral("297 1950"));
        window->txtHex->setFocus();
        key(Qt::Key_F2);
        QCOMPARE(caret(), 297);
        QCOMPARE(window->txtHex->bookmarkedPlaces(), QList<int>{297 - 161});
        // Another file selected meanwhile has none.
        open(dir->file(QStringLiteral("n.bin"), countingBytes(2000)));
        QVERIFY(window->bookmarks().empty());
        QVERIFY(window->txtHex->bookmarkedPlaces().isEmpty());

        // A file of the same size put in its place gets none.
        const QString other = dir->file(QStringLiteral("new.bin"), countingBytes(2000));
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(other, path));
        QVERIFY(startSession());
        activate();
        open(path);
        QVERIFY(window->bookmarks().empty());
        window->txtHex->setFocus();
        key(Qt::Key_F2);
        QCOMPARE(caret(), 1);
    }

    // The marks of a shown file that grows stay with it as it is now; those
    // a shrinking file no longer reaches go.
    void marksFollowTheShownFile() {
        activate();
        const QString path = dir->file(QStringLiteral("log.bin"), countingBytes(1000));
        open(path);
        goTo(QStringLiteral("900"));
        window->txtHex->setFocus();
        key(Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(window->bookmarks().toText(), QStringLiteral("897"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::Append));
            f.write(countingBytes(500));
        }
        window->fileWatch().checkNow();
        QCOMPARE(state->fileSession.FileSize, 1500);
        const auto grown = settings::identifyFile(path, 1500);
        QVERIFY(grown);
        QTRY_COMPARE_WITH_TIMEOUT(settings::LoadBookmarks(*grown).toText(), QStringLiteral("897"),
                                  10'000);
        QVERIFY(QFile::resize(path, 800));
        window->fileWatch().checkNow();
        QCOMPARE(state->fileSession.FileSize, 800);
        QVERIFY(window->bookmarks().empty());
    }
};

QTEST_MAIN(PlacesWindowTest)
#include "places_window_test.moc"
