// A search run through the main window: FI&ND with the criteria dialog,
// FIND NEX&T, the end-of-data and count messages, cancel, the progress window
// and the buttons' states.
#include "app/frmmain.h"
#include "engine/byte_source.h"
#include "platform/twips.h"
#include "search/frmfind.h"
#include "search/progresswindow.h"
#include "tests/fakes.h"
#include "tests/fixtures.h"
#include "tests/mainwindow_session.h"
#include "view/byteview.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

struct Criteria {
    QString text;
    bool hex = false;
    const char* direction = "optTopDn";
    bool matchCase = false;
    bool count = false;
    const char* encoding = "Windows-1252";
};

// What the progress window showed while the run went on.
struct Seen {
    QString title;
    QString argument;
    QPoint pos;
    QSize size;
    bool modal = true;
    int runs = 0;
};

} // namespace

class SearchRunTest : public QObject, MainWindowSession {
    Q_OBJECT

    Seen seen;
    bool inRun = false;
    // Runs once each time the progress window is first seen during a run.
    std::function<void()> duringRun;

    // FI&ND, with the criteria typed into the dialog once it is open.
    void find(const Criteria& c) {
        QTimer::singleShot(0, this, [this, c] { fillDialog(c); });
        window->cmdFind->click();
    }

    void fillDialog(const Criteria& c) {
        auto* d = qobject_cast<search::frmFind*>(QApplication::activeModalWidget());
        if (!d) { // not open yet
            QTimer::singleShot(5, this, [this, c] { fillDialog(c); });
            return;
        }
        (c.hex ? d->optHex : d->optAscii)->setChecked(true);
        d->findChild<QRadioButton*>(QLatin1String(c.direction))->setChecked(true);
        d->chkCase->setChecked(c.matchCase);
        d->chkCount->setChecked(c.count);
        d->cbxEncoding->setCurrentIndex(d->cbxEncoding->findText(QLatin1String(c.encoding)));
        d->cbxString->setEditText(c.text);
        d->cmdOK->click();
    }

    void checkIdle(bool findNext) {
        QVERIFY(window->cmdFile->isEnabled());
        QVERIFY(window->cmdOpt->isEnabled());
        QVERIFY(window->cmdFind->isEnabled());
        QCOMPARE(window->cmdFNext->isEnabled(), findNext);
        QVERIFY(!window->cmdCancel->isEnabled());
        QVERIFY(window->progressWindow() == nullptr);
        QVERIFY(window->findChild<search::ProgressWindow*>() == nullptr);
        QVERIFY(!window->searchRunning());
    }

    QStringList messages() const {
        QStringList out;
        for (const auto& p : fakes->prompts.shown)
            out << p.kind + QLatin1Char('|') + p.title + QLatin1Char('|') + p.text;
        return out;
    }

  private slots:
    void init() {
        QVERIFY(startSession());
        seen = {};
        inRun = false;
        duringRun = nullptr;
        // Watches the run from inside its event-loop turns.
        auto* watch = new QTimer(window.get());
        watch->setInterval(0);
        connect(watch, &QTimer::timeout, this, [this] {
            search::ProgressWindow* p = window->progressWindow();
            if (!p || !window->searchRunning()) {
                inRun = false;
                return;
            }
            if (inRun)
                return;
            inRun = true;
            ++seen.runs;
            seen.title = p->windowTitle();
            seen.argument = p->argument();
            seen.pos = p->pos();
            seen.size = p->size();
            seen.modal = p->isModal();
            // The controls the run leaves usable, and those it does not.
            QVERIFY(window->cmdCancel->isEnabled());
            for (auto* b : {window->cmdFile, window->cmdOpt, window->cmdFind, window->cmdFNext})
                QVERIFY(!b->isEnabled());
            if (duringRun)
                duringRun();
        });
        watch->start();
    }
    void cleanup() { endSession(); }

