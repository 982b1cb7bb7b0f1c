#include "platform/filechooser.h"

#include "engine/filenames.h"
#include "platform/filenames.h"

#include <QAbstractFileIconProvider>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIcon>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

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

    // The type of a regular file by its name alone.
    QString typeOfName(const QString& name) const {
        const QMimeType mime = mimeTypes_.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }
    QIcon iconOfName(const QString& name) const {
        const QMimeType mime = mimeTypes_.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
        return QIcon::fromTheme(mime.iconName(),
                                QIcon::fromTheme(mime.genericIconName(), icon(File)));
    }

  private:
    QMimeType mimeByName(const QFileInfo& info) const {
        return mimeTypes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }
    QMimeDatabase mimeTypes_;
};

// A regular file whose name is no valid UTF-8.
struct UndecodableFile {
    QString path;  // as engine::decodeFileName gives it: names the file
    QString shown; // each byte that is no part of a valid character as U+FFFD
    qint64 size = 0;
    QDateTime modified;
    bool operator==(const UndecodableFile&) const = default;
};

// The regular files of `folder` (visible ones only, unless `hidden`) whose
// names are no valid UTF-8, in the order of their names. Only the folder is
// read; the files are looked at, never opened.
std::vector<UndecodableFile> undecodableFiles(const QString& folder, bool hidden) {
    std::vector<UndecodableFile> files;
    DIR* dir = ::opendir(engine::encodeFileName(folder).constData());
    if (!dir)
        return files;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray raw(entry->d_name);
        if (QString::fromUtf8(raw).toUtf8() == raw || (raw.startsWith('.') && !hidden))
            continue;
        struct stat status {};
        if (::fstatat(::dirfd(dir), entry->d_name, &status, 0) != 0 || !S_ISREG(status.st_mode))
            continue;
        const QString separator =
            folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
        files.push_back({folder + separator + engine::decodeFileName(raw), QString::fromUtf8(raw),
                         static_cast<qint64>(status.st_size),
                         QDateTime::fromSecsSinceEpoch(status.st_mtim.tv_sec)});
    }
    ::closedir(dir);
    std::sort(files.begin(), files.end(),
              [](const UndecodableFile& a, const UndecodableFile& b) { return a.path < b.path; });
    return files;
}

// Qt lists a folder through its own file engine, which passes over every
// name that is no valid UTF-8 (it could not name such a file again): the
// dialog's model never holds them. This proxy, between that model and the
// dialog's views, adds the regular files with such names at the end of the
// folder the dialog shows, after the files Qt lists. The dialog itself knows
// nothing of these rows, so OpenDialog below takes their choice.
class UndecodableNamesProxy final : public QIdentityProxyModel {
  public:
    UndecodableNamesProxy(QFileSystemModel& files, const NameOnlyIconProvider& icons,
                          QObject* parent)
        : QIdentityProxyModel(parent), files_(files), icons_(icons) {
        connect(&files_, &QFileSystemModel::rootPathChanged, this,
                [this](const QString& path) { showFolder(path); });
        connect(&files_, &QFileSystemModel::directoryLoaded, this, [this](const QString& path) {
            if (path == folder_)
                showFolder(path);
        });
    }

    // The file of an added row, or null for any other index.
    const UndecodableFile* fileAt(const QModelIndex& index) const {
        const int at = index.row() - sourceRows();
        if (!isAdded(index) || at < 0 || at >= static_cast<int>(added_.size()))
            return nullptr;
        return &added_[static_cast<std::size_t>(at)];
    }

