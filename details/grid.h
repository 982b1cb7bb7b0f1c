#pragma once
#include <QTableWidget>
#include <vector>

namespace details {

// A small grid of text cells: a fixed heading row and column drawn like
// buttons, a current cell, per-column widths in twips and per-column
// alignments for the fixed and the other cells. Cells are read-only and the
// grid draws no headers of its own: row 0 and column 0 are its headings.
class Grid : public QTableWidget {
    Q_OBJECT
  public:
    explicit Grid(QWidget* parent = nullptr);

    [[nodiscard]] int rows() const { return rowCount(); }
    void setRows(int rows);
    [[nodiscard]] int cols() const { return columnCount(); }
    // New columns start at the default width and left-aligned; removed
    // columns take their widths and alignments with them.
    void setCols(int cols);

    // Heading rows and columns at the top and left, 0 or more.
    [[nodiscard]] int fixedRows() const { return fixedRows_; }
    void setFixedRows(int rows);
    [[nodiscard]] int fixedCols() const { return fixedCols_; }
    void setFixedCols(int cols);

    // The text of the current cell, and of any cell.
    [[nodiscard]] QString text() const;
    void setText(const QString& text);
    [[nodiscard]] QString textAt(int row, int col) const;
    // Writes a cell without making it current; a screen reader names it by
    // accessibleText where that is given, else by its text.
    void setTextAt(int row, int col, const QString& text, const QString& accessibleText = {});

    // Column widths in twips.
    [[nodiscard]] int colWidth(int col) const;
    void setColWidth(int col, int twips);
    static constexpr int kDefaultColWidth = 240;

    // Alignment of a column's non-fixed cells, and of its fixed cells.
    [[nodiscard]] Qt::Alignment colAlignment(int col) const;
    void setColAlignment(int col, Qt::Alignment alignment);
    [[nodiscard]] Qt::Alignment fixedAlignment(int col) const;
    void setFixedAlignment(int col, Qt::Alignment alignment);

    [[nodiscard]] bool isFixedCell(int row, int col) const {
        return row < fixedRows_ || col < fixedCols_;
    }
    // Pixels a cell keeps free at each side of its text.
    static constexpr int kTextMargin = 1;
    // The height of a row for a font: one line, a pixel above and below, the grid line.
    [[nodiscard]] static int rowHeightFor(const QFontMetrics& fm) { return fm.height() + 3; }

  protected:
    void changeEvent(QEvent* event) override;

  private:
    struct Column {
        int widthTwips = kDefaultColWidth;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        Qt::Alignment fixedAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    };
    QTableWidgetItem* cell(int row, int col);
    // The column's settings, or null for a column the grid does not have.
    Column* column(int col);
    const Column* column(int col) const;
    void fitRowHeight();

    std::vector<Column> columns_;
    int fixedRows_ = 0;
    int fixedCols_ = 0;
};

} // namespace details
