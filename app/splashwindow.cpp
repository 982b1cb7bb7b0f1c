#include "app/splashwindow.h"

#include "app/resources.h"
#include "platform/accessible.h"
#include "platform/fonts.h"
#include "platform/twips.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QSvgWidget>
#include <QTimer>

namespace app {

namespace {

const QColor kBlue(0, 0, 255);
const QColor kYellow(255, 255, 0);

// The label shows its text as plain text and wraps it. Its background is translucent so the
// dialog's blue shows behind the coloured text.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, QRect twips,
                  const QFont& font, const QColor& color, Qt::Alignment align) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(platform::twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    l->setFont(font);
    l->setAlignment(align);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

// A drawing that can also take the keyboard focus; it shows a focus frame then.
class FocusPicture : public QSvgWidget {
  public:
    using QSvgWidget::QSvgWidget;

  protected:
    // The drawing is painted first and the focus frame over it. The frame is inset by one pixel on
    // each side so it stays inside the widget's edges.
    void paintEvent(QPaintEvent* event) override {
        QSvgWidget::paintEvent(event);
        if (!hasFocus())
            return;
        QStylePainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(1, 1, -1, -1);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }
};

// Screen readers see the focusable drawing as the button it acts as, which
// they can press.
class FocusPictureAccessible : public QAccessibleWidget {
  public:
    explicit FocusPictureAccessible(FocusPicture* picture)
        : QAccessibleWidget(picture, QAccessible::Button) {}

    [[nodiscard]] QStringList actionNames() const override { return {pressAction()}; }
    // Any action other than press is ignored. A press sends a Return key press to the drawing,
    // which the dialog's event filter on Picture2 takes as a click.
    void doAction(const QString& action) override {
        if (action != pressAction())
            return;
        // Pressed as Enter presses it.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(widget(), &enter);
    }
};

// Only focusable drawings are made as FocusPicture. The others are plain QSvgWidgets and take no
// focus.
QSvgWidget* makePicture(QWidget* parent, const char* name, const QString& resource, QRect twips,
                        bool focusable = false) {
    platform::provideAccessible<FocusPicture, FocusPictureAccessible>();
    QSvgWidget* p =
        focusable ? new FocusPicture(resource, parent) : new QSvgWidget(resource, parent);
    p->setObjectName(QLatin1String(name));
    p->setGeometry(platform::twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    // The background is filled with the dialog's blue, so any area the drawing leaves empty
    // matches the window.
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, kBlue);
    p->setPalette(pal);
    // Every drawing starts hidden. Form_Activate shows them after the first show.
    p->hide();
    return p;
}

} // namespace

SplashWindow::SplashWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool) {
    initTarvoResources();
    setObjectName(QStringLiteral("splash"));
    setModal(true);
    // The fixed 7470 x 6510 twip size matches the twip geometry of every child, so the layout
    // keeps its proportions.
    setFixedSize(platform::twipsSize(7470, 6510));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBlue);
    setPalette(pal);
    setAutoFillBackground(true);

    const Qt::Alignment centred = Qt::AlignCenter;
    Label2 = makeLabel(this, "Label2", QStringLiteral("What's in that byte !!"),
                       {0, 120, 5235, 735}, platform::sansSerifFont(24, true, true, true), kYellow,
                       Qt::AlignLeft | Qt::AlignVCenter);
    // With wrapping turned off, the long title stays on one line and shrinkFontToFit is left to
    // fit it to the label.
    Label2->setWordWrap(false);
    platform::shrinkFontToFit(Label2);
    lblTarvo = makeLabel(this, "lblTarvo", {}, {120, 1020, 3075, 615},
                         platform::sansSerifFont(24, true), kYellow, centred);
    lblVersion = makeLabel(this, "lblVersion", {}, {540, 1620, 2175, 315},
                           platform::sansSerifFont(12, true), kYellow, centred);
    Label3 =
        makeLabel(this, "Label3", QStringLiteral("Ascii, Hex, Decimal, Binary file browse utility"),
                  {300, 2160, 2715, 1035}, platform::sansSerifFont(12, true), kYellow, centred);
    lblContact = makeLabel(this, "lblContact",
                           QStringLiteral("Vornsys Software Works\n"
                                          "TARVO Desk\n"
                                          "Post Box 1010\n"
                                          "Harbour Point\n"
                                          "Telephone 000-0101\n"
                                          "Fax 000-0102\n"
                                          "tarvo@vornsys.example\n"
                                          "www.vornsys.example"),
                           {300, 3300, 2900, 2280}, platform::sansSerifFont(8.25, true), kYellow,
                           Qt::AlignLeft | Qt::AlignTop);
    lblNotice =
        makeLabel(this, "lblNotice", {}, {300, 5700, 3100, 600},
                  platform::sansSerifFont(7.5, false), kYellow, Qt::AlignLeft | Qt::AlignTop);

    Picture1 = makePicture(this, "Picture1", QStringLiteral(":/splash-byte.svg"),
                           {3000, 1080, 4332, 4272});
    Picture2 = makePicture(this, "Picture2", QStringLiteral(":/splash-enter.svg"),
                           {3480, 5520, 3012, 732}, true);
    Picture3 = makePicture(this, "Picture3", QStringLiteral(":/splash-question.svg"),
                           {5160, 60, 1935, 1035});
    // Label1 is a child of Picture3, so its twip geometry (300, 120) is measured from the
    // drawing's corner, not the dialog's.
    Label1 = new QLabel(QStringLiteral("???"), Picture3);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(platform::twipsRect(300, 120, 1275, 555));
    Label1->setFont(platform::sansSerifFont(24, true, true));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    QPalette qp = Label1->palette();
    qp.setColor(QPalette::WindowText, Qt::black);
    Label1->setPalette(qp);

    Picture2->setCursor(Qt::PointingHandCursor);
    Label1->setCursor(Qt::PointingHandCursor);
    // The frameless window shows no title; screen readers announce it.
    setWindowTitle(QStringLiteral("Welcome to TARVO"));
    // The keyboard's way on: the lower drawing takes the focus and answers
    // Enter and Space as a click.
    Picture2->setFocusPolicy(Qt::StrongFocus);
    Picture2->setAccessibleName(QStringLiteral("Continue"));
    // Only Picture2 and Label1 are filtered, and eventFilter turns their keys and mouse releases
    // into clicks.
    Picture2->installEventFilter(this);
    Label1->installEventFilter(this);
}

