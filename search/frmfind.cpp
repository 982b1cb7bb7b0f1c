#include "search/frmfind.h"

#include "core/appstate.h"
#include "platform/controls.h"
#include "platform/fonts.h"
#include "platform/prompts.h"
#include "platform/twips.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

namespace search {

namespace {

// The messages say "Tarvo", the dialog's caption "TARVO": both kept as users know them.
const QString kTitle = QStringLiteral("Tarvo Search Criteria");

using platform::placed;

} // namespace

frmFind::frmFind(core::AppState& state, platform::Prompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), state_(state),
      prompts_(prompts) {
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(QStringLiteral("TARVO Search Criteria"));
    setFixedSize(platform::twipsSize(6690, 4290));
    setSizeGripEnabled(false);
    setFont(platform::fixedsysFont());
    buildControls();
}

frmFind::~frmFind() {
    // The controls are deleted after this destructor, and the edit reports
    // the end of editing as it goes: nothing of theirs may reach this dialog then.
    cbxString->lineEdit()->disconnect(this);
    cbxString->disconnect(this);
}

void frmFind::buildControls() {
    Label1 =
        placed(new QLabel(QStringLiteral("Search String =>"), this), "Label1", 180, 300, 2040, 228);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setTextFormat(Qt::PlainText);
    // The label's blue is fixed, so the dialog fixes the colours around it.
    setPalette(platform::fixedPalette(QColor(240, 240, 240), Qt::black));
    QPalette blue = Label1->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    Label1->setPalette(blue);

    cbxString = placed(new QComboBox(this), "cbxString", 2340, 240, 4152, 348);
    // When editing ends (Enter, Tab, a click elsewhere) on a text that equals
    // a list entry, the combo box makes that entry current and reports it as
    // activated, as if it had been picked from the list. Such a report must
    // not bring back the entry's options: the user typed the text and chose
    // the options shown. The edit's signals are bracketed by two connections
    // of ours, one made before the combo box connects its own (slots run in
    // the order they were connected), so cbxString_Click knows it runs inside
    // them.
    auto* edit = new QLineEdit;
    for (auto finished : {&QLineEdit::editingFinished, &QLineEdit::returnPressed})
        connect(edit, finished, this, [this] { editFinishing_ = true; });
    cbxString->setLineEdit(edit);
    for (auto finished : {&QLineEdit::editingFinished, &QLineEdit::returnPressed})
        connect(edit, finished, this, [this] { editFinishing_ = false; });
    // On Linux a combo box reads out its text as its name: the edit field
    // carries the name, and the label in front of it labels the box.
    cbxString->setAccessibleName(QStringLiteral("Search string"));
    cbxString->lineEdit()->setAccessibleName(QStringLiteral("Search string"));
    Label1->setBuddy(cbxString);
    // The text is exactly what was typed: no completion, nothing inserted,
    // the list in history order.
    cbxString->setCompleter(nullptr);
    cbxString->setInsertPolicy(QComboBox::NoInsert);
    cbxString->setDuplicatesEnabled(true);

    Frame1 = placed(new QGroupBox(QStringLiteral("Mode: "), this), "Frame1", 720, 960, 1815, 1095);
    optAscii =
        placed(new QRadioButton(QStringLiteral("ASCII"), Frame1), "optAscii", 180, 300, 1155, 255);
    optHex = placed(new QRadioButton(QStringLiteral("HEX"), Frame1), "optHex", 180, 560, 1155, 255);
    optValue =
        placed(new QRadioButton(QStringLiteral("&Value"), Frame1), "optValue", 180, 820, 1155, 255);

    Frame2 =
        placed(new QGroupBox(QStringLiteral("Direction: "), this), "Frame2", 3360, 900, 2775, 1755);
    // The four direction buttons in the table's order, 300 twips apart.
    QRadioButton** const directionMembers[] = {&optTopDn, &optBotUp, &optCurDn, &optCurUp};
    for (std::size_t i = 0; i < search::kDirections.size(); ++i) {
        const search::DirectionRow& row = search::kDirections[i];
        *directionMembers[i] = placed(new QRadioButton(QString::fromLatin1(row.caption), Frame2),
                                      row.button, 240, 360 + 300 * static_cast<int>(i), 2295, 255);
    }

    chkCase =
        placed(new QCheckBox(QStringLiteral("Match Case"), this), "chkCase", 600, 2280, 1575, 255);
    chkCount = placed(new QCheckBox(QStringLiteral("Count Occurrences"), this), "chkCount", 600,
                      2580, 2412, 432);

    chkList = placed(new QCheckBox(QStringLiteral("&List Occurrences"), this), "chkList", 600, 3870,
                     2412, 300);

    cmdOK = placed(new QPushButton(QStringLiteral("&OK"), this), "cmdOK", 3360, 2760, 1215, 375);
    cmdOK->setDefault(true);
    cmdExit =
        placed(new QPushButton(QStringLiteral("&CANCEL"), this), "cmdExit", 4920, 2760, 1215, 375);

    // The text's encoding fills the free row below the check boxes; Alt+E
    // (no other control's mnemonic) reaches it.
    lblEncoding =
        placed(new QLabel(QStringLiteral("&Encoding:"), this), "lblEncoding", 180, 3060, 1080, 300);
    lblEncoding->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cbxEncoding = placed(new QComboBox(this), "cbxEncoding", 1320, 3030, 1920, 348);
    for (engine::TextEncoding e : engine::kTextEncodings)
        cbxEncoding->addItem(engine::encodingName(e));
    cbxEncoding->setAccessibleName(QStringLiteral("Text encoding"));
    lblEncoding->setBuddy(cbxEncoding);

    // A value's type and byte order fill a row of their own below; Alt+Y
    // reaches the type.
    lblValueType =
        placed(new QLabel(QStringLiteral("T&ype:"), this), "lblValueType", 180, 3480, 1080, 300);
    lblValueType->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cbxValueType = placed(new QComboBox(this), "cbxValueType", 1320, 3450, 1920, 348);
    for (ValueType t : kValueTypes)
        cbxValueType->addItem(valueTypeName(t));
    cbxValueType->setCurrentIndex(static_cast<int>(ValueType::Int32));
    cbxValueType->setAccessibleName(QStringLiteral("Value type"));
    lblValueType->setBuddy(cbxValueType);
    cbxByteOrder = placed(new QComboBox(this), "cbxByteOrder", 3360, 3450, 2775, 348);
    cbxByteOrder->addItems({QStringLiteral("Little-endian"), QStringLiteral("Big-endian")});
    cbxByteOrder->setAccessibleName(QStringLiteral("Byte order"));

    const QList<QWidget*> order = {
        cmdExit,  cmdOK,   optAscii,  optHex,   optValue, optTopDn,    optBotUp,     optCurDn,
        optCurUp, chkCase, cbxString, chkCount, chkList,  cbxEncoding, cbxValueType, cbxByteOrder};
    platform::setTabChain(order);

    connect(optAscii, &QRadioButton::toggled, this, &frmFind::optAscii_Click);
    connect(optHex, &QRadioButton::toggled, this, &frmFind::optHex_Click);
    connect(optValue, &QRadioButton::toggled, this, &frmFind::optValue_Click);
    connect(chkCount, &QCheckBox::toggled, this, &frmFind::chkCount_Click);
    connect(chkList, &QCheckBox::toggled, this, &frmFind::chkList_Click);
    connect(cbxString, &QComboBox::activated, this, &frmFind::cbxString_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmFind::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmFind::cmdExit_Click);
}

void frmFind::Form_Load() {
    move(0, 0);
    if (!search::listedSlots(state_.searchHistory).empty()) {
        FillHistoryList();
        // Typing replaces the last search's text rather than adding to it.
        cbxString->lineEdit()->selectAll();
    } else {
        cbxString->setEditText(QString());
        optAscii->setChecked(true);
        optTopDn->setChecked(true);
        chkCase->setChecked(false);
        chkCount->setChecked(false);
        chkList->setChecked(false);
        cbxEncoding->setCurrentIndex(0);
        cbxValueType->setCurrentIndex(static_cast<int>(ValueType::Int32));
        cbxByteOrder->setCurrentIndex(0);
    }
    applyInterlocks();
    state_.searchState.CriteriaAccepted = false;
}

bool frmFind::event(QEvent* event) {
    const bool result = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return result;
}

void frmFind::Form_Activate() {
    cbxString->setFocus();
}

void frmFind::reject() {}

void frmFind::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        cmdExit_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmFind::applyInterlocks() {
    const bool text = optAscii->isChecked();
    chkCase->setEnabled(text);
    // A hex or value search gives its bytes itself: the encoding is kept but
    // greyed out, as are a value's type and order outside a value search.
    lblEncoding->setEnabled(text);
    cbxEncoding->setEnabled(text);
    for (QWidget* w : std::initializer_list<QWidget*>{lblValueType, cbxValueType, cbxByteOrder})
        w->setEnabled(optValue->isChecked());
    const bool directionsFree = !chkCount->isChecked() && !chkList->isChecked();
    for (auto* b : {optTopDn, optBotUp, optCurDn, optCurUp})
        b->setEnabled(directionsFree);
}

void frmFind::optAscii_Click() {
    applyInterlocks();
}
void frmFind::optHex_Click() {
    applyInterlocks();
}
void frmFind::optValue_Click() {
    applyInterlocks();
}
void frmFind::chkCount_Click() {
    applyInterlocks();
}
void frmFind::chkList_Click() {
    applyInterlocks();
}

void frmFind::cbxString_Click(int listIndex) {
    if (editFinishing_)
        return; // typed, not picked from the list
    if (listIndex >= 0 && listIndex < static_cast<int>(listSlots_.size()))
        RestoreOptions(listSlots_[static_cast<std::size_t>(listIndex)]);
}

void frmFind::refuse(const QString& message) {
    prompts_.critical(this, kTitle, message);
    cbxString->setFocus();
}

void frmFind::cmdOK_Click() {
    const CriteriaInput input = currentInput();
    auto checked = checkCriteria(input);
    if (const QString* refusal = std::get_if<QString>(&checked))
        return refuse(*refusal);
    core::SearchCriteria& criteria = std::get<core::SearchCriteria>(checked);

    // A hex or value search is recorded without Match Case, and searched with it.
    if (criteria.SearchMode != core::Mode::Text)
        chkCase->setChecked(false);
    else
        criteria.SearchHexText = state_.searchState.SearchHexText; // kept by text searches
    core::SearchState& s = state_.searchState;
    static_cast<core::SearchCriteria&>(s) = criteria;
    s.CriteriaAccepted = true;
    s.BlockStart = firstBlockStart(s.SearchOrigin, state_.fileSession.FileSize, state_.PageStart);
    s.HitPosition = 0;
    RecordSearch(historyText(input, criteria));
    done(QDialog::Accepted);
}

void frmFind::cmdExit_Click() {
    done(QDialog::Rejected);
}

std::array<QRadioButton*, 4> frmFind::directionButtons() const {
    return {optTopDn, optBotUp, optCurDn, optCurUp}; // in the order of search::kDirections
}

std::optional<search::DirectionChoice> frmFind::chosenDirection() const {
    const auto buttons = directionButtons();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return search::kDirections[i].choice;
    return std::nullopt;
}

QRadioButton* frmFind::directionButton(search::DirectionChoice choice) const {
    const auto buttons = directionButtons();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (search::kDirections[i].choice == choice)
            return buttons[i];
    return nullptr;
}

engine::TextEncoding frmFind::chosenEncoding() const {
    const int i = cbxEncoding->currentIndex();
    return i < 0 ? engine::TextEncoding::Windows1252
                 : engine::kTextEncodings[static_cast<std::size_t>(i)];
}

core::Mode frmFind::chosenMode() const {
    if (optAscii->isChecked())
        return core::Mode::Text;
    return optValue->isChecked() ? core::Mode::Value : core::Mode::Hex;
}

ValueForm frmFind::chosenValue() const {
    const int i = std::max(cbxValueType->currentIndex(), 0);
    return {kValueTypes[static_cast<std::size_t>(i)], cbxByteOrder->currentIndex() == 1};
}

SearchOptions frmFind::currentOptions() const {
    return {chosenMode(),     chosenDirection(), chkCase->isChecked(), chkCount->isChecked(),
            chosenEncoding(), chosenValue(),     chkList->isChecked()};
}

CriteriaInput frmFind::currentInput() const {
    const SearchOptions o = currentOptions();
    // A direction is always shown: the defaults and every restored entry show one.
    return {cbxString->currentText(),
            o.mode,
            o.direction.value_or(search::DirectionChoice::TopDown),
            o.matchCase,
            o.count,
            o.encoding,
            o.value,
            o.list};
}

void frmFind::FillHistoryList() {
    listSlots_ = search::listedSlots(state_.searchHistory);
    cbxString->clear();
    for (int slot : listSlots_)
        cbxString->addItem(state_.searchHistory[static_cast<std::size_t>(slot - 1)].SearchText);
    if (listSlots_.empty())
        return;
    // Choosing the first entry shows its text and brings back its options.
    cbxString->setCurrentIndex(0);
    cbxString->setEditText(cbxString->itemText(0));
    RestoreOptions(listSlots_.front());
}

void frmFind::RestoreOptions(int slot) {
    if (slot < 1 || slot > static_cast<int>(state_.searchHistory.size()))
        return;
    const SearchOptions o =
        search::optionsOf(state_.searchHistory[static_cast<std::size_t>(slot - 1)]);
    (o.mode == core::Mode::Text    ? optAscii
     : o.mode == core::Mode::Value ? optValue
                                   : optHex)
        ->setChecked(true);
    // An unknown code keeps the direction shown; only with none shown (at the
    // load) does Top Down stand in, so &OK always has one.
    if (o.direction)
        directionButton(*o.direction)->setChecked(true);
    else if (!chosenDirection())
        optTopDn->setChecked(true);
    chkCase->setChecked(o.matchCase);
    chkCount->setChecked(o.count);
    chkList->setChecked(o.list);
    const auto at =
        std::find(engine::kTextEncodings.begin(), engine::kTextEncodings.end(), o.encoding);
    cbxEncoding->setCurrentIndex(static_cast<int>(at - engine::kTextEncodings.begin()));
    // Only a value's entry holds a type and order; another keeps those shown.
    if (o.mode == core::Mode::Value) {
        cbxValueType->setCurrentIndex(static_cast<int>(o.value.type));
        cbxByteOrder->setCurrentIndex(o.value.bigEndian ? 1 : 0);
    }
}

void frmFind::StoreOptions(int slot) {
    search::storeOptions(state_.searchHistory, slot, currentOptions());
}

void frmFind::RecordSearch(const QString& text) {
    search::recordSearch(state_.searchHistory, text, currentOptions());
}

} // namespace search
