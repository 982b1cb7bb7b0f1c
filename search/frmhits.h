#pragma once
#include "search/hitsmodel.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QWidget>
#include <functional>

namespace search {

// The modeless window of a List Occurrences run: one row per occurrence,
// filled while the run goes on. Enter or a double-click on a row asks for
// that occurrence to be shown (showHit); Ctrl+C copies the selected rows and
// Save… writes them all to a file.
class frmHits : public QWidget {
    Q_OBJECT
  public:
    explicit frmHits(QWidget* parent = nullptr);

    QLabel* lblSummary;
    QTableView* grdHits;
    QPushButton* cmdSave;

    // A new run: the caption names what is searched for; the rows go.
    void begin(const QString& argument, std::shared_ptr<const engine::ByteSource> source,
               engine::ByteNumber size, int patternLength);
    // Rows found; the window comes up with the first of them, beside its
    // opener and without taking the keyboard from it while the run goes on.
    void addHits(const QList<qint64>& hits);
    // The run's end with its count (also after a Cancel: the rows stay);
    // the window, if shown, takes the keyboard, its current row focused.
    void finish(engine::ByteNumber total);

    [[nodiscard]] HitsModel& model() { return model_; }
    // Where Save… writes; the default asks with a file dialog.
    std::function<QString(QWidget*)> chooseSaveFile;
    // Writes every row as rowText gives it, one a line; false and *error when it cannot.
    bool saveTo(const QString& fileName, QString* error) const;

  signals:
    void showHit(qint64 byteNumber);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // To the right of the opener's frame, below `keepClear` where the two
    // meet, or below the opener where there is no room at the right.
    void placeBesideOpener(const QRect& keepClear);
    void cmdSave_Click();
    void copySelection() const;
    void showCurrent();

    HitsModel model_;
    bool placed_ = false; // placed beside its opener once; after that where the user left it
};

} // namespace search
