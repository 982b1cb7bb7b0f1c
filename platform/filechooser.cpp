#include "platform/filechooser.h"

#include "platform/filenames.h"

#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIcon>
#include <QLineEdit>
#include <QMimeDatabase>

namespace platform {

namespace {
// Icons and type names guessed from file names alone. Qt's own guess reads a
// file's first bytes when its name says nothing, and reading a file can block
// for good (a link to a device or to a kernel log): listing a folder must never
// open what it lists.
class NameOnlyIconProvider final : public QAbstractFileIconProvider {
  public:
    using QAbstractFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override {
        if (info.isDir())
            return icon(Folder);
        const QMimeType mime = mimeByName(info);
        return QIcon::fromTheme(mime.iconName(),
                                QIcon::fromTheme(mime.genericIconName(), icon(File)));
    }
    QString type(const QFileInfo& info) const override {
        if (!info.isFile()) // folders, links to nothing, special files: told by their kind
            return QAbstractFileIconProvider::type(info);
        const QMimeType mime = mimeByName(info);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

  private:
    QMimeType mimeByName(const QFileInfo& info) const {
        return mimeTypes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }
    QMimeDatabase mimeTypes_;
};
} // namespace

QString filterDescription(const QString& filter) {
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    QString description = bar < 0 ? filter : filter.left(bar);
    while (description.endsWith(QLatin1Char(' ')))
        description.chop(1);
    return description;
}

QString QtFileChooser::chooseFile(QWidget* parent, const QString& title, const QString& filter) {
    NameOnlyIconProvider icons; // outlives the dialog that uses it
    QFileDialog dialog(parent, title);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setIconProvider(&icons);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filterDescription(filter));
    // The dialog's own model was given "*.*" from the description: list everything.
    const auto showAll = [&dialog] {
        for (auto* model : dialog.findChildren<QFileSystemModel*>())
            model->setNameFilters({QStringLiteral("*")});
    };
    showAll();
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, showAll);
    if (!fileName_.isEmpty()) {
        dialog.selectFile(fileName_);
        // In a folder that does not exist the dialog stays where it is and
        // keeps only part of the name: the name field shows it whole.
        if (!QFileInfo(fileName_).absoluteDir().exists())
            if (auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                field->setText(fileName_);
    }
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        fileName_ = recoverFileName(dialog.selectedFiles().constFirst());
    return fileName_;
}

} // namespace platform
