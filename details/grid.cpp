/*
 * Implements Grid as a QTableWidget whose header views stay hidden, so its first fixedRows_ rows
 * and fixedCols_ columns act as headings, painted by a private delegate in the button colours.
 * Per-column settings live in columns_, which setCols keeps the same length as the column count,
 * and every accessor reaches them through column(), so an index outside that range reads a
 * fallback and writes nothing. Row heights follow the font: the constructor, setRows and a font
 * change all apply rowHeightFor to every row. Items are created lazily, when setTextAt first
 * writes a cell.
 */
#include "details/grid.h"

#include "platform/twips.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace details {

namespace {

// Adds vertical centring only when no vertical flag was given, so an explicit AlignTop or
// AlignBottom is kept; AlignRight becomes AlignRight | AlignVCenter.
Qt::Alignment withVerticalCentre(Qt::Alignment alignment) {
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    return alignment;
}

// Draws a cell as the grid wants it: heading cells in the button colour,
// the text with a one-pixel margin in the column's alignment, never elided.
class GridDelegate : public QStyledItemDelegate {
  public:
    explicit GridDelegate(Grid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Works on a copy so initStyleOption can fill in the item's text, font and state without
        // touching the caller's option.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // One test picks both the colours and which of the column's two alignments applies.
        const bool fixed = grid_->isFixedCell(index.row(), index.column());
        painter->save();
        const QPalette& pal = opt.palette;
        painter->fillRect(opt.rect, fixed ? pal.button() : pal.base());
        painter->setPen(fixed ? pal.color(QPalette::ButtonText) : pal.color(QPalette::Text));
        painter->setFont(opt.font);
        const QRect textRect = opt.rect.adjusted(Grid::kTextMargin, 0, -Grid::kTextMargin, 0);
        const Qt::Alignment align =
            fixed ? grid_->fixedAlignment(index.column()) : grid_->colAlignment(index.column());
        // Drawn directly rather than through the style, so the text stays on one line and is never
        // elided.
        painter->drawText(textRect, static_cast<int>(align) | Qt::TextSingleLine, opt.text);
        // The focus frame marks only the current cell, and only while the grid itself has focus;
        // the one-pixel inset keeps it inside the grid lines.
        if ((opt.state & QStyle::State_HasFocus) && grid_->hasFocus()) {
            QStyleOptionFocusRect focus;
            // Copies just the shared QStyleOption part (state, palette, rect) into the focus
            // option before its rect is narrowed.
            focus.QStyleOption::operator=(opt);
            focus.rect = opt.rect.adjusted(1, 1, -1, -1);
            grid_->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, grid_);
        }
        // Pairs with save() so the pen and font set here do not leak into the next cell's
        // painting.
        painter->restore();
    }

  private:
    Grid* grid_;
};

} // namespace

// Hidden headers and Fixed section sizes leave sizing to setColWidth and fitRowHeight alone; a
// minimum section size of 1 lets very narrow columns keep their width.
Grid::Grid(QWidget* parent) : QTableWidget(parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With no editing and no selection, the only marked cell is the current one, shown by the
    // delegate's focus frame.
    setSelectionMode(QAbstractItemView::NoSelection);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setItemDelegate(new GridDelegate(this));
    fitRowHeight();
}

// The base handler runs first so the new font is in place before rowHeightFor measures it.
void Grid::changeEvent(QEvent* event) {
    QTableWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitRowHeight();
}

// The default covers rows added later; the loop also sets each existing row, so old and new rows
// match.
void Grid::fitRowHeight() {
    verticalHeader()->setDefaultSectionSize(rowHeightFor(fontMetrics()));
    for (int r = 0; r < rowCount(); ++r)
        setRowHeight(r, verticalHeader()->defaultSectionSize());
}

void Grid::setRows(int rows) {
    setRowCount(rows);
    fitRowHeight();
}

