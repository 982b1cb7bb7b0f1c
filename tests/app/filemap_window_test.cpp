// The map in the main window's scroll bar, driven by real input: it is drawn
// for the file selected, a middle click or Shift+click on a band shows the
// band's page while a plain click still pages by one, the tooltip and the
// accessible description name the classes, and a file that grows is mapped
// again at its new size.
#include "app/frmmain.h"
#include "core/page.h"
#include "tests/mainwindow_session.h"

#include <QFile>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <random>

namespace {

using engine::BandClass;
using engine::ByteNumber;

constexpr int kRegion = 256 * 1024;

QByteArray textBytes(int n) {
    const QByteArray line("a line of text, as a log holds them\n");
    QByteArray b;
    while (b.size() < n)
        b += line;
    return b.left(n);
}

QByteArray randomBytes(int n) {
    std::mt19937 rng(31);
    QByteArray b(n, '\0');
    for (char& c : b)
        c = static_cast<char>(rng());
    return b;
}

} // namespace

class FileMapWindowTest : public QObject, MainWindowSession {
    Q_OBJECT

    view::MapScrollBar* bar() const { return window->VScroll1; }
    ByteNumber pageShown() const { return core::pageIndexOfByte(state->PageStart); }

    // Zeros, text, random bytes, a hole and text again, a region each.
    QString regionsFile() {
        const QString path = dir->path(QStringLiteral("regions.bin"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.write(QByteArray(kRegion, '\0') + textBytes(kRegion) + randomBytes(kRegion));
            f.seek(4 * kRegion);
            f.write(textBytes(kRegion));
        }
        return path;
    }
    void waitForMap() {
        QVERIFY(bar()->mapScan());
        QTRY_VERIFY_WITH_TIMEOUT(bar()->mapScan()->finished(), 30'000);
        QVERIFY(bar()->mapScan()->map().complete());
    }
    // The point of the map that stands for this offset.
    QPoint mapPointOf(ByteNumber offset) const {
        const QRect r = bar()->mapRect();
        return {r.center().x(),
                r.top() + static_cast<int>(offset * r.height() / state->fileSession.FileSize)};
    }
    QPoint troughBelowThumb() const {
        QStyleOptionSlider option;
        option.initFrom(bar());
        option.orientation = Qt::Vertical;
        option.minimum = bar()->minimum();
        option.maximum = bar()->maximum();
        option.sliderPosition = bar()->sliderPosition();
        option.sliderValue = bar()->value();
        option.singleStep = bar()->singleStep();
        option.pageStep = bar()->pageStep();
        return bar()
            ->style()
            ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddPage, bar())
            .center();
    }

  private slots:
    void init() { QVERIFY(startSession()); }
    void cleanup() { endSession(); }

    void mapsTheRegionsInOrder() {
        open(regionsFile());
        waitForMap();
        const engine::FileMap& map = bar()->mapScan()->map();
        QCOMPARE(map.size(), 5 * kRegion);
        // The bands in each region, away from its edges, have its class.
        const BandClass regions[] = {BandClass::Zeros, BandClass::Text, BandClass::Dense,
                                     BandClass::Hole, BandClass::Text};
        for (int region = 0; region < 5; ++region)
            for (int b = map.bandOf(ByteNumber{region} * kRegion) + 1;
                 b < map.bandOf(ByteNumber{region + 1} * kRegion - 1); ++b)
                QCOMPARE(map.classOf(b), regions[region]);
        // Told at the bar's next look at the map, once the scan has ended.
        QTRY_COMPARE(bar()->accessibleDescription(),
                     QStringLiteral("Map at the page shown: zeros"));
    }

    void aChosenBandShowsItsPage() {
        open(regionsFile());
        waitForMap();
        const engine::FileMap& map = bar()->mapScan()->map();
        const auto expectPageOf = [&](QPoint at) {
            const int band = bar()->bandAt(at);
            QVERIFY(band >= 0);
            QCOMPARE(pageShown(), core::pageIndexOfByte(map.begin(band) + 1));
            QCOMPARE(bar()->value(), static_cast<int>(pageShown()));
        };
        const QPoint inRandom = mapPointOf(2 * kRegion + kRegion / 2);
        QTest::mouseClick(bar(), Qt::LeftButton, Qt::ShiftModifier, inRandom);
        expectPageOf(inRandom);
        QCOMPARE(bar()->accessibleDescription(),
                 QStringLiteral("Map at the page shown: dense data"));
        QVERIFY(
            bar()->toolTipAt(inRandom).startsWith(QStringLiteral("Bytes %1-%2: dense data\n")
                                                      .arg(map.begin(bar()->bandAt(inRandom)) + 1)
                                                      .arg(map.end(bar()->bandAt(inRandom)))));

        const QPoint inHole = mapPointOf(3 * kRegion + kRegion / 2);
        QTest::mouseClick(bar(), Qt::MiddleButton, {}, inHole);
        expectPageOf(inHole);
        QCOMPARE(bar()->accessibleDescription(), QStringLiteral("Map at the page shown: hole"));
        QVERIFY(bar()->toolTipAt(inHole).contains(QStringLiteral(": hole\n")));

        // A plain click in the trough pages by one, as it always has.
        const ByteNumber before = pageShown();
        QTest::mouseClick(bar(), Qt::LeftButton, {}, troughBelowThumb());
        QTRY_COMPARE(pageShown(), before + 1);
        QCOMPARE(fakes->prompts.beeps, 0);
    }

    void aNewFileReplacesTheMapAndAGrowingOneIsMappedAgain() {
        open(regionsFile());
        waitForMap();
        const QString path = dir->file(QStringLiteral("log.txt"), textBytes(kRegion));
        open(path);
        waitForMap();
        QCOMPARE(bar()->mapScan()->map().size(), kRegion);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::Append));
            f.write(QByteArray(kRegion, '\0'));
        }
        window->fileWatch().checkNow();
        waitForMap();
        const engine::FileMap& map = bar()->mapScan()->map();
        QCOMPARE(map.size(), 2 * kRegion);
        QCOMPARE(map.classOf(0), BandClass::Text);
        QCOMPARE(map.classOf(map.bands() - 1), BandClass::Zeros);
    }
};

QTEST_MAIN(FileMapWindowTest)
#include "filemap_window_test.moc"
