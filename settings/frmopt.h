#pragma once
#include "core/bytenumberstyle.h"

#include <QDialog>
#include <QString>
#include <cstdint>

class QPlainTextEdit;
class QRadioButton;
class QPushButton;
namespace core {
struct AppState;
} // namespace core
namespace platform {
class Prompts;
class ColorChooser;
} // namespace platform

namespace settings {

// The options dialog: the user tries text and background colours on a
// sample and chooses how byte places are written; SAVE makes them the
// options in force and writes all settings. The pending choice is the
// sample's two colours, kept as stored values, and the number style.
class frmOpt : public QDialog {
    Q_OBJECT
  public:
    frmOpt(core::AppState& state, platform::Prompts& prompts, platform::ColorChooser& colors,
           QWidget* parent = nullptr);

    QPushButton* cmdBackround;
    QPushButton* cmdText;
    QPlainTextEdit* txtSample;
    // "Byte numbers from 1 (decimal)" or "Offsets from 0 (hex)".
    QRadioButton* optByteNumbers;
    QRadioButton* optHexOffsets;
    QPushButton* cmdSave;
    QPushButton* cmdExit;

    void Form_Load();
    void cmdBackround_Click();
    void cmdText_Click();
    void cmdSave_Click();
    void cmdExit_Click();

    // The pending choice, painted on the sample.
    [[nodiscard]] std::int32_t sampleBackground() const;
    [[nodiscard]] std::int32_t sampleText() const;
    [[nodiscard]] core::NumberStyle chosenNumberStyle() const;
    // The sample or the number style differs from the options in force.
    [[nodiscard]] bool choiceChanged() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void setSampleColors(std::int32_t background, std::int32_t text);

    core::AppState& state_;
    platform::Prompts& prompts_;
    platform::ColorChooser& colors_;
    std::int32_t pendingBackground_ = 0;
    std::int32_t pendingText_ = 0;
};

// The sample's four lines, the first one empty, joined by CR LF.
[[nodiscard]] QString optionsSampleText();

} // namespace settings