    // A match found is selected whole: its characters from the first byte's
    // to the last one's, or the page's last for a match that runs on past it.
    void aMatchFoundIsSelectedWhole_data() {
        QTest::addColumn<int>("at");
        QTest::addColumn<QByteArray>("match");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<int>("pageStart");
        QTest::addColumn<QByteArray>("selected");
        QTest::newRow("inside a group")
            << 163 << QByteArray("abc") << false << 161 << QByteArray("abc");
        QTest::newRow("across groups")
            << 166 << QByteArray("abcdef") << false << 161 << QByteArray("abcdef");
        QTest::newRow("across rows")
            << 190 << QByteArray("ROWSPAN") << false << 161 << QByteArray("ROWSPAN");
        QTest::newRow("running off the page")
            << 316 << QByteArray("RUNNINGOFF") << false << 161 << QByteArray("RUNNI");
        QTest::newRow("hex bytes across a group")
            << 7 << QByteArray("\xDE\xAD\xBE\xEF") << true << 1 << QByteArray("\xDE\xAD\xBE\xEF");
        QTest::newRow("the file's last byte")
            << 700 << QByteArray("Z") << false << 641 << QByteArray("Z");
    }
    void aMatchFoundIsSelectedWhole() {
        QFETCH(int, at);
        QFETCH(QByteArray, match);
        QFETCH(bool, hex);
        QFETCH(int, pageStart);
        QFETCH(QByteArray, selected);
        QByteArray bytes(700, '.');
        bytes.replace(at - 1, match.size(), match);
        open(dir->file(QStringLiteral("match.bin"), bytes));
        find({hex ? QString::fromLatin1(match.toHex()) : QString::fromLatin1(match), hex});
        QCOMPARE(state->searchState.HitPosition, at);
        QCOMPARE(window->txtGoTo->text(), QString::number(at));
        QCOMPARE(state->PageStart, pageStart);
        QCOMPARE(window->txtHex->selectedBytes(), selected);
        // The selection starts on the match's first character.
        const auto layout = view::PageLayout::forFileSize(bytes.size());
        QCOMPARE(window->txtHex->viewSelectionStart(), layout.charOffset(at - pageStart));
        QCOMPARE(*window->txtHex->caretByte(), at);
    }

    void findThenFindNextToTheEnd() {
        QByteArray bytes(700, '.');
        bytes.replace(99, 6, "needle");  // byte 100
        bytes.replace(499, 6, "NEEDLE"); // byte 500
        open(dir->file(QStringLiteral("two.bin"), bytes));

        find({QStringLiteral("needle")});
        QCOMPARE(messages(), QStringList());
        QCOMPARE(state->searchState.HitPosition, 100);
        QCOMPARE(window->txtGoTo->text(), QStringLiteral("100"));
        QCOMPARE(state->PageStart, 1);
        // The match is selected, across the blank between its two groups.
        QCOMPARE(window->txtHex->selectedBytes(), QByteArray("needle"));
        QCOMPARE(window->txtHex->viewSelectionLength(), 7);
        checkIdle(true);
        QCOMPARE(seen.title, QStringLiteral("Tarvo Search in Progress ..."));
        QCOMPARE(seen.argument, QStringLiteral("Searching for  ... needle"));
        QVERIFY(!seen.modal);

        window->cmdFNext->click();
        QCOMPARE(messages(), QStringList());
        QCOMPARE(window->txtGoTo->text(), QStringLiteral("500"));
        QCOMPARE(state->PageStart, 481);
        checkIdle(true);
        // A screen reader is told where the match is, by a notification that
        // shows without taking the focus.
        auto* announcer = window->findChild<QWidget*>(QStringLiteral("announcer"));
        QVERIFY(announcer);
        QTRY_VERIFY(announcer->isVisible());
        const QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(announcer);
        QCOMPARE(notice->role(), QAccessible::Notification);
        QCOMPARE(notice->text(QAccessible::Name), QStringLiteral("found at byte 500"));

        window->cmdFNext->click();
        QCOMPARE(messages(),
                 QStringList{QStringLiteral("information|TARVO  1.01|Bottom of data reached.")});
        QCOMPARE(window->txtGoTo->text(), QStringLiteral("500"));
        checkIdle(false);
    }

