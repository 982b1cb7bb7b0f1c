#include "platform/controls.h"

namespace platform {

QPushButton* button(QWidget* parent, const char* name, const QString& caption, QRect twips,
                    const QFont& font, bool neverDefault) {
    auto* b = placed(new QPushButton(caption, parent), name, twips.x(), twips.y(), twips.width(),
                     twips.height());
    b->setFont(font);
    if (neverDefault) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    return b;
}

void setTextBoxColors(QWidget* box, const QColor& background, const QColor& text) {
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, background);
    pal.setColor(QPalette::Text, text);
    box->setPalette(pal);
}

void setTabChain(const QList<QWidget*>& order) {
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

} // namespace platform
