#pragma once
#include "search/criteria.h"
#include "search/history.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <optional>
#include <vector>

namespace core {
struct AppState;
} // namespace core
namespace platform {
class Prompts;
}

namespace search {

// The search criteria dialog: what to search for and how. &OK checks the
// input, fills the SearchState and records the search in the history;
// &CANCEL leaves everything but CriteriaAccepted as it was.
class frmFind : public QDialog {
    Q_OBJECT
  public:
    frmFind(core::AppState& state, platform::Prompts& prompts, QWidget* parent = nullptr);
    ~frmFind() override;

    // The controls.
    QLabel* Label1;
    QComboBox* cbxString;
    QGroupBox* Frame1;
    QRadioButton* optAscii;
    QRadioButton* optHex;
    QRadioButton* optValue; // a number of a type, in a byte order
    QGroupBox* Frame2;
    QRadioButton* optTopDn;
    QRadioButton* optBotUp;
    QRadioButton* optCurDn;
    QRadioButton* optCurUp;
    QCheckBox* chkCase;
    QCheckBox* chkCount;
    QCheckBox* chkList; // every occurrence in a window of its own
    QPushButton* cmdOK;
    QPushButton* cmdExit;
    // The encoding of a text search, below the check boxes.
    QLabel* lblEncoding;
    QComboBox* cbxEncoding;
    // The type and byte order of a value search, below the encoding.
    QLabel* lblValueType;
    QComboBox* cbxValueType;
    QComboBox* cbxByteOrder;

    // Handlers.
    void Form_Load();
    void Form_Activate();
    void optAscii_Click();
    void optHex_Click();
    void optValue_Click();
    void chkCount_Click();
    void chkList_Click();
    void cbxString_Click(int listIndex);
    void cmdOK_Click();
    void cmdExit_Click();

    // The search history's part of the dialog.
    void FillHistoryList();
    void RestoreOptions(int slot);
    void StoreOptions(int slot);
    void RecordSearch(const QString& text);

    // The dialog closes by &OK or &CANCEL only: a request to close it from
    // elsewhere does nothing. Escape is &CANCEL (keyPressEvent).
    void reject() override;

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void buildControls();
    void applyInterlocks();
    void refuse(const QString& message);
    [[nodiscard]] std::array<QRadioButton*, 4> directionButtons() const;
    [[nodiscard]] std::optional<search::DirectionChoice> chosenDirection() const;
    [[nodiscard]] QRadioButton* directionButton(search::DirectionChoice choice) const;
    [[nodiscard]] SearchOptions currentOptions() const;
    [[nodiscard]] CriteriaInput currentInput() const;
    [[nodiscard]] engine::TextEncoding chosenEncoding() const;
    [[nodiscard]] core::Mode chosenMode() const;
    [[nodiscard]] ValueForm chosenValue() const;

    core::AppState& state_;
    platform::Prompts& prompts_;
    std::vector<int> listSlots_; // the history slot of each list entry
    bool editFinishing_ = false; // inside the edit's editingFinished or returnPressed
};

} // namespace search
