#include "platform/filechooser.h"

#include <QFileDialog>
#include <QFileSystemModel>

namespace platform {

QString filterDescription(const QString& filter) {
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    QString description = bar < 0 ? filter : filter.left(bar);
    while (description.endsWith(QLatin1Char(' ')))
        description.chop(1);
    return description;
}

QString QtFileChooser::chooseFile(QWidget* parent, const QString& title, const QString& filter) {
    QFileDialog dialog(parent, title);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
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
    if (!fileName_.isEmpty())
        dialog.selectFile(fileName_);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        fileName_ = dialog.selectedFiles().constFirst();
    return fileName_;
}

} // namespace platform
