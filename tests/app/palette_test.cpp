// Every window stays readable on any desktop palette: where a window fixes
// its colours, each control's text keeps its contrast against what it is
// drawn on, under a light and a dark palette, and disabled text stays fainter
// than enabled text yet readable. With TARVO_SCREENS set, each window's image is saved
// there for a person to look at.
#include "app/frmmain.h"
#include "details/frmexam.h"
#include "platform/contrast.h"
#include "platform/controls.h"
#include "search/frmfind.h"
#include "search/progresswindow.h"
#include "settings/frmopt.h"
#include "tests/fakes.h"
#include "tests/fixtures.h"
#include "tests/mainwindow_session.h"
#include "view/byteview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace {

double contrast(const QColor& a, const QColor& b) {
    return platform::contrastRatio(a, b);
}

// A dark desktop palette, as dark colour schemes give it.
QPalette darkPalette() {
    QPalette p(QColor(220, 220, 220), QColor(53, 53, 53), QColor(80, 80, 80), QColor(30, 30, 30),
               QColor(45, 45, 45), QColor(230, 230, 230), QColor(255, 255, 255), QColor(35, 35, 35),
               QColor(53, 53, 53));
    p.setColor(QPalette::ButtonText, QColor(240, 240, 240));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(QPalette::Disabled, role, QColor(110, 110, 110));
    return p;
}

// What a control's text is drawn on: its own background where it has one
// (a button, a text box), else the first one behind it that is painted.
QColor background(const QWidget* w, QPalette::ColorGroup group) {
    if (w->backgroundRole() != QPalette::Window)
        return w->palette().color(group, w->backgroundRole());
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (p->autoFillBackground() || p->isWindow())
            return p->palette().color(group, p->backgroundRole());
    return w->palette().color(group, QPalette::Window);
}

} // namespace

class PaletteTest : public QObject, MainWindowSession {
    Q_OBJECT

    // Checks every control with text in `window`; returns the failures.
    static QStringList unreadable(QWidget* window) {
        QStringList out;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            const bool text =
                (qobject_cast<QLabel*>(w) && !qobject_cast<QLabel*>(w)->text().isEmpty()) ||
                qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w);
            if (!text || !w->isVisibleTo(window))
                continue;
            const auto ratio = [w](QPalette::ColorGroup g) {
                return contrast(w->palette().color(g, w->foregroundRole()), background(w, g));
            };
            const double enabled = ratio(QPalette::Active);
            const double disabled = ratio(QPalette::Disabled);
            const QString name = window->objectName() + QLatin1Char('.') + w->objectName() +
                                 QStringLiteral(" (%1)").arg(w->metaObject()->className());
            if (enabled < 4.5)
                out << QStringLiteral("%1: text contrast %2").arg(name).arg(enabled, 0, 'f', 2);
            // A button greyed when disabled, not brighter (the cue must not
            // be reversed), and still readable. (Labels and the go-to entry
            // are never disabled.)
            if (qobject_cast<QAbstractButton*>(w) && (disabled >= enabled || disabled < 4.5))
                out << QStringLiteral("%1: disabled contrast %2 against enabled %3")
                           .arg(name)
                           .arg(disabled, 0, 'f', 2)
                           .arg(enabled, 0, 'f', 2);
        }
        return out;
    }

    static void save(QWidget* window, const QString& palette) {
        const QString folder = qEnvironmentVariable("TARVO_SCREENS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        window->grab().save(folder + QLatin1Char('/') + palette + QLatin1Char('-') +
                            window->objectName() + QStringLiteral(".png"));
    }

  private slots:
    void everyControlIsReadable_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light palette") << false;
        QTest::newRow("dark palette") << true;
    }
    void everyControlIsReadable() {
        QFETCH(bool, dark);
        const QPalette before = QApplication::palette();
        if (dark)
            QApplication::setPalette(darkPalette());
        const QString paletteName = dark ? QStringLiteral("dark") : QStringLiteral("light");
        QVERIFY(startSession());
        open(dir->file(QStringLiteral("p"), countingBytes(400)));
        window->lblByte->setText(QStringLiteral("5"));
        state->DetailsArmed = true;
        window->txtHex_DblClick();

        QStringList failures;
        {
            search::frmFind find(*state, fakes->prompts, window.get());
            settings::frmOpt options(*state, fakes->prompts, fakes->colors, window.get());
            search::ProgressWindow progress(window.get());
            progress.setObjectName(QStringLiteral("progress"));
            for (QWidget* w : {static_cast<QWidget*>(window.get()), static_cast<QWidget*>(&find),
                               static_cast<QWidget*>(&options), static_cast<QWidget*>(&progress),
                               static_cast<QWidget*>(window->detailsWindow())}) {
                QVERIFY(w);
                w->show();
                QVERIFY(QTest::qWaitForWindowExposed(w));
                failures << unreadable(w);
                save(w, paletteName);
                w->hide();
            }
        }
        endSession();
        QApplication::setPalette(before);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }

    // The selection stays visible whatever colours the user stores for the
    // view, and comes back to the window's when they change again.
    void theSelectionShowsOnAnyStoredBackground() {
        QWidget window;
        window.setPalette(platform::fixedPalette(QColor(192, 192, 192), QColor(0, 0, 255)));
        auto* view = new view::ByteView(&window);
        const QColor navy(0, 0, 128);
        const QColor windowHighlight = window.palette().color(QPalette::Highlight);
        QCOMPARE(windowHighlight, navy);
        struct Case {
            QColor background, text, highlight, highlightedText;
        };
        const Case cases[] = {
            {QColor(192, 192, 192), Qt::black, navy, Qt::white},
            {QColor(0, 0, 140), Qt::yellow, Qt::yellow, QColor(0, 0, 140)},
            {Qt::white, QColor(0, 0, 128), navy, Qt::white},
        };
        for (const Case& c : cases) {
            view->setColors(c.background, c.text);
            for (const auto group : {QPalette::Active, QPalette::Inactive}) {
                QCOMPARE(view->palette().color(group, QPalette::Highlight), c.highlight);
                QCOMPARE(view->palette().color(group, QPalette::HighlightedText),
                         c.highlightedText);
            }
            QVERIFY(platform::contrastRatio(view->palette().color(QPalette::Highlight),
                                            c.background) >= platform::kShapeContrast);
        }
    }
};

QTEST_MAIN(PaletteTest)
#include "palette_test.moc"
