/*
 * Builds controls and palettes for windows with fixed colours. CommandButton turns Enter and
 * Return into Space for QPushButton, and button() places one with its font. fixedPalette() fixes
 * every role from the window and text colours, then withReadableDisabledText() greys the disabled
 * roles against their backgrounds. The copy actions, plain tooltips and tab chain are set up on
 * the widgets given.
 */
#include "platform/controls.h"

#include "engine/bytechars.h"
#include "platform/contrast.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

namespace platform {

void CommandButton::keyPressEvent(QKeyEvent* event) {
    if (!pressAsSpace(event))
        QPushButton::keyPressEvent(event);
}

void CommandButton::keyReleaseEvent(QKeyEvent* event) {
    if (!pressAsSpace(event))
        QPushButton::keyReleaseEvent(event);
}

bool CommandButton::pressAsSpace(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, so that bit is masked out; Enter with Shift, Ctrl
    // or Alt goes to QPushButton unchanged.
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // Down on the press, clicked on the release, as for Space.
    QKeyEvent space(event->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
                    event->isAutoRepeat());
    if (event->type() == QEvent::KeyPress)
        QPushButton::keyPressEvent(&space);
    else
        QPushButton::keyReleaseEvent(&space);
    event->setAccepted(space.isAccepted());
    return true;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, QRect twips,
                    const QFont& font) {
    auto* b = placed(new CommandButton(caption, parent), name, twips.x(), twips.y(), twips.width(),
                     twips.height());
    b->setFont(font);
    // Never the default button, not even while it has the focus.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QPalette fixedPalette(const QColor& window, const QColor& windowText) {
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    // Arguments in order: window text, button, light, dark, mid, text, bright text, base and
    // window, so buttons take the window colour while text boxes are white with black text.
    QPalette pal(black, window, window.lighter(150), window.darker(200), window.darker(150), black,
                 white, white, window);
    pal.setColor(QPalette::WindowText, windowText);
    pal.setColor(QPalette::ButtonText, black);
    pal.setColor(QPalette::Midlight, window.lighter(115));
    pal.setColor(QPalette::Shadow, black);
    pal.setColor(QPalette::AlternateBase, window.lighter(115));
    pal.setColor(QPalette::Highlight, QColor(0, 0, 128));
    pal.setColor(QPalette::HighlightedText, white);
    pal.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
    pal.setColor(QPalette::ToolTipText, black);
    pal.setColor(QPalette::PlaceholderText, faintestReadableGrey(window));
    pal.setColor(QPalette::Link, QColor(0, 0, 255));
    pal.setColor(QPalette::LinkVisited, QColor(128, 0, 128));
    // Set before the disabled greys are computed, so disabled Text is measured against the window
    // colour and not against white.
    pal.setColor(QPalette::Disabled, QPalette::Base, window);
    pal = withReadableDisabledText(pal);
    // Must follow the call above, so the disabled highlight takes the grey just computed.
    pal.setColor(QPalette::Disabled, QPalette::Highlight,
                 pal.color(QPalette::Disabled, QPalette::Text));
    return pal;
}

QPalette withReadableDisabledText(QPalette palette) {
    // Disabled text is greyed: fainter than enabled text, but still readable.
    const auto grey = [&](QPalette::ColorRole text, QPalette::ColorRole behind) {
        // Each grey is measured against the disabled colour of its own background role, never
        // against an enabled one.
        palette.setColor(QPalette::Disabled, text,
                         faintestReadableGrey(palette.color(QPalette::Disabled, behind)));
    };
    grey(QPalette::WindowText, QPalette::Window);
    grey(QPalette::ButtonText, QPalette::Button);
    grey(QPalette::Text, QPalette::Base);
    return palette;
}

void setTextBoxColors(QWidget* box, const QColor& background, const QColor& text) {
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, background);
    pal.setColor(QPalette::Text, text);
    box->setPalette(pal);
}

CopyActions addCopyActions(QWidget* owner, Qt::ShortcutContext context,
                           const std::function<QByteArray()>& bytes) {
    // Bytes are fetched when the action fires, so the copy reflects the current content; the
    // function object is held by value so it outlives this call.
    const auto copyAs = [bytes](QString (*form)(const QByteArray&)) {
        return [bytes, form] {
            const QByteArray copied = bytes();
            if (!copied.isEmpty())
                QGuiApplication::clipboard()->setText(form(copied));
        };
    };
    auto* hex = new QAction(QStringLiteral("Copy as &Hex"), owner);
    hex->setObjectName(QStringLiteral("actCopyHex"));
    // Only the hex action has the Copy shortcut; the text action is reachable through the menu
    // alone.
    hex->setShortcut(QKeySequence::Copy);
    hex->setShortcutContext(context);
    auto* text = new QAction(QStringLiteral("Copy as &Text"), owner);
    text->setObjectName(QStringLiteral("actCopyText"));
    owner->addAction(hex);
    owner->addAction(text);
    // The context menu lists the owner's actions, so the two just added make up the menu.
    owner->setContextMenuPolicy(Qt::ActionsContextMenu);
    QObject::connect(hex, &QAction::triggered, owner, copyAs(&engine::bytesToHexPairs));
    QObject::connect(text, &QAction::triggered, owner, copyAs(&engine::bytesToShownText));
    return {hex, text};
}

void setPlainToolTip(QWidget* widget, const QString& text) {
    // A tooltip has no text format of its own: the text is escaped and given
    // as rich text, on one line as a plain one would be.
    widget->setToolTip(
        text.isEmpty()
            ? QString()
            : QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(text.toHtmlEscaped()));
}

void setTabChain(const QList<QWidget*>& order) {
    // Links neighbours pairwise: [a, b, c] sets a to b, then b to c; fewer than two widgets sets
    // nothing.
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

} // namespace platform