    // Lists the files Qt leaves out of `path`, now the dialog's folder.
    void showFolder(const QString& path) {
        std::vector<UndecodableFile> now =
            undecodableFiles(path, (files_.filter() & QDir::Hidden) != 0);
        if (path == folder_ && now == added_)
            return;
        const QModelIndex parent = mapFromSource(folderIndex_);
        if (!folderIndex_.isValid()) { // the folder is gone, and its rows with it
            added_.clear();
        } else if (!added_.empty()) {
            beginRemoveRows(parent, sourceRows(),
                            sourceRows() + static_cast<int>(added_.size()) - 1);
            added_.clear();
            endRemoveRows();
        }
        folder_ = path;
        folderIndex_ = files_.index(path);
        if (now.empty())
            return;
        const QModelIndex newParent = mapFromSource(folderIndex_);
        beginInsertRows(newParent, sourceRows(), sourceRows() + static_cast<int>(now.size()) - 1);
        added_ = std::move(now);
        endInsertRows();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        if (isAdded(parent))
            return 0;
        const int rows = QIdentityProxyModel::rowCount(parent);
        return isFolder(parent) ? rows + static_cast<int>(added_.size()) : rows;
    }
    bool hasChildren(const QModelIndex& parent = {}) const override {
        return !isAdded(parent) &&
               (QIdentityProxyModel::hasChildren(parent) || (isFolder(parent) && !added_.empty()));
    }
    bool canFetchMore(const QModelIndex& parent) const override {
        return !isAdded(parent) && QIdentityProxyModel::canFetchMore(parent);
    }
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override {
        if (isFolder(parent) && row >= sourceRows() && row < rowCount(parent) && column >= 0 &&
            column < columnCount(parent))
            return createIndex(row, column, addedTag());
        return QIdentityProxyModel::index(row, column, parent);
    }
    QModelIndex parent(const QModelIndex& child) const override {
        if (isAdded(child))
            return mapFromSource(folderIndex_);
        return QIdentityProxyModel::parent(child);
    }
    QModelIndex sibling(int row, int column, const QModelIndex& index) const override {
        return this->index(row, column, parent(index));
    }
    QModelIndex mapToSource(const QModelIndex& index) const override {
        if (isAdded(index))
            return {};
        return QIdentityProxyModel::mapToSource(index);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (isAdded(index))
            return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
        return QIdentityProxyModel::flags(index);
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
        const UndecodableFile* file = fileAt(index);
        if (!file)
            return QIdentityProxyModel::data(index, role);
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            switch (index.column()) {
            case 0:
                return file->shown;
            case 1:
                return QLocale::system().formattedDataSize(file->size);
            case 2:
                return icons_.typeOfName(file->shown);
            case 3:
                return QLocale::system().toString(file->modified, QLocale::ShortFormat);
            default:
                return {};
            }
        case Qt::DecorationRole:
            return index.column() == 0 ? QVariant(icons_.iconOfName(file->shown)) : QVariant();
        case Qt::TextAlignmentRole:
            return index.column() == 1 ? QVariant(Qt::AlignTrailing | Qt::AlignVCenter)
                                       : QVariant();
        case QFileSystemModel::FileNameRole:
            return file->shown;
        case QFileSystemModel::FilePathRole:
            // Not the file's own name: the dialog would look that up in its
            // model, which takes it for the file Qt decodes it to and adds
            // that file again under this name.
            return QDir(folder_).filePath(file->shown);
        default:
            return {};
        }
    }

  private:
    void* addedTag() const { return const_cast<std::vector<UndecodableFile>*>(&added_); }
    bool isAdded(const QModelIndex& index) const {
        return index.isValid() && index.model() == this && index.internalPointer() == addedTag();
    }
    bool isFolder(const QModelIndex& parent) const {
        return folderIndex_.isValid() && !isAdded(parent) &&
               QIdentityProxyModel::mapToSource(parent) == folderIndex_;
    }
    int sourceRows() const { return files_.rowCount(folderIndex_); }

    QFileSystemModel& files_;
    const NameOnlyIconProvider& icons_;
    QString folder_;
    QPersistentModelIndex folderIndex_;
    std::vector<UndecodableFile> added_;
};

// Qt's dialog with the rows UndecodableNamesProxy adds: choosing one of them
// (selected and opened, a double-click, Enter) ends the dialog with that
// file's own name, which the dialog could not give.
class OpenDialog final : public QFileDialog {
  public:
    OpenDialog(QWidget* parent, const QString& title, NameOnlyIconProvider& icons)
        : QFileDialog(parent, title) {
        setOption(QFileDialog::DontUseNativeDialog, true);
        setIconProvider(&icons);
        auto* files = findChild<QFileSystemModel*>();
        proxy_ = new UndecodableNamesProxy(*files, icons, this);
        setProxyModel(proxy_); // the dialog owns it
        proxy_->showFolder(directory().absolutePath());
        for (QAbstractItemView* view :
             {static_cast<QAbstractItemView*>(findChild<QListView*>(QStringLiteral("listView"))),
              static_cast<QAbstractItemView*>(findChild<QTreeView*>(QStringLiteral("treeView")))}) {
            if (!view)
                continue;
            view->installEventFilter(this);
            view->viewport()->installEventFilter(this);
            views_.push_back(view);
        }
        if (!views_.empty())
            connect(views_.front()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                    [this] { showChosenName(); });
        connect(this, &QFileDialog::directoryEntered, this, [this] { listDevicesUnderDev(); });
        fitColumnsToContents();
        if (auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            connect(field, &QLineEdit::textChanged, this, [this] { listDevicesUnderDev(); });
    }

    // The file of an added row that was chosen, or empty.
    const QString& chosenFile() const { return chosen_; }

    void accept() override {
        if (const UndecodableFile* file = selectedFile())
            take(*file);
        else
            QFileDialog::accept();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        for (QAbstractItemView* view : views_) {
            if (watched == view->viewport() && event->type() == QEvent::MouseButtonDblClick) {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                if (const UndecodableFile* file =
                        proxy_->fileAt(view->indexAt(mouse->position().toPoint()))) {
                    take(*file);
                    return true;
                }
            }
            if (watched == view && event->type() == QEvent::KeyPress) {
                const int key = static_cast<QKeyEvent*>(event)->key();
                const UndecodableFile* file = proxy_->fileAt(view->currentIndex());
                if ((key == Qt::Key_Return || key == Qt::Key_Enter) && file) {
                    take(*file);
                    return true;
                }
            }
        }
        return QFileDialog::eventFilter(watched, event);
    }

  private:
    void take(const UndecodableFile& file) {
        chosen_ = file.path;
        QDialog::accept();
    }
    // The added row that is the whole selection, if it is one.
    const UndecodableFile* selectedFile() const {
        if (views_.empty())
            return nullptr;
        const QModelIndexList rows = views_.front()->selectionModel()->selectedRows();
        return rows.size() == 1 ? proxy_->fileAt(rows.constFirst()) : nullptr;
    }
    // The dialog puts the name of a selected file in its name field, but not
    // for rows it does not know. Only the views select these rows, never the
    // typing in the field, so the name is always shown; it is shown without
    // telling the dialog, which would select the file Qt decodes it to.
    void showChosenName() {
        const UndecodableFile* file = selectedFile();
        auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!file || !field)
            return;
        const QSignalBlocker quiet(field);
        field->setText(file->shown);
    }

