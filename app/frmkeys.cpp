/*
 * Builds the F1 window: a read-only, unwrapped, fixed-font view of keysHelpText() above a
 * right-aligned Close button. keysHelpText is the one source of the text. The constructor both
 * shows the text and measures its lines, so the window's size follows any change to the text.
 */
#include "app/frmkeys.h"

#include "platform/fonts.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace app {

// Plain text laid out in columns with spaces. The columns line up only in a fixed-width font
// without wrapping, as the constructor sets.
QString keysHelpText() {
    return QStringLiteral(
        "Keys in the main window\n"
        "  Page Down, Alt+D (DOWN)     the next page\n"
        "  Page Up, Alt+U (UP)         the page before\n"
        "  Ctrl+Home                   the first page (as TOP in the go-to entry);\n"
        "                              in the view the caret on the file's first byte\n"
        "  Ctrl+End                    the last page (as BOT in the go-to entry);\n"
        "                              in the view the caret on the file's last byte\n"
        "  Left, Right in the view     the caret to the byte before or after, on to\n"
        "                              the next or previous page at the page's edges\n"
        "  Up, Down in the view        the caret a row (32 bytes) up or down\n"
        "  Home, End in the view       the first or the last byte of the caret's row\n"
        "  Shift with those keys       select the bytes from where the caret was\n"
        "  Ctrl+G, Ctrl+L              to the go-to entry, its text selected\n"
        "  Alt+G, Enter in the entry   GoTo=>: to the byte the entry names\n"
        "  Alt+Left, Alt+Right         back and forward through the places jumped\n"
        "                              from and to\n"
        "  Ctrl+B                      mark or unmark the byte at the caret\n"
        "  F2, Shift+F2                the next and the previous mark\n"
        "  Enter in the view           the details of the byte at the caret\n"
        "  Double-click in the view    the details of the byte under the pointer\n"
        "  Ctrl+C in the view          copy the selected bytes as hex\n"
        "  Ctrl+T                      follow the end of a file that grows\n"
        "  Alt+F                       SELECT FILE\n"
        "  Alt+P                       PRINT\n"
        "  Alt+O                       Options\n"
        "  Alt+N, Alt+T                FIND, FIND NEXT\n"
        "  Alt+C                       Cancel a search\n"
        "  Alt+X                       EXIT\n"
        "  Tab, Shift+Tab              the next and the previous control\n"
        "  F1                          this window\n"
        "\n"
        "Keys in the other windows\n"
        "  Escape                      closes the find dialog (as CANCEL), the details\n"
        "                              window (as Close), the Options dialog (as EXIT,\n"
        "                              asking first when a colour changed) and this window\n"
        "  Left, Right, Up, Down       in the details window: the byte before or after,\n"
        "                              eight bytes back or on; Home, End: the page's first\n"
        "                              and last byte\n"
        "\n"
        "Numbers\n"
        "  Byte numbers count from 1, in decimal: the first byte of a file is byte 1,\n"
        "  the last one is the file's size. Row headings, the range above the view,\n"
        "  \"Byte >\" and the go-to entry show them.\n"
        "  Offsets count from 0, in hex with \"0x\", as other tools print them: 0x0 is\n"
        "  byte 1, 0x1FE is byte 511. The go-to entry takes both. The Options dialog\n"
        "  chooses which of the two the windows show.\n");
}

frmKeys::frmKeys(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmKeys"));
    setWindowTitle(QStringLiteral("TARVO Keys and Numbers"));
    // txtKeys and cmdClose are created with the dialog as parent, so the dialog owns and deletes
    // them.
    txtKeys = new QPlainTextEdit(this);
    txtKeys->setObjectName(QStringLiteral("txtKeys"));
    txtKeys->setReadOnly(true);
    // Each line stays whole so the columns hold; a line wider than the view scrolls sideways
    // instead of breaking.
    txtKeys->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The font is set before the size is measured below, because the measurement reads
    // txtKeys->font().
    txtKeys->setFont(platform::fixedsysFont());
    txtKeys->setPlainText(keysHelpText());
    txtKeys->setAccessibleName(QStringLiteral("Keys and numbers"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // close only hides the dialog unless Qt::WA_DeleteOnClose is set, as frmMain::showKeysHelp
    // does before showing it.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    // The stretch takes the free width, pushing the button to the right edge.
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    // Given this as parent, the layout becomes the dialog's own; the text gets the space above the
    // button row.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtKeys);
    layout->addLayout(buttons);
    // Wide and tall enough for every line of the text, with room for the
    // frame, the margins and the button.
    const QFontMetrics fm(txtKeys->font());
    // The text ends with '\n', so the split yields one empty last piece, which is counted in
    // lines.size().
    const QStringList lines = keysHelpText().split(QLatin1Char('\n'));
    qsizetype longest = 0;
    // Counting characters stands for width only because every character of this font has the same
    // advance.
    for (const QString& line : lines)
        longest = std::max(longest, line.size());
    // Six extra '0' widths and six extra line spacings cover the frame, the margins and the
    // button. For example, a longest line of 80 characters in 50 pieces gives 86 widths by 56
    // spacings.
    resize(fm.horizontalAdvance(QString(longest + 6, QLatin1Char('0'))),
           fm.lineSpacing() * static_cast<int>(lines.size() + 6));
}

} // namespace app