// Only columns from old up to cols are reset, so existing columns keep their settings. Going from
// 3 to 5 columns, columns 3 and 4 get 240 twips and left alignment; shrinking drops the tail's
// settings, and a negative count leaves columns_ empty.
void Grid::setCols(int cols) {
    const int old = columnCount();
    setColumnCount(cols);
    columns_.resize(static_cast<std::size_t>(std::max(cols, 0)));
    for (int c = old; c < cols; ++c) {
        columns_[static_cast<std::size_t>(c)] = Column{};
        setColumnWidth(c, platform::twipsToPixels(kDefaultColWidth));
    }
}

// Only changes which cells paint as headings and which later writes become header data; header
// items already set are not changed.
void Grid::setFixedRows(int rows) {
    fixedRows_ = rows;
    viewport()->update();
}

void Grid::setFixedCols(int cols) {
    fixedCols_ = cols;
    viewport()->update();
}

// New items get ItemIsEnabled alone, so they can be neither selected nor edited.
QTableWidgetItem* Grid::cell(int row, int col) {
    QTableWidgetItem* it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        it->setFlags(Qt::ItemIsEnabled);
        setItem(row, col, it);
    }
    return it;
}

// With no current cell the position is -1, -1, item() finds nothing and the text is empty.
QString Grid::text() const {
    return textAt(currentRow(), currentColumn());
}

void Grid::setText(const QString& text) {
    setTextAt(currentRow(), currentColumn(), text);
}

void Grid::setTextAt(int row, int col, const QString& text, const QString& accessibleText) {
    // Writes outside the table are ignored rather than growing it.
    if (row < 0 || col < 0 || row >= rowCount() || col >= columnCount())
        return;
    QTableWidgetItem* it = cell(row, col);
    it->setText(text);
    // An empty accessibleText stores no value for the role rather than an empty string.
    it->setData(Qt::AccessibleTextRole, accessibleText.isEmpty() ? QVariant() : accessibleText);
    // The headings are also the model's header data (the header views stay
    // hidden), so that screen readers read them as row and column headers.
    if (row < fixedRows_)
        setHorizontalHeaderItem(col, new QTableWidgetItem(text));
    // A corner cell, in both a heading row and a heading column, becomes both headers.
    if (col < fixedCols_)
        setVerticalHeaderItem(row, new QTableWidgetItem(text));
}

QString Grid::textAt(int row, int col) const {
    const QTableWidgetItem* it = item(row, col);
    return it ? it->text() : QString();
}

// The one bounds check for settings: out of range, colWidth gives 0, the alignment getters give
// Column's defaults, and every setter does nothing.
Grid::Column* Grid::column(int col) {
    if (col < 0 || col >= static_cast<int>(columns_.size()))
        return nullptr;
    return &columns_[static_cast<std::size_t>(col)];
}

const Grid::Column* Grid::column(int col) const {
    return const_cast<Grid*>(this)->column(col);
}

int Grid::colWidth(int col) const {
    const Column* c = column(col);
    return c ? c->widthTwips : 0;
}

// The twips value is kept for colWidth to return; the view gets its pixel conversion.
void Grid::setColWidth(int col, int twips) {
    if (Column* c = column(col)) {
        c->widthTwips = twips;
        setColumnWidth(col, platform::twipsToPixels(twips));
    }
}

Qt::Alignment Grid::colAlignment(int col) const {
    const Column* c = column(col);
    return c ? c->alignment : Column{}.alignment;
}

void Grid::setColAlignment(int col, Qt::Alignment alignment) {
    if (Column* c = column(col)) {
        c->alignment = withVerticalCentre(alignment);
        // Repaints at once, since the delegate reads the alignment only while painting.
        viewport()->update();
    }
}

Qt::Alignment Grid::fixedAlignment(int col) const {
    const Column* c = column(col);
    return c ? c->fixedAlignment : Column{}.fixedAlignment;
}

void Grid::setFixedAlignment(int col, Qt::Alignment alignment) {
    if (Column* c = column(col)) {
        c->fixedAlignment = withVerticalCentre(alignment);
        viewport()->update();
    }
}

} // namespace details
