// The platform's own dialogs as the user meets them: a message shows its text
// exactly as written, and the file dialog lists a folder without opening any
// file in it.
#include "platform/filechooser.h"
#include "platform/prompts.h"
#include "tests/fixtures.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first eight bytes of every PNG image: a name without an extension says
// nothing, these bytes say "image".
const QByteArray kPngSignature("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

// Runs `inspect` on the modal dialog of type D that the next call opens, once
// it shows; `inspect` must close it.
template <typename D> void whenShown(std::function<void(D*)> inspect) {
    // The zero-delay timer runs the callback inside the event loop of the modal dialog that the
    // next call opens, because that call blocks until the dialog closes. The callback then polls
    // for the dialog for up to 10000 ms.
    QTimer::singleShot(0, [inspect] {
        // Captured by reference in the poll, so the dialog found on the poll's last, successful
        // check is the one handed to inspect.
        D* dialog = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                // Before the dialog appears, activeModalWidget may be null or some other widget.
                // qobject_cast then gives null and the poll tries again.
                dialog = qobject_cast<D*>(QApplication::activeModalWidget());
                // Exposure is waited for as well, so inspect never clicks or types into a window
                // that is not yet on screen.
                return dialog && QTest::qWaitForWindowExposed(dialog);
            },
            10000);
        // If no dialog of type D shows in time, inspect is not run, and the values it would have
        // filled keep their defaults for the checks after the call.
        if (shown)
            inspect(dialog);
    });
}

// Writes `bytes` to the file of that name, given as the bytes it is made of.
bool writeRawName(const QByteArray& path, const QByteArray& bytes) {
    // The name goes to open(2) as raw bytes, with no QString decoding in between. O_TRUNC empties
    // a file that already has this name, and 0600 applies only when the file is created.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    // Only a full write counts: a short or failed write makes written false.
    const bool written =
        ::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())) == bytes.size();
    // The descriptor is closed even after a failed write, and a failed close also makes the result
    // false.
    return ::close(fd) == 0 && written;
}

} // namespace