void SplashWindow::Form_Load() {
    // The dialog is placed at the screen's top-left corner.
    move(0, 0);
    lblTarvo->setText(QStringLiteral("TARVO"));
    lblVersion->setText(QStringLiteral(TARVO_VERSION));
    lblNotice->setText(QStringLiteral(
        "\u00A9 2024 Vornsys Software Works.\nFree software under the MIT License."));
}

void SplashWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Without a window manager the window may never be activated, so the
    // drawings follow the first show as well; otherwise nothing could be clicked.
    QTimer::singleShot(0, this, &SplashWindow::Form_Activate);
}

void SplashWindow::Form_Activate() {
    // showEvent posts this call on every show, so the flag keeps the drawings from being shown and
    // focused again after the first time.
    if (picturesShown_)
        return;
    picturesShown_ = true;
    for (auto* picture : {Picture1, Picture2, Picture3}) {
        picture->show();
        // repaint draws the drawing at once instead of waiting for a later paint event.
        picture->repaint();
    }
    // The focus goes to the lower drawing so that Enter or Space closes the splash without a click
    // first.
    Picture2->setFocus();
}

bool SplashWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Picture2 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return, the keypad's Enter and Space all count as a click. The event is consumed so it
        // never reaches keyPressEvent.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            Picture2_Click();
            return true;
        }
    }
    // A release counts only inside the widget's own rectangle. A press that is dragged off before
    // release does nothing, as with a button, and the release is then passed on.
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* widget = static_cast<QWidget*>(watched);
        // position() is in the watched widget's coordinates, which is the same space as its
        // rect().
        if (widget->rect().contains(mouse->position().toPoint())) {
            if (watched == Picture2)
                Picture2_Click();
            else if (watched == Label1)
                Label1_Click();
            // A release inside either filtered widget is consumed after its click handler runs.
            return true;
        }
    }
    // Every other event goes on to the default filter.
    return QDialog::eventFilter(watched, event);
}

void SplashWindow::keyPressEvent(QKeyEvent* event) {
    // Only the lower drawing or the "???" closes the splash: Esc, and Enter
    // anywhere else, do nothing.
    event->accept();
}

// Both clicks end the modal dialog with the Accepted result.
void SplashWindow::Picture2_Click() {
    accept();
}
void SplashWindow::Label1_Click() {
    accept();
}

} // namespace app
