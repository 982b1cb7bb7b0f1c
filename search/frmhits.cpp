/*
 * Shows the occurrences found by a search in a table over a HitsModel, with a summary label above
 * it and a Save… button below it. A run calls begin, then addHits for each batch found, then
 * finish. begin resets the caption and the model, and addHits appends rows and brings the window
 * up once there are any. finish records the total and gives the window the keyboard. Double-click
 * or Enter emits showHit with a row's byte number, Ctrl+C copies the selected rows, and Save…
 * writes every row to a file.
 */
#include "search/frmhits.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QSaveFile>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace search {

// Qt::Window makes this a top-level window even with a parent, so the parent stays reachable for
// placing the window and finding the progress window.
frmHits::frmHits(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmHits"));
    setWindowTitle(QStringLiteral("Tarvo Occurrences ..."));
    resize(720, 420);
    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setTextFormat(Qt::PlainText);
    grdHits = new QTableView(this);
    grdHits->setObjectName(QStringLiteral("grdHits"));
    grdHits->setModel(&model_);
    grdHits->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdHits->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdHits->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdHits->setWordWrap(false);
    grdHits->verticalHeader()->hide();
    // Fixed row heights and column widths: nothing is measured row by row,
    // however many rows there are.
    grdHits->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdHits->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    grdHits->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grdHits->horizontalHeader()->setStretchLastSection(true);
    // The byte column is as wide as sixteen 9s and the characters column as forty Ws, a wide
    // glyph, so both are sized once rather than measured per row.
    grdHits->setColumnWidth(HitsModel::ByteColumn,
                            fontMetrics().horizontalAdvance(QString(16, u'9')));
    grdHits->setColumnWidth(HitsModel::CharsColumn,
                            fontMetrics().horizontalAdvance(QString(40, u'W')));
    grdHits->setAccessibleName(QStringLiteral("Occurrences"));
    // The filter sees the table's key presses before the table acts on them; that is how Enter and
    // Copy are taken over.
    grdHits->installEventFilter(this);
    cmdSave = new QPushButton(QStringLiteral("&Save\u2026"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblSummary);
    layout->addWidget(grdHits);
    layout->addWidget(cmdSave, 0, Qt::AlignRight);
    connect(grdHits, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit showHit(model_.hitAt(index.row()));
    });
    connect(cmdSave, &QPushButton::clicked, this, &frmHits::cmdSave_Click);
    // The default chooser; replacing this member lets Save… get a file name without a file dialog.
    chooseSaveFile = [](QWidget* parent) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Save Occurrences"));
    };
}

void frmHits::begin(const QString& argument, std::shared_ptr<const engine::ByteSource> source,
                    engine::ByteNumber size, int patternLength) {
    setWindowTitle(QStringLiteral("Tarvo Occurrences ... ") + argument);
    model_.begin(std::move(source), size, patternLength);
    lblSummary->setText(QStringLiteral("Searching ..."));
}

void frmHits::addHits(const QList<qint64>& hits) {
    model_.append(std::vector<engine::ByteNumber>(hits.begin(), hits.end()));
    lblSummary->setText(QStringLiteral("Searching ... ") + model_.summary());
    // The window shows again whenever it is hidden and rows exist, so a window closed during a run
    // comes back with the next batch.
    if (!isVisible() && model_.rowCount() > 0) {
        if (!placed_) {
            placed_ = true;
            // Clear of the progress window, a sibling at the screen's top right.
            QRect keepClear;
            // Only a visible direct sibling named "progress" counts; if several match, the last
            // one found wins.
            if (parentWidget())
                for (const QWidget* w : parentWidget()->findChildren<QWidget*>(
                         QStringLiteral("progress"), Qt::FindDirectChildrenOnly))
                    if (w->isVisible())
                        keepClear = w->frameGeometry();
            placeBesideOpener(keepClear);
        }
        // Keeps the keyboard with the opener while rows keep arriving; finish clears this
        // attribute.
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        show();
        // Selecting the first row gives Enter a current row to show.
        grdHits->selectRow(0);
    }
}

void frmHits::placeBesideOpener(const QRect& keepClear) {
    const QWidget* opener = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen* screen = opener ? opener->screen() : nullptr;
    if (!opener || !screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = opener->frameGeometry();
    // For example, with the opener's frame right edge at 799 the window goes to x 800, provided
    // its whole width fits inside the screen's available area.
    QPoint at(frame.right() + 1, frame.top());
    if (at.x() + width() <= area.right()) {
        if (keepClear.intersects(QRect(at, size())))
            at.setY(keepClear.bottom() + 1);
    } else {
        // There is no room at the right, so the window goes below the opener, aligned with its
        // left edge, and keepClear is not checked there.
        at = QPoint(frame.left(), frame.bottom() + 1);
    }
    if (at.y() + height() > area.bottom())
        return; // no room beside it: where the desktop puts it
    move(at);
}

void frmHits::finish(engine::ByteNumber total) {
    model_.setTotal(total);
    lblSummary->setText(model_.summary());
    // From here on, showing the window activates it as usual.
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    if (isVisible()) {
        raise();
        activateWindow();
        grdHits->setFocus(Qt::ActiveWindowFocusReason);
    }
}

bool frmHits::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grdHits && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            showCurrent();
            return true;
        }
        // Copy matches the platform's copy shortcut, not only Ctrl+C.
        if (key->matches(QKeySequence::Copy)) {
            copySelection();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmHits::showCurrent() {
    const QModelIndex current = grdHits->currentIndex();
    if (current.isValid())
        emit showHit(model_.hitAt(current.row()));
}

void frmHits::copySelection() const {
    // selectedRows comes in selection order; sorting puts the copied lines in table order.
    QModelIndexList rows = grdHits->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QString text;
    for (const QModelIndex& r : rows)
        text += model_.rowText(r.row()) + QLatin1Char('\n');
    // With nothing selected, the clipboard keeps what it had.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

bool frmHits::saveTo(const QString& fileName, QString* error) const {
    // QSaveFile replaces the target only on commit, so a failed save leaves an existing file
    // unchanged.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    for (int row = 0; row < model_.rowCount(); ++row)
        file.write((model_.rowText(row) + QLatin1Char('\n')).toUtf8());
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

void frmHits::cmdSave_Click() {
    // An empty name means the chooser was cancelled or is unset, and nothing is written.
    const QString fileName = chooseSaveFile ? chooseSaveFile(this) : QString();
    if (fileName.isEmpty())
        return;
    QString error;
    if (!saveTo(fileName, &error))
        QMessageBox::critical(this, QStringLiteral("Tarvo"),
                              QStringLiteral("The occurrences could not be saved to \"%1\": %2.")
                                  .arg(fileName, error));
}

} // namespace search