// Each private slot opens a real dialog through the platform classes, inspects or drives it from a
// whenShown callback, and checks what the call returned once the dialog has closed.
class DialogsTest : public QObject {
    Q_OBJECT
  private slots:
    void theFileDialogKeepsAWholeNameInAFolderThatDoesNotExist() {
        const QString given = QStringLiteral("/nonexistent-tarvo-folder/file.bin");
        // Filled inside the callback while the dialog is open, and compared only after chooseFile
        // has returned.
        QString shown;
        whenShown<QFileDialog>([&](QFileDialog* dialog) {
            // The dialog's name field is found by the object name Qt's widget-based file dialog
            // gives it. On failure, QVERIFY returns from this callback.
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(field);
            shown = field->text();
            // Enter accepts the name as it stands in the field, which ends chooseFile.
            QTest::keyClick(field, Qt::Key_Return);
        });
        platform::QtFileChooser chooser;
        // The preset name is what the field must show when the dialog opens, even though its
        // folder does not exist.
        chooser.setFileName(given);
        const QString chosen =
            chooser.chooseFile(nullptr, QStringLiteral("Select File For TARVO Session"),
                               QStringLiteral("All Files  (*.*) | *.*"));
        // The first comparison covers what the user saw; the next covers what the chooser
        // returned.
        QCOMPARE(shown, given);
        QCOMPARE(chosen, given);
    }
    // Each row pairs a prompt kind with markup. Where the text has %1, it is replaced by the path
    // of a real image file, so loading the image or following the link would show up as an open in
    // that folder.
    void messagesShowTheirTextAsWritten_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text"); // %1: the path of an image file
        // Rendered as rich text, the bold tags would vanish from the label; shown as plain text
        // they stay.
        QTest::newRow("bold in a critical message") << "critical"
                                                    << "The file \"<b>x</b>\".";
        QTest::newRow("an image in a critical message") << "critical"
                                                        << "<img src=%1>x";
        QTest::newRow("an image in a question") << "question"
                                                << "Go on? <img src=%1>";
        // The path appears twice, as a link target and as an image source, and neither may be
        // loaded.
        QTest::newRow("a link in a result") << "information"
                                            << "<a href=\"%1\">Count</a> = 3 <img src=\"%1\">";
    }
    void messagesShowTheirTextAsWritten() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        FixtureDir dir;
        const QString image = dir.file("image.png", kPngSignature);
        // arg is applied only when the text has %1, so the bold row is kept as written. For
        // example, with the image at /t/image.png, "<img src=%1>x" becomes "<img
        // src=/t/image.png>x".
        const QString written = text.contains(QLatin1String("%1")) ? text.arg(image) : text;
        // The watch starts before the message opens, so any open of the image while the box is
        // shown is recorded.
        OpenWatch watch(dir.path(QString()));
        // A watch that cannot start fails the case here instead of letting the final check pass
        // with nothing watched.
        QVERIFY(watch.watching());

        QString shown;
        // These defaults are not what any row expects, so the checks fail if the callback never
        // read the box.
        Qt::TextFormat format = Qt::AutoText;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        whenShown<QMessageBox>([&](QMessageBox* box) {
            // If Qt's message label is not found under this object name, shown stays empty and the
            // text comparison fails.
            const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            if (label) {
                shown = label->text();
                format = label->textFormat();
            }
            icon = box->icon();
            // Processing events before closing lets the label lay out and paint, which is when
            // rich text would fetch an image.
            QApplication::processEvents();        // laid out and painted
            QTest::keyClick(box, Qt::Key_Return); // the default button
        });
        platform::QtPrompts prompts;
        if (kind == QLatin1String("critical")) {
            prompts.critical(nullptr, QStringLiteral("TARVO"), written);
            QCOMPARE(icon, QMessageBox::Critical);
        } else if (kind == QLatin1String("question")) {
            QVERIFY(prompts.question(nullptr, QStringLiteral("TARVO"), written)); // Yes by default
            QCOMPARE(icon, QMessageBox::Question);
        } else {
            prompts.information(nullptr, QStringLiteral("TARVO"), written);
            QCOMPARE(icon, QMessageBox::Information);
        }
        QCOMPARE(shown, written);
        // PlainText is what shows the markup literally; with AutoText, Qt may take text like this
        // for rich text.
        QCOMPARE(format, Qt::PlainText);
        // Nothing the text names was loaded.
        QVERIFY2(watch.opened().isEmpty(), qPrintable(watch.opened().join(QLatin1String(", "))));
    }

    // Three ways to choose the same row, each expected to return the same path.
    void theFileDialogListsAndChoosesANameThatIsNoValidUtf8_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("selected, then Open") << "open";
        QTest::newRow("double-clicked") << "double-click";
        QTest::newRow("Enter on it") << "enter";
    }
    void theFileDialogListsAndChoosesANameThatIsNoValidUtf8() {
        QFETCH(QString, how);
        FixtureDir dir;
        const QString folder = dir.path(QString());
        // The folder's bytes, to which the raw file names below are appended.
        const QByteArray rawFolder = QFile::encodeName(folder);
        // The file, and beside it the name Qt would decode it to.
        QVERIFY(writeRawName(rawFolder + "/bad\xff\xfe.bin", "the named file"));
        // With both names present, a dialog that maps the listed row back through Qt's decoding
        // would return the decoy's path instead of the named file's.
        QVERIFY(writeRawName(rawFolder + "/bad\xef\xbf\xbd\xef\xbf\xbd.bin", "a decoy"));
        dir.file(QStringLiteral("notes.txt"), "some notes\n");
        // The text the added row must show: the name with two U+FFFD in place of its two
        // undecodable bytes.
        const QString shown = QStringLiteral("bad\uFFFD\uFFFD.bin");
        OpenWatch watch(folder);
        QVERIFY(watch.watching());

        QStringList listed;
        QString field;
        whenShown<QFileDialog>([&](QFileDialog* dialog) {
            dialog->setDirectory(folder);
            // The view's model is kept apart from the QFileSystemModel, because the view holds one
            // row that the file system model lacks.
            auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
            auto* files = dialog->findChild<QFileSystemModel*>();
            QAbstractItemModel* model = view->model();
            // Qt's two files are listed, and the third after them.
            (void)QTest::qWaitFor(
                [&] {
                    // The wait ends when the file system model has Qt's two rows and the view has
                    // those plus the added third, or after 10000 ms. Its result is ignored because
                    // the checks below report what was listed.
                    return files->rowCount(files->index(folder)) == 2 &&
                           model->rowCount(view->rootIndex()) == 3;
                },
                10000);
            // Rows are read from the view's model, so the added row is included.
            for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
                listed << model->index(row, 0, view->rootIndex()).data().toString();
            // Row 2 is the added row, which comes after Qt's own two.
            const QModelIndex third = model->index(2, 0, view->rootIndex());
            const QPoint at = view->visualRect(third).center();
            if (how == QLatin1String("double-click")) {
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
            } else {
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
                // After a single click the field holds the selected name, and it is read before
                // Enter or Open accepts it. A double-click accepts at once, so that path never
                // reads the field.
                field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
                if (how == QLatin1String("enter")) {
                    QTest::keyClick(view, Qt::Key_Return);
                } else {
                    auto* buttons = dialog->findChild<QDialogButtonBox*>();
                    QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
                }
            }
            // Closing a dialog the choice left open lets chooseFile return, so the case fails on
            // chosen instead of waiting forever.
            if (dialog->isVisible())
                dialog->reject(); // the choice did not end the dialog
        });
        platform::QtFileChooser chooser;
        const QString chosen =
            chooser.chooseFile(nullptr, QStringLiteral("Select File For TARVO Session"),
                               QStringLiteral("All Files  (*.*) | *.*"));
        // Qt cannot remove the file its folder listing passes over.
        QCOMPARE(::unlink((rawFolder + "/bad\xff\xfe.bin").constData()), 0);
        // Qt's own rows in Qt's order, which it may not have sorted yet; the
        // added one after them.
        QCOMPARE(listed.size(), 3);
        // Only the last row is pinned by position, because the added row always follows Qt's.
        QCOMPARE(listed.last(), shown);
        // Qt's own two rows are compared as a set, because Qt may not have sorted them yet. They
        // are notes.txt and the decoy, which Qt shows with the same text as the added row.
        QCOMPARE(QSet<QString>(listed.begin(), listed.end() - 1),
                 (QSet<QString>{QStringLiteral("notes.txt"), shown}));
        // Only the paths that clicked once and then accepted read the field.
        if (how != QLatin1String("double-click"))
            QCOMPARE(field, shown);
        // The name of the file itself, each byte that is no part of a
        // character as U+DC80..U+DCFF, not the decoy's.
        QCOMPARE(chosen, folder + QStringLiteral("/bad") + QChar(0xDCFF) + QChar(0xDCFE) +
                             QStringLiteral(".bin"));
        // Listing and choosing must open neither of the two bad names nor notes.txt.
        QVERIFY2(watch.opened().isEmpty(), qPrintable(watch.opened().join(QLatin1String(", "))));
    }

    // Devices are listed where a user looks for a disk, and chosen by their
    // names; the user's own folders list no FIFO, device or socket.
    void theFileDialogShowsTheDevicesUnderDevWhenAsked() {
        QString device;
        // QDir::System includes device nodes. stat follows links, so a link in /dev that leads to
        // a block device also counts, under the link's own name.
        for (const QFileInfo& entry : QDir(QStringLiteral("/dev")).entryInfoList(QDir::System)) {
            struct stat st {};
            if (::stat(QFile::encodeName(entry.filePath()).constData(), &st) == 0 &&
                S_ISBLK(st.st_mode)) {
                device = entry.fileName();
                break;
            }
        }
        // Without a block device, neither the listing nor the choice can be checked.
        if (device.isEmpty())
            QSKIP("no block device under /dev");
        FixtureDir dir;
        // A FIFO in the start folder, which the listing must leave out.
        QCOMPARE(::mkfifo(QFile::encodeName(dir.path(QStringLiteral("pipe"))).constData(), 0600),
                 0);
        dir.file(QStringLiteral("notes.txt"), "some notes\n");

        QStringList inStart;
        bool listedUnderDev = false;
        whenShown<QFileDialog>([&](QFileDialog* dialog) {
            dialog->setDirectory(dir.path(QString()));
            auto* model = dialog->findChild<QFileSystemModel*>();
            (void)QTest::qWaitFor(
                [&] { return model->rowCount(model->index(dir.path(QString()))) == 1; }, 10000);
            const QModelIndex start = model->index(dir.path(QString()));
            for (int row = 0; row < model->rowCount(start); ++row)
                inStart << model->fileName(model->index(row, 0, start));
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            field->setFocus();
            // Typing the prefix makes the dialog's completer load /dev into the same model, where
            // the device must then appear.
            QTest::keyClicks(field, QStringLiteral("/dev/"));
            listedUnderDev = QTest::qWaitFor(
                [&] {
                    // Within 5000 ms, the device found above must appear among the model's rows
                    // for /dev.
                    const QModelIndex dev = model->index(QStringLiteral("/dev"));
                    for (int row = 0; row < model->rowCount(dev); ++row)
                        if (model->fileName(model->index(row, 0, dev)) == device)
                            return true;
                    return false;
                },
                5000);
            // The typed prefix is replaced with the device's full path before accepting.
            field->setText(QStringLiteral("/dev/") + device);
            QTest::keyClick(field, Qt::Key_Return);
            if (dialog->isVisible())
                QTest::keyClick(field, Qt::Key_Return); // the completer took the first Enter
            // If neither Enter ended the dialog, rejecting it lets chooseFile return, and the case
            // then fails on chosen.
            if (dialog->isVisible())
                dialog->reject();
        });
        platform::QtFileChooser chooser;
        const QString chosen =
            chooser.chooseFile(nullptr, QStringLiteral("Select File For TARVO Session"),
                               QStringLiteral("All Files  (*.*) | *.*"));
        // Only the regular file is listed; the FIFO is not.
        QCOMPARE(inStart, QStringList{QStringLiteral("notes.txt")});
        QVERIFY2(listedUnderDev, qPrintable(device));
        QCOMPARE(chosen, QStringLiteral("/dev/") + device);
    }

    void theFileDialogShowsItsColumnsWholeAtItsStartSize() {
        FixtureDir dir;
        // A 100000-byte file, a text file and a PNG give the size and type columns entries of
        // different widths.
        dir.file(QStringLiteral("a file of a hundred kilobytes.bin"), QByteArray(100000, 'x'));
        dir.file(QStringLiteral("notes.txt"), "some notes\n");
        dir.file(QStringLiteral("picture.png"), kPngSignature);
        QStringList cut;
        int rows = 0;
        whenShown<QFileDialog>([&](QFileDialog* dialog) {
            dialog->setDirectory(dir.path(QString()));
            auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            // QVERIFY requires the detail view to be the one showing, since only it has columns to
            // measure.
            QVERIFY(tree && tree->isVisible());
            QAbstractItemModel* model = tree->model();
            // Every row listed with its type and date, and the columns measured after.
            (void)QTest::qWaitFor(
                [&] {
                    const QModelIndex root = tree->rootIndex();
                    rows = model->rowCount(root);
                    // Column 2 holds each row's type. The poll waits until all three rows have
                    // one, so the widths are taken with every cell filled.
                    for (int row = 0; row < rows; ++row)
                        if (model->index(row, 2, root).data().toString().isEmpty())
                            return false;
                    return rows == 3;
                },
                10000);
            // A short pause gives the columns time to resize after the last rows arrived.
            QTest::qWait(100);
            const QHeaderView* header = tree->header();
            const QAbstractItemView* view = tree; // its column hint is public
            // A column counts as cut if it is narrower than its widest cell or its header label.
            // It is recorded as its name followed by the three widths, such as "Size 60 72 50", so
            // a failure shows the numbers.
            for (int c = 0; c < header->count(); ++c)
                if (header->sectionSize(c) < view->sizeHintForColumn(c) ||
                    header->sectionSize(c) < header->sectionSizeHint(c))
                    cut << model->headerData(c, Qt::Horizontal).toString() +
                               QStringLiteral(" %1 %2 %3")
                                   .arg(header->sectionSize(c))
                                   .arg(view->sizeHintForColumn(c))
                                   .arg(header->sectionSizeHint(c));
            dialog->reject();
        });
        platform::QtFileChooser chooser;
        (void)chooser.chooseFile(nullptr, QStringLiteral("Select File For TARVO Session"),
                                 QStringLiteral("All Files  (*.*) | *.*"));
        QCOMPARE(rows, 3);
        // Comparing the joined list with an empty string prints every cut column on failure.
        QCOMPARE(cut.join(QStringLiteral(", ")), QString());
    }

    void theFileDialogListsAFolderWithoutOpeningItsFiles() {
        FixtureDir dir;
        dir.file(QStringLiteral("picture"), kPngSignature);
        dir.file(QStringLiteral("notes.txt"), "some notes\n");
        QCOMPARE(::mkfifo(QFile::encodeName(dir.path(QStringLiteral("pipe"))).constData(), 0600),
                 0);
        // A relative target, so both links resolve inside the fixture folder.
        QVERIFY(QFile::link(QStringLiteral("pipe"), dir.path(QStringLiteral("link to pipe"))));
        QVERIFY(
            QFile::link(QStringLiteral("picture"), dir.path(QStringLiteral("link to picture"))));
        // The pipe and the link to it are looked at but not listed: they are not files.
        const QStringList names = {"link to picture", "notes.txt", "picture"};
        OpenWatch watch(dir.path(QString()));
        QVERIFY(watch.watching());

        // std::map keeps the names sorted, so the list built from it matches names in order.
        std::map<QString, QString> types;
        whenShown<QFileDialog>([&](QFileDialog* dialog) {
            dialog->setDirectory(dir.path(QString()));
            auto* model = dialog->findChild<QFileSystemModel*>();
            // Listed, each with its type: the dialog has looked at every file.
            (void)QTest::qWaitFor(
                [&] {
                    const QModelIndex folder = model->index(dir.path(QString()));
                    // Cleared on each poll, so rows from an earlier, partial listing are not left
                    // in the map.
                    types.clear();
                    for (int row = 0; row < model->rowCount(folder); ++row) {
                        const QModelIndex entry = model->index(row, 0, folder);
                        // An empty type means the model has not finished reading this row, so the
                        // poll continues.
                        if (model->type(entry).isEmpty())
                            return false;
                        types[model->fileName(entry)] = model->type(entry);
                    }
                    // The listing is complete once each of the three expected names has a type.
                    return static_cast<int>(types.size()) == static_cast<int>(names.size());
                },
                10000);
            dialog->reject(); // the listing answered: nothing hangs
        });
        platform::QtFileChooser chooser;
        // Rejecting the dialog makes the chooser return an empty string.
        QCOMPARE(chooser.chooseFile(nullptr, QStringLiteral("Select File For TARVO Session"),
                                    QStringLiteral("All Files  (*.*) | *.*")),
                 QString());
        QStringList listed;
        for (const auto& [name, type] : types)
            listed << name;
        QCOMPARE(listed, names);
        // The type of a name without an extension is not read from the file's bytes.
        QVERIFY2(!types[QStringLiteral("picture")].contains(QLatin1String("PNG")),
                 qPrintable(types[QStringLiteral("picture")]));
        // No file in the folder may have been opened while it was listed.
        QVERIFY2(watch.opened().isEmpty(), qPrintable(watch.opened().join(QLatin1String(", "))));
    }
};

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
