#include "settings/frmopt.h"

#include "core/appstate.h"
#include "platform/colorchooser.h"
#include "platform/controls.h"
#include "platform/fonts.h"
#include "platform/prompts.h"
#include "platform/twips.h"
#include "settings/settingsstore.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace settings {

namespace {

// The message titles say "TARVO", the window's caption "Tarvo": both kept as users know them.
const QString kTitle = QStringLiteral("TARVO Options");
// Kept as users know it, with the blank at the end.
const QString kTextChooserTitle = QStringLiteral("Tarvo: Select Text Color ... ");
// "Backround" kept as users know it, as on the button.
const QString kBackgroundChooserTitle = QStringLiteral("Tarvo: Select Backround Color");

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int left,
                        int top) {
    // No button is a default button, not even while it has the focus.
    return platform::button(parent, name, caption, {left, top, 1635, 495},
                            platform::fixedsysFont());
}

} // namespace

QString optionsSampleText() {
    return QStringLiteral("\r\n"
                          " AAAAAAAA BBBBBBBB CCCCCCCC DDDDDDDD\r\n"
                          " 44444444 44444444 44444444 44444444\r\n"
                          " 11111111 22222222 33333333 44444444");
}

frmOpt::frmOpt(core::AppState& state, platform::Prompts& prompts, platform::ColorChooser& colors,
               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), state_(state),
      prompts_(prompts), colors_(colors) {
    setObjectName(QStringLiteral("frmOpt"));
    setPalette(platform::withReadableDisabledText(palette()));
    setWindowTitle(QStringLiteral("Tarvo Options ...")); // "Tarvo" kept, beside "TARVO" elsewhere
    setModal(true);
    // The border can be dragged; the controls keep their places.
    resize(platform::twipsSize(6690, 4455));

    // "BACKROUND" and cmdBackround are spelled so on purpose, as users know the button.
    cmdBackround = makeButton(this, "cmdBackround", QStringLiteral("BACKROUND"), 1200, 360);
    cmdText = makeButton(this, "cmdText", QStringLiteral("TEXT"), 3840, 360);

    txtSample = new QPlainTextEdit(this);
    txtSample->setObjectName(QStringLiteral("txtSample"));
    txtSample->setAccessibleName(QStringLiteral("Colour sample"));
    txtSample->setGeometry(platform::twipsRect(540, 1320, 5775, 1455));
    txtSample->setFont(platform::courierNewFont(12, true));
    txtSample->setReadOnly(true);
    txtSample->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtSample->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtSample->setTabChangesFocus(true);
    txtSample->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtSample->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    const auto makeOption = [this](const char* name, core::NumberStyle style, int top) {
        auto* option =
            platform::placed(new QRadioButton(core::ByteNumberStyle::describe(style), this), name,
                             540, top, 5775, 285);
        option->setFont(platform::sansSerifFont(8.25, true));
        return option;
    };
    optByteNumbers = makeOption("optByteNumbers", core::NumberStyle::ByteNumbers, 2880);
    optHexOffsets = makeOption("optHexOffsets", core::NumberStyle::HexOffsets, 3180);

    cmdSave = makeButton(this, "cmdSave", QStringLiteral("SAVE"), 1200, 3600);
    cmdExit = makeButton(this, "cmdExit", QStringLiteral("EXIT"), 3840, 3600);

    platform::setTabChain(
        {cmdExit, txtSample, cmdBackround, cmdText, optByteNumbers, optHexOffsets, cmdSave});

    connect(cmdBackround, &QPushButton::clicked, this, &frmOpt::cmdBackround_Click);
    connect(cmdText, &QPushButton::clicked, this, &frmOpt::cmdText_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmOpt::cmdSave_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmOpt::cmdExit_Click);
}

void frmOpt::Form_Load() {
    move(0, 0);
    txtSample->setPlainText(
        optionsSampleText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    setSampleColors(state_.BackgroundColor, state_.TextColor);
    (state_.numberStyle == core::NumberStyle::HexOffsets ? optHexOffsets : optByteNumbers)
        ->setChecked(true);
    cmdExit->setFocus();
}

void frmOpt::setSampleColors(std::int32_t background, std::int32_t text) {
    // The pending choice is kept as the values the store holds: a palette
    // keeps 24 bits, and a stored value outside them (-1, 16777216) must
    // still compare equal to the colour in force.
    pendingBackground_ = background;
    pendingText_ = text;
    platform::setTextBoxColors(txtSample, platform::colorFromRgbValue(background),
                               platform::colorFromRgbValue(text));
}

std::int32_t frmOpt::sampleBackground() const {
    return pendingBackground_;
}

std::int32_t frmOpt::sampleText() const {
    return pendingText_;
}

core::NumberStyle frmOpt::chosenNumberStyle() const {
    return optHexOffsets->isChecked() ? core::NumberStyle::HexOffsets
                                      : core::NumberStyle::ByteNumbers;
}

bool frmOpt::choiceChanged() const {
    return sampleBackground() != state_.BackgroundColor || sampleText() != state_.TextColor ||
           chosenNumberStyle() != state_.numberStyle;
}

void frmOpt::cmdText_Click() {
    // The dialog starts from the colour in force, not from the sample.
    const std::int32_t chosen = colors_.chooseColor(this, state_.TextColor, kTextChooserTitle);
    setSampleColors(sampleBackground(), chosen);
}

void frmOpt::cmdBackround_Click() {
    const std::int32_t chosen =
        colors_.chooseColor(this, state_.BackgroundColor, kBackgroundChooserTitle);
    setSampleColors(chosen, sampleText());
}

void frmOpt::cmdSave_Click() {
    if (!choiceChanged() &&
        !prompts_.question(this, kTitle, QStringLiteral("No changes made. Save anyway?")))
        return;
    state_.BackgroundColor = sampleBackground();
    state_.TextColor = sampleText();
    state_.numberStyle = chosenNumberStyle();
    QString error;
    if (!SaveSettings(state_, &error)) {
        prompts_.critical(this, kTitle,
                          QStringLiteral("The options could not be saved. %1").arg(error));
        return;
    }
    prompts_.information(this, kTitle, QStringLiteral("Options saved."));
}

void frmOpt::cmdExit_Click() {
    if (choiceChanged() && prompts_.question(this, kTitle, QStringLiteral("Save Changes?")))
        cmdSave_Click();
    accept();
}

void frmOpt::keyPressEvent(QKeyEvent* event) {
    // Escape is EXIT, with its question when a colour changed.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        cmdExit_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmOpt::closeEvent(QCloseEvent* event) {
    // The window has no close box, but a window manager can still ask it to
    // close (Alt+F4): that goes the way of EXIT, so a changed choice is offered
    // for saving rather than dropped silently.
    if (!isVisible()) {
        event->accept();
        return;
    }
    event->ignore();
    cmdExit_Click();
}

} // namespace settings