    // Qt lists device nodes only with QDir::System, which would also list
    // every FIFO and socket of the user's folders. Disks are looked for
    // under /dev: the dialog lists its devices (in its folder and in the
    // name field's completions) while it shows /dev or a folder in it, or a
    // name typed there, and lists as before anywhere else.
    void listDevicesUnderDev() {
        QString at = directory().absolutePath();
        if (const auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            if (field->text().startsWith(QLatin1Char('/')))
                at = field->text();
        const bool underDev = at == QLatin1String("/dev") || at.startsWith(QLatin1String("/dev/"));
        const QDir::Filters now = filter();
        const QDir::Filters wanted = underDev ? now | QDir::System : now & ~QDir::System;
        if (wanted != now)
            setFilter(wanted);
    }

    // The detail view's size, type and date columns take the width of what
    // they show, and the name the rest, so that none is cut short at the
    // dialog's size. They are measured again as rows come and their types
    // are learnt, once a turn of the event loop; the user may still drag them.
    void fitColumnsToContents() {
        auto* tree = findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!tree)
            return;
        QHeaderView* header = tree->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        fitColumns_.setSingleShot(true);
        fitColumns_.setInterval(0);
        connect(&fitColumns_, &QTimer::timeout, this, [this, tree, header] {
            const QAbstractItemView* view = tree; // its column hint is public
            const auto wanted = [&](int c) {
                return std::max(view->sizeHintForColumn(c), header->sectionSizeHint(c));
            };
            for (int c = 1; c < header->count(); ++c)
                header->resizeSection(c, wanted(c));
            // Names too long for the rest: the dialog widens, while the user
            // has not sized it, up to most of the screen.
            const int missing = wanted(0) - header->sectionSize(0);
            if (!sizedByUs_.isValid())
                sizedByUs_ = size();
            if (missing > 0 && size() == sizedByUs_) {
                const QScreen* shownOn = screen();
                const int most = shownOn ? shownOn->availableGeometry().width() * 9 / 10 : width();
                resize(std::max(width(), std::min(width() + missing, most)), height());
                sizedByUs_ = size();
            }
        });
        QAbstractItemModel* model = tree->model();
        const auto refit = [this] { fitColumns_.start(); };
        connect(model, &QAbstractItemModel::rowsInserted, this, refit);
        connect(model, &QAbstractItemModel::dataChanged, this, refit);
        connect(model, &QAbstractItemModel::layoutChanged, this, refit);
        connect(model, &QAbstractItemModel::modelReset, this, refit);
        refit();
    }

    UndecodableNamesProxy* proxy_ = nullptr;
    QTimer fitColumns_;
    QSize sizedByUs_; // the size the dialog was last widened to
    std::vector<QAbstractItemView*> views_;
    QString chosen_;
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
    OpenDialog dialog(parent, title, icons);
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
    if (dialog.exec() != QDialog::Accepted)
        return fileName_;
    if (!dialog.chosenFile().isEmpty())
        fileName_ = dialog.chosenFile();
    else if (!dialog.selectedFiles().isEmpty())
        fileName_ = recoverFileName(dialog.selectedFiles().constFirst());
    return fileName_;
}

} // namespace platform