    void hexUpwardAndCount_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<bool>("count");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("goTo");
        QTest::addColumn<QString>("message");
        const QByteArray lines = QByteArray(300, 'x') + "\r\n" + QByteArray(50, 'y') + "\r\n";
        QTest::newRow("hex bottom up")
            << lines << QStringLiteral(" 0d0a") << true << "optBotUp" << false
            << QStringLiteral("Searching for (hex) ... 0D0A") << QStringLiteral("353") << QString();
        QTest::newRow("count overlapping")
            << QByteArray("..AAAA..AAA") << QStringLiteral("AAA") << false << "optTopDn" << true
            << QStringLiteral("Searching for  ... AAA") << QStringLiteral("1")
            << QStringLiteral("Bottom of data reached. Count = 3");
        QTest::newRow("count none")
            << QByteArray("abc") << QStringLiteral("zz") << false << "optTopDn" << true
            << QStringLiteral("Searching for  ... zz") << QStringLiteral("1")
            << QStringLiteral("Bottom of data reached. Count = 0");
        QTest::newRow("not found upward")
            << QByteArray("abc") << QStringLiteral("zz") << false << "optBotUp" << false
            << QStringLiteral("Searching for  ... zz") << QStringLiteral("1")
            << QStringLiteral("Top of data reached.");
    }

    void hexUpwardAndCount() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, hex);
        QFETCH(QString, direction);
        QFETCH(bool, count);
        QFETCH(QString, argument);
        QFETCH(QString, goTo);
        QFETCH(QString, message);
        open(dir->file(QStringLiteral("f.bin"), bytes));
        const QByteArray dirName = direction.toLatin1();
        find({text, hex, dirName.constData(), false, count});
        QCOMPARE(seen.argument, argument);
        QCOMPARE(window->txtGoTo->text(), goTo);
        if (message.isEmpty())
            QCOMPARE(messages(), QStringList());
        else
            QCOMPARE(messages(), QStringList{QStringLiteral("information|TARVO  1.01|") + message});
        checkIdle(message.isEmpty());
    }

    // A text in UTF-8 or UTF-16 runs like any other search: the progress
    // window names the encoding, FIND NEXT goes on, both directions, counts.
    void encodedTextSearches_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<bool>("count");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QStringList>("goTos"); // the match, then each FIND NEXT's
        QTest::addColumn<QString>("message");
        const QString andre = QStringLiteral("Andr\u00E9");
        QByteArray utf8(700, '.');
        utf8.replace(99, 6, "Andr\xC3\xA9");  // byte 100
        utf8.replace(399, 5, "Andr\xE9");     // byte 400, Windows-1252: not a match
        utf8.replace(499, 6, "ANDR\xC3\x89"); // byte 500
        QTest::newRow("UTF-8 down")
            << utf8 << andre << "UTF-8"
            << "optTopDn" << false << QStringLiteral("Searching for  ... \"Andr\u00E9\" (UTF-8)")
            << QStringList{"100", "500"} << QStringLiteral("Bottom of data reached.");
        QTest::newRow("UTF-8 count")
            << utf8 << andre << "UTF-8"
            << "optTopDn" << true << QStringLiteral("Searching for  ... \"Andr\u00E9\" (UTF-8)")
            << QStringList{"1"} << QStringLiteral("Bottom of data reached. Count = 2");
        QTest::newRow("Windows-1252 in the same file")
            << utf8 << andre << "Windows-1252"
            << "optTopDn" << false << QStringLiteral("Searching for  ... Andr\u00E9")
            << QStringList{"400"} << QStringLiteral("Bottom of data reached.");
        // UTF-16 text is found where a character may begin, at odd byte numbers.
        QByteArray utf16(400, '.');
        utf16.replace(10, 8, QByteArray("Z\0o\0\xEB\0!\0", 8));  // byte 11
        utf16.replace(300, 8, QByteArray("\0Z\0O\0\xCB\0!", 8)); // byte 301, big-endian
        utf16.replace(200, 8, QByteArray("z\0O\0\xCB\0!\0", 8)); // byte 201
        utf16.replace(99, 8, QByteArray("Z\0o\0\xEB\0!\0", 8));  // byte 100: not a match
        QTest::newRow("UTF-16LE up")
            << utf16 << QStringLiteral("Zo\u00EB!") << "UTF-16LE"
            << "optBotUp" << false << QStringLiteral("Searching for  ... \"Zo\u00EB!\" (UTF-16LE)")
            << QStringList{"201", "11"} << QStringLiteral("Top of data reached.");
        QTest::newRow("UTF-16BE count up")
            << utf16 << QStringLiteral("zo\u00EB!") << "UTF-16BE"
            << "optBotUp" << true << QStringLiteral("Searching for  ... \"zo\u00EB!\" (UTF-16BE)")
            << QStringList{"1"} << QStringLiteral("Top of data reached. Count = 1");
    }

    void encodedTextSearches() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QString, encoding);
        QFETCH(QString, direction);
        QFETCH(bool, count);
        QFETCH(QString, argument);
        QFETCH(QStringList, goTos);
        QFETCH(QString, message);
        open(dir->file(QStringLiteral("encoded.bin"), bytes));
        const QByteArray dirName = direction.toLatin1(), encodingName = encoding.toLatin1();
        Criteria c{text, false, dirName.constData(), false, count};
        c.encoding = encodingName.constData();
        find(c);
        QCOMPARE(seen.argument, argument);
        for (qsizetype i = 0; i < goTos.size(); ++i) {
            if (i > 0)
                window->cmdFNext->click();
            QCOMPARE(window->txtGoTo->text(), goTos[i]);
        }
        if (!count)
            window->cmdFNext->click();
        QCOMPARE(messages(), QStringList{QStringLiteral("information|TARVO  1.01|") + message});
        checkIdle(false);
    }

    void cancelLeavesNoMessage() {
        open(dir->sparseFile(QStringLiteral("big.bin"), std::int64_t{1} << 30));
        duringRun = [this] {
            // The progress window sits at the screen's top right corner.
            const QScreen* screen = window->progressWindow()->screen();
            const search::ProgressWindow* p = window->progressWindow();
            QCOMPARE(p->frameGeometry().right(), screen->geometry().right());
            QCOMPARE(p->frameGeometry().top(), screen->geometry().top());
            // The pointer over &Cancel is the arrow, for the whole program.
            QMouseEvent move(QEvent::MouseMove, QPointF(5, 5),
                             window->cmdCancel->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(window->cmdCancel, &move);
            QVERIFY(QGuiApplication::overrideCursor());
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
            QTest::mouseClick(window->cmdCancel, Qt::LeftButton);
        };
        find({QStringLiteral("absent")});
        QCOMPARE(seen.runs, 1);
        QCOMPARE(seen.size, platform::twipsSize(6690, 1260));
        QCOMPARE(messages(), QStringList());
        QVERIFY(state->searchState.CancelRequested);
        QVERIFY(!state->searchState.MatchFound);
        QVERIFY(state->searchState.LastPercent < 100);
        QCOMPARE(window->txtGoTo->text(), QStringLiteral("1"));
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        checkIdle(false);
    }

    // A file removed or shrunk after the window last looked at it, as the
    // run opens it: one critical message that names it and says why, as a
    // sentence of its own.
    void unreadableFileIsReported_data() {
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("reason");
        QTest::newRow("removed") << true << QStringLiteral("no such file or directory");
        QTest::newRow("shrunk") << false
                                << QStringLiteral("the file is shorter than when it was selected");
    }

    void unreadableFileIsReported() {
        QFETCH(bool, removed);
        QFETCH(QString, reason);
        const QString path = dir->file(QStringLiteral("gone.bin"), QByteArray(400, 'a'));
        open(path);
        // The file at the name stays as it was; the run's reads meet the change.
        if (removed) {
            state->fileSession.fileSource = std::make_shared<engine::FileByteSource>(
                QFile::encodeName(dir->path(QStringLiteral("no-such.bin"))));
        } else {
            auto source = std::make_shared<engine::MemoryByteSource>(QByteArray(400, 'a'));
            source->truncate(100);
            state->fileSession.fileSource = source;
        }
        find({QStringLiteral("b")});
        QCOMPARE(messages(),
                 QStringList{QStringLiteral("critical|TARVO  1.01|The file \"%1\" could not be "
                                            "searched: %2.")
                                 .arg(path, reason)});
        checkIdle(false);
    }

    // A file changed on disk since its selection is searched as it is now:
    // a needle cut off is not found, one appended is.
    void aChangedFileIsSearchedAsItIsNow() {
        QByteArray bytes(400, 'a');
        bytes[300] = 'b';
        const QString path = dir->file(QStringLiteral("changing.bin"), bytes);
        open(path);
        QVERIFY(QFile::resize(path, 200));
        find({QStringLiteral("b")});
        QCOMPARE(messages(),
                 QStringList{QStringLiteral("information|TARVO  1.01|Bottom of data reached.")});
        QFile f(path);
        QVERIFY(f.open(QIODevice::Append));
        f.write("aab");
        f.close();
        find({QStringLiteral("b")});
        QCOMPARE(messages().size(), 1);
        QVERIFY(state->searchState.MatchFound);
        QCOMPARE(state->searchState.HitPosition, 203);
        QCOMPARE(window->lblSize->text(), QStringLiteral(" 203"));
    }

    void cancelledCriteriaDisableFindNext() {
        QByteArray bytes(300, '.');
        bytes.replace(10, 1, "x");
        open(dir->file(QStringLiteral("x.bin"), bytes));
        find({QStringLiteral("x")});
        QVERIFY(window->cmdFNext->isEnabled());
        QTimer::singleShot(0, this, [] {
            if (auto* d = qobject_cast<search::frmFind*>(QApplication::activeModalWidget()))
                d->cmdExit->click();
        });
        window->cmdFind->click();
        QCOMPARE(seen.runs, 1); // no second run
        QVERIFY(!window->cmdFNext->isEnabled());
        QVERIFY(window->cmdFind->isEnabled());
    }

    // A modal window that comes up during a run (a page that could not be
    // read, a printing problem) is answered first: while it is open the run
    // looks as it did, even once the scan has ended, and the end shows after.
    void modalWindowOpenedDuringARunHoldsItsEnd() {
        open(dir->file(QStringLiteral("small.bin"), QByteArray(700, '.')));
        bool scanEnded = false;
        QStringList heldBack; // what was not as during a run while the modal window was open
        duringRun = [this, &scanEnded, &heldBack] {
            QDialog modal(window.get());
            QTimer::singleShot(0, &modal, [&] {
                const QPointer<search::ProgressWindow> p = window->progressWindow();
                scanEnded = QTest::qWaitFor([p] { return !p || p->pnlProg->value() == 100; }) && p;
                QTest::qWait(50); // the job's end has come by now
                if (!window->searchRunning())
                    heldBack << QStringLiteral("the run ended");
                if (window->progressWindow() == nullptr)
                    heldBack << QStringLiteral("the progress window closed");
                if (window->cmdFind->isEnabled() || !window->cmdCancel->isEnabled())
                    heldBack << QStringLiteral("the buttons changed");
                heldBack << messages();
                modal.accept();
            });
            modal.exec();
        };
        find({QStringLiteral("absent")});
        QVERIFY(scanEnded);
        QCOMPARE(heldBack, QStringList());
        QCOMPARE(messages(),
                 QStringList{QStringLiteral("information|TARVO  1.01|Bottom of data reached.")});
        checkIdle(false);
    }

    // Closing the window during a run cancels the job: the run stops short of
    // the end of the data and shows nothing, and the close asks the program
    // for nothing more (it ends as its last window closes), so later event
    // loops run as ever.
    void closingDuringACountCancelsItsJob() {
        open(dir->sparseFile(QStringLiteral("big.bin"), std::int64_t{1} << 30));
        QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
        duringRun = [this] { window->close(); };
        find({QStringLiteral("absent"), false, "optTopDn", false, true});
        QVERIFY(!window->isVisible());
        QCOMPARE(seen.runs, 1);
        QCOMPARE(messages(), QStringList());
        QVERIFY(state->searchState.CancelRequested);
        QVERIFY(state->searchState.LastPercent < 100);
        QVERIFY(window->progressWindow() == nullptr);
        QVERIFY(!window->searchRunning());
        QCOMPARE(quitting.count(), 0);
        QEventLoop later;
        QTimer::singleShot(0, &later, [&later] { later.exit(7); });
        QCOMPARE(later.exec(), 7);
    }

    // Closing the main window during a run: the run winds down silently.
    void closingTheWindowDuringARun() {
        open(dir->sparseFile(QStringLiteral("big.bin"), std::int64_t{1} << 30));
        duringRun = [this] { window->close(); };
        find({QStringLiteral("absent")});
        QCOMPARE(seen.runs, 1);
        QCOMPARE(messages(), QStringList());
        QVERIFY(window->progressWindow() == nullptr);
        QVERIFY(!window->searchRunning());
    }
};

QTEST_MAIN(SearchRunTest)
#include "searchrun_test.moc"
