#include "search/frmfind.h"

#include "app/appstate.h"
#include "platform/bytechars.h"
#include "platform/controls.h"
#include "platform/fonts.h"
#include "platform/prompts.h"
#include "platform/twips.h"

#include <QEvent>
#include <QLineEdit>

namespace {

const QString kTitle = QStringLiteral("Tarvo Search Criteria");
const QString kNoText = QStringLiteral("Please enter a search string.");
const QString kTooLong = QStringLiteral("Search argument must be 100 bytes or less.");
const QString kOddHex = QStringLiteral("Must enter even # of characters for HEX search.");
const QString kBadHex = QStringLiteral("Invalid hex string.");
constexpr qsizetype kLongestText = 100;

// Blanks are space characters only; other white space is part of the text.
QString trimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

bool isHexDigit(QChar c) {
    const char16_t u = c.toUpper().unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F');
}

// The refusal of a character that no byte stands for names it twice: as
// itself, and by its code, which shows also when it has no visible glyph.
QString noByteFor(char32_t c) {
    return QStringLiteral("The character \"%1\" (U+%2) stands for no byte and cannot be "
                          "searched for.")
        .arg(QString::fromUcs4(&c, 1),
             QStringLiteral("%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper());
}

using platform::placed;

} // namespace

std::int32_t firstBlockStart(QChar origin, std::int32_t fileSize, std::int32_t pageStart) {
    switch (origin.unicode()) {
    case u'T':
        return 1;
    case u'B': {
        if (fileSize <= 0)
            return 1;
        const std::int64_t lastPage = (std::int64_t{fileSize} - 1) / 160;
        return static_cast<std::int32_t>(lastPage * 160 + 1);
    }
    case u'C':
        return pageStart;
    default:
        return 1;
    }
}

frmFind::frmFind(AppState& state, platform::Prompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), state_(state),
      prompts_(prompts) {
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(QStringLiteral("TARVO Search Criteria"));
    setFixedSize(platform::twipsSize(6690, 3465));
    setSizeGripEnabled(false);
    setFont(platform::fixedsysFont());
    buildControls();
    Form_Load();
}

void frmFind::buildControls() {
    Label1 =
        placed(new QLabel(QStringLiteral("Search String =>"), this), "Label1", 180, 300, 2040, 228);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setTextFormat(Qt::PlainText);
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
        placed(new QRadioButton(QStringLiteral("ASCII"), Frame1), "optAscii", 180, 360, 1155, 255);
    optHex = placed(new QRadioButton(QStringLiteral("HEX"), Frame1), "optHex", 180, 660, 1155, 255);

    Frame2 =
        placed(new QGroupBox(QStringLiteral("Direction: "), this), "Frame2", 3360, 900, 2775, 1755);
    optTopDn = placed(new QRadioButton(QStringLiteral("Top Down"), Frame2), "optTopDn", 240, 360,
                      2295, 255);
    optBotUp = placed(new QRadioButton(QStringLiteral("Bottom Up"), Frame2), "optBotUp", 240, 660,
                      2295, 255);
    optCurDn = placed(new QRadioButton(QStringLiteral("Current Down"), Frame2), "optCurDn", 240,
                      960, 2295, 255);
    optCurUp = placed(new QRadioButton(QStringLiteral("Current Up"), Frame2), "optCurUp", 240, 1260,
                      2295, 255);

    chkCase =
        placed(new QCheckBox(QStringLiteral("Match Case"), this), "chkCase", 600, 2280, 1575, 255);
    chkCount = placed(new QCheckBox(QStringLiteral("Count Occurrences"), this), "chkCount", 600,
                      2580, 2412, 432);

    cmdOK = placed(new QPushButton(QStringLiteral("&OK"), this), "cmdOK", 3360, 2760, 1215, 375);
    cmdOK->setDefault(true);
    cmdExit =
        placed(new QPushButton(QStringLiteral("&CANCEL"), this), "cmdExit", 4920, 2760, 1215, 375);

    const QList<QWidget*> order = {cmdExit,  cmdOK,    optAscii, optHex,    optTopDn, optBotUp,
                                   optCurDn, optCurUp, chkCase,  cbxString, chkCount};
    platform::setTabChain(order);

    connect(optAscii, &QRadioButton::toggled, this, &frmFind::optAscii_Click);
    connect(optHex, &QRadioButton::toggled, this, &frmFind::optHex_Click);
    connect(chkCount, &QCheckBox::toggled, this, &frmFind::chkCount_Click);
    connect(cbxString, &QComboBox::activated, this, &frmFind::cbxString_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmFind::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmFind::cmdExit_Click);
}

void frmFind::Form_Load() {
    move(0, 0);
    if (!history::listedSlots(state_.searchHistory).empty()) {
        FillHistoryList();
    } else {
        cbxString->setEditText(QString());
        optAscii->setChecked(true);
        optTopDn->setChecked(true);
        chkCase->setChecked(false);
        chkCount->setChecked(false);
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

void frmFind::applyInterlocks() {
    chkCase->setEnabled(!optHex->isChecked());
    const bool directionsFree = !chkCount->isChecked();
    for (auto* b : {optTopDn, optBotUp, optCurDn, optCurUp})
        b->setEnabled(directionsFree);
}

void frmFind::optAscii_Click() {
    applyInterlocks();
}
void frmFind::optHex_Click() {
    applyInterlocks();
}
void frmFind::chkCount_Click() {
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
    const QString text = cbxString->currentText();
    const QString trimmed = trimBlanks(text);
    const bool hex = optHex->isChecked();

    if (trimmed.isEmpty())
        return refuse(kNoText);
    // Characters, not UTF-16 units: a character outside the BMP is one.
    const QList<uint> characters = text.toUcs4();
    if (characters.size() > kLongestText)
        return refuse(kTooLong);
    QByteArray asciiBytes;
    if (hex) {
        if (trimmed.size() % 2 != 0)
            return refuse(kOddHex);
        for (QChar c : trimmed)
            if (!isHexDigit(c))
                return refuse(kBadHex);
    } else {
        const auto bytes = platform::textToBytes(text);
        if (!bytes) {
            for (const char32_t c : characters)
                if (c > 0xFFFF || !platform::charToByte(QChar(c)))
                    return refuse(noByteFor(c));
            // A lone surrogate: no character at all.
            return refuse(noByteFor(0xFFFD));
        }
        asciiBytes = *bytes;
    }

    SearchState& s = state_.searchState;
    if (hex)
        chkCase->setChecked(false);
    s.SearchMode = hex ? QLatin1Char('H') : QLatin1Char('A');

    // A direction is always chosen: the defaults and every restored entry choose one.
    if (optBotUp->isChecked()) {
        s.SearchDirection = QLatin1Char('U');
        s.SearchOrigin = QLatin1Char('B');
    } else if (optCurDn->isChecked()) {
        s.SearchDirection = QLatin1Char('D');
        s.SearchOrigin = QLatin1Char('C');
    } else if (optCurUp->isChecked()) {
        s.SearchDirection = QLatin1Char('U');
        s.SearchOrigin = QLatin1Char('C');
    } else {
        s.SearchDirection = QLatin1Char('D');
        s.SearchOrigin = QLatin1Char('T');
    }

    s.MatchCase = hex || chkCase->isChecked();
    s.CountMode = chkCount->isChecked();

    // The text form: the hex digits, or the text exactly as typed.
    const QString digits = trimmed.toUpper();
    s.SearchPattern = hex ? digits.toLatin1() : asciiBytes;
    s.CriteriaAccepted = true;
    s.BlockStart = firstBlockStart(s.SearchOrigin, state_.fileSession.FileSize, state_.PageStart);
    s.HitPosition = 0;

    RecordSearch(hex ? digits : text);

    if (hex) {
        s.SearchHexText = digits;
        s.SearchPattern = QByteArray::fromHex(digits.toLatin1());
    }
    done(QDialog::Accepted);
}

void frmFind::cmdExit_Click() {
    done(QDialog::Rejected);
}

SearchOptions frmFind::currentOptions() const {
    SearchOptions o;
    o.Mode = optAscii->isChecked() ? QStringLiteral("A") : QStringLiteral("H");
    if (optTopDn->isChecked())
        o.Direction = QStringLiteral("TD");
    else if (optBotUp->isChecked())
        o.Direction = QStringLiteral("BU");
    else if (optCurDn->isChecked())
        o.Direction = QStringLiteral("CD");
    else if (optCurUp->isChecked())
        o.Direction = QStringLiteral("CU");
    o.CaseFlag = chkCase->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    o.CountFlag = chkCount->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    return o;
}

void frmFind::FillHistoryList() {
    listSlots_ = history::listedSlots(state_.searchHistory);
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
    const HistoryEntry& e = state_.searchHistory[static_cast<std::size_t>(slot - 1)];
    if (e.Mode == QLatin1String("A"))
        optAscii->setChecked(true);
    else
        optHex->setChecked(true);
    if (e.Direction == QLatin1String("TD"))
        optTopDn->setChecked(true);
    else if (e.Direction == QLatin1String("BU"))
        optBotUp->setChecked(true);
    else if (e.Direction == QLatin1String("CD"))
        optCurDn->setChecked(true);
    else if (e.Direction == QLatin1String("CU"))
        optCurUp->setChecked(true);
    else if (!optTopDn->isChecked() && !optBotUp->isChecked() && !optCurDn->isChecked() &&
             !optCurUp->isChecked())
        // An unknown code keeps the direction shown; only with none shown
        // (at the load) does Top Down stand in, so &OK always has one.
        optTopDn->setChecked(true);
    chkCase->setChecked(e.CaseFlag == QLatin1String("Y"));
    chkCount->setChecked(e.CountFlag == QLatin1String("Y"));
}

void frmFind::StoreOptions(int slot) {
    history::storeOptions(state_.searchHistory, slot, currentOptions());
}

void frmFind::RecordSearch(const QString& text) {
    history::recordSearch(state_.searchHistory, text, currentOptions());
}
