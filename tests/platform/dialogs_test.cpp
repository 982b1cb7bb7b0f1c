// The platform's own dialogs as the user meets them: a message shows its text
// exactly as written, and the file dialog lists a folder without opening any
// file in it.
#include "platform/filechooser.h"
#include "platform/prompts.h"
#include "tests/fixtures.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <sys/stat.h>

namespace {

// The first eight bytes of every PNG image: a name without an extension says
// nothing, these bytes say "image".
const QByteArray kPngSignature("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

// Runs `inspect` on the modal dialog of type D that the next call opens, once
// it shows; `inspect` must close it.
template <typename D> void whenShown(std::function<void(D*)> inspect) {
    QTimer::singleShot(0, [inspect] {
        D* dialog = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                dialog = qobject_cast<D*>(QApplication::activeModalWidget());
                return dialog && QTest::qWaitForWindowExposed(dialog);
            },
            10000);
        if (shown)
            inspect(dialog);
    });
}

} // namespace

class DialogsTest : public QObject {
    Q_OBJECT
  private slots:
    void theFileDialogKeepsAWholeNameInAFolderThatDoesNotExist() {
        const QString given = QStringLiteral("/nonexistent-tarvo-folder/file.bin");
        QString shown;
        whenShown<QFileDialog>([&](QFileDialog* dialog) {
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(field);
            shown = field->text();
            QTest::keyClick(field, Qt::Key_Return);
        });
        platform::QtFileChooser chooser;
        chooser.setFileName(given);
        const QString chosen =
            chooser.chooseFile(nullptr, QStringLiteral("Select File For TARVO Session"),
                               QStringLiteral("All Files  (*.*) | *.*"));
        QCOMPARE(shown, given);
        QCOMPARE(chosen, given);
    }
    void messagesShowTheirTextAsWritten_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text"); // %1: the path of an image file
        QTest::newRow("bold in a critical message") << "critical"
                                                    << "The file \"<b>x</b>\".";
        QTest::newRow("an image in a critical message") << "critical"
                                                        << "<img src=%1>x";
        QTest::newRow("an image in a question") << "question"
                                                << "Go on? <img src=%1>";
        QTest::newRow("a link in a result") << "information"
                                            << "<a href=\"%1\">Count</a> = 3 <img src=\"%1\">";
    }
    void messagesShowTheirTextAsWritten() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        FixtureDir dir;
        const QString image = dir.file("image.png", kPngSignature);
        const QString written = text.contains(QLatin1String("%1")) ? text.arg(image) : text;
        OpenWatch watch(dir.path(QString()));
        QVERIFY(watch.watching());

        QString shown;
        Qt::TextFormat format = Qt::AutoText;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        whenShown<QMessageBox>([&](QMessageBox* box) {
            const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            if (label) {
                shown = label->text();
                format = label->textFormat();
            }
            icon = box->icon();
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
        QCOMPARE(format, Qt::PlainText);
        // Nothing the text names was loaded.
        QVERIFY2(watch.opened().isEmpty(), qPrintable(watch.opened().join(QLatin1String(", "))));
    }

    void theFileDialogListsAFolderWithoutOpeningItsFiles() {
        FixtureDir dir;
        dir.file(QStringLiteral("picture"), kPngSignature);
        dir.file(QStringLiteral("notes.txt"), "some notes\n");
        QCOMPARE(::mkfifo(QFile::encodeName(dir.path(QStringLiteral("pipe"))).constData(), 0600),
                 0);
        QVERIFY(QFile::link(QStringLiteral("pipe"), dir.path(QStringLiteral("link to pipe"))));
        QVERIFY(
            QFile::link(QStringLiteral("picture"), dir.path(QStringLiteral("link to picture"))));
        // The pipe and the link to it are looked at but not listed: they are not files.
        const QStringList names = {"link to picture", "notes.txt", "picture"};
        OpenWatch watch(dir.path(QString()));
        QVERIFY(watch.watching());

        std::map<QString, QString> types;
        whenShown<QFileDialog>([&](QFileDialog* dialog) {
            dialog->setDirectory(dir.path(QString()));
            auto* model = dialog->findChild<QFileSystemModel*>();
            // Listed, each with its type: the dialog has looked at every file.
            (void)QTest::qWaitFor(
                [&] {
                    const QModelIndex folder = model->index(dir.path(QString()));
                    types.clear();
                    for (int row = 0; row < model->rowCount(folder); ++row) {
                        const QModelIndex entry = model->index(row, 0, folder);
                        if (model->type(entry).isEmpty())
                            return false;
                        types[model->fileName(entry)] = model->type(entry);
                    }
                    return static_cast<int>(types.size()) == static_cast<int>(names.size());
                },
                10000);
            dialog->reject(); // the listing answered: nothing hangs
        });
        platform::QtFileChooser chooser;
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
        QVERIFY2(watch.opened().isEmpty(), qPrintable(watch.opened().join(QLatin1String(", "))));
    }
};

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
