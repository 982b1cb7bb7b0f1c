/*
 * Runs one engine::MapScan at a time and paints its FileMap inside the scroll bar's groove.
 * startMap and redrawMap build a scan, and begin() cancels the old one and installs it. The look_
 * timer then compares the map's version every kLookInterval, repaints only when it changed, and
 * stops once the scan has finished. setShownOffset records the shown page, asks a running scan to
 * hold for kPageHold and updates the accessible description. Painting, tooltips and band picking
 * all turn pixel rows into bands through mapRect(), so they agree on which band lies under a
 * point.
 */
#include "view/mapscrollbar.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>
#include <QToolTip>
#include <chrono>

namespace view {

namespace {

using engine::BandClass;

// How often the map is looked at while its workers work: about twenty times a second.
constexpr std::chrono::milliseconds kLookInterval{50};
// How long the workers wait after a page is shown, for the next one.
constexpr std::chrono::milliseconds kPageHold{30};
// The bands when the trough has no height yet.
constexpr int kDefaultBands = 240;

const QColor kFrame(0x5a, 0x5a, 0x5a);

} // namespace

// The timer is only set up here: begin() starts it, and look() stops it.
MapScrollBar::MapScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
    look_.setInterval(kLookInterval);
    connect(&look_, &QTimer::timeout, this, &MapScrollBar::look);
}

MapScrollBar::~MapScrollBar() = default;

// Unknown, like any value not listed, falls through to the grey after the switch.
QColor MapScrollBar::classColor(BandClass c) {
    // Mid tones, each apart from the others in lightness or hue, inside a
    // dark grey frame: they read on a light trough and on a dark one.
    switch (c) {
    case BandClass::Hole:
        return {0xd8, 0xd8, 0xd8};
    case BandClass::Zeros:
        return {0x1c, 0x1c, 0x1c};
    case BandClass::Text:
        return {0x2f, 0x7f, 0xd0};
    case BandClass::Dense:
        return {0xe8, 0x73, 0x1c};
    case BandClass::Other:
        return {0x9a, 0x6c, 0xcf};
    case BandClass::Unknown:
        break;
    }
    return {0xa0, 0xa0, 0xa0};
}

QColor MapScrollBar::holeHatch() {
    return {0x6e, 0x6e, 0x6e};
}

// Unknown falls through to "not yet known", the words the legend gives for grey.
QString MapScrollBar::className(BandClass c) {
    switch (c) {
    case BandClass::Hole:
        return QStringLiteral("hole");
    case BandClass::Zeros:
        return QStringLiteral("zeros");
    case BandClass::Text:
        return QStringLiteral("text");
    case BandClass::Dense:
        return QStringLiteral("dense data");
    case BandClass::Other:
        return QStringLiteral("other binary");
    case BandClass::Unknown:
        break;
    }
    return QStringLiteral("not yet known");
}

// This text is added after the band's own line in every tooltip, and its colours follow classColor
// and holeHatch.
QString MapScrollBar::legend() {
    return QStringLiteral("Map of the file, top to bottom:\n"
                          "hatched light grey: hole (never written)\n"
                          "black: zeros\n"
                          "blue: text (90% or more printable)\n"
                          "orange: dense data (compressed, encrypted, random)\n"
                          "violet: other binary\n"
                          "grey: not yet known\n"
                          "Middle click or Shift+click: go to the band");
}

// One band per pixel row of the map area, so each row paints exactly one band; before layout the
// height can be 0 or less, and kDefaultBands is asked for instead.
int MapScrollBar::bandsWanted() const {
    const int rows = mapRect().height();
    return rows > 0 ? rows : kDefaultBands;
}

// A fresh scan, with no earlier map to start from.
void MapScrollBar::startMap(std::shared_ptr<const engine::ByteSource> source,
                            engine::ByteNumber size) {
    begin(std::make_unique<engine::MapScan>(std::move(source), size, bandsWanted()));
}

// The current map is passed while scan_ still holds the old scan; begin() replaces scan_ only
// after the new scan has been built, so the bands start from their old classes.
void MapScrollBar::redrawMap(std::shared_ptr<const engine::ByteSource> source,
                             engine::ByteNumber size) {
    begin(std::make_unique<engine::MapScan>(std::move(source), size, bandsWanted(),
                                            engine::MapScan::Options{},
                                            scan_ ? &scan_->map() : nullptr));
}

// The pause state carries over, so a scan started during a search waits as well. drawnVersion_
// goes back to 0 so that the first look() redraws unless the version is still 0, and look() runs
// at once rather than one interval later.
void MapScrollBar::begin(std::unique_ptr<engine::MapScan> scan) {
    if (scan_)
        scan_->cancel();
    scan_ = std::move(scan);
    scan_->pause(paused_);
    scan_->start();
    drawnVersion_ = 0;
    look_.start();
    look();
}

// With no scan, paintEvent draws no map, describeShownBand clears the description and bandAt
// returns -1 everywhere.
void MapScrollBar::stopMap() {
    scan_.reset();
    look_.stop();
    describeShownBand();
    update();
}

// The flag is kept even with no scan, so that begin() applies it to the next one.
void MapScrollBar::pauseMap(bool paused) {
    paused_ = paused;
    if (scan_)
        scan_->pause(paused);
}

// Only a scan that is still running is asked to hold; update() always repaints the page mark.
void MapScrollBar::setShownOffset(engine::ByteNumber offset) {
    shownOffset_ = offset;
    if (scan_ && !scan_->finished())
        scan_->hold(kPageHold);
    describeShownBand();
    update();
}

// Repaints and redescribes only when the map's version differs from the one last drawn, so a tick
// with no change costs one comparison.
void MapScrollBar::look() {
    if (!scan_) {
        look_.stop();
        return;
    }
    // Whether it has ended is asked first: the last change is drawn either way.
    const bool ended = scan_->finished();
    const std::uint64_t version = scan_->map().version();
    if (version != drawnVersion_) {
        drawnVersion_ = version;
        describeShownBand();
        update();
    }
    if (ended)
        look_.stop();
}

// Clamping keeps an offset at or past the file's end inside the last band. With no scan or no
// bands the description becomes empty, and it is set only when it changes.
void MapScrollBar::describeShownBand() {
    QString description;
    if (scan_ && scan_->map().bands() > 0) {
        const engine::FileMap& map = scan_->map();
        const int band =
            map.bandOf(std::clamp<engine::ByteNumber>(shownOffset_, 0, map.size() - 1));
        description = QStringLiteral("Map at the page shown: ") + className(map.classOf(band));
    }
    if (description != accessibleDescription())
        setAccessibleDescription(description);
}

// Narrows the groove by a side margin of at least 3 pixels (a fifth of its width) and by 1 pixel
// at the top and bottom, which leaves room for the frame drawn one pixel outside. For example, a
// 15-pixel groove gives a side of 3 and a map 9 pixels wide.
QRect MapScrollBar::mapRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove =
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, this);
    // The thumb shows at both sides of the map.
    const int side = std::max(3, groove.width() / 5);
    return groove.adjusted(side, 1, -side, -1);
}

// Row times bands is taken in 64 bits so it cannot overflow. For example, with 480 bands over 240
// rows, row 10 gives band 20. contains() keeps the result below bands, and the formula is the same
// as classAtRow in paintEvent.
int MapScrollBar::bandAt(QPoint pos) const {
    const QRect r = mapRect();
    if (!scan_ || scan_->map().bands() == 0 || !r.contains(pos))
        return -1;
    const int bands = scan_->map().bands();
    return static_cast<int>(std::int64_t{pos.y() - r.top()} * bands / r.height());
}

// Band offsets count from 0 and are shown from 1. The empty string outside the map is what event()
// takes as the signal to hide the tooltip.
QString MapScrollBar::toolTipAt(QPoint pos) const {
    const int band = bandAt(pos);
    if (band < 0)
        return {};
    const engine::FileMap& map = scan_->map();
    return QStringLiteral("Bytes %1-%2: %3\n\n")
               .arg(map.begin(band) + 1)
               .arg(map.end(band))
               .arg(className(map.classOf(band))) +
           legend();
}

// The standard scroll bar is drawn first and the map over its groove, so the thumb stays visible
// in the side margins that mapRect leaves.
void MapScrollBar::paintEvent(QPaintEvent* event) {
    QScrollBar::paintEvent(event);
    if (!scan_ || scan_->map().bands() == 0)
        return;
    const engine::FileMap& map = scan_->map();
    const QRect r = mapRect();
    if (r.height() <= 0 || r.width() <= 0)
        return;
    QPainter p(this);
    p.fillRect(r.adjusted(-1, -1, 1, 1), kFrame);
    // Rows of the same class are drawn as one rectangle; holes get their hatch over it.
    const int bands = map.bands();
    // Each row shows the band that its proportional position falls in: with more bands than rows
    // some bands are never drawn, and with fewer bands one band spans several rows.
    const auto classAtRow = [&](int row) {
        return map.classOf(static_cast<int>(std::int64_t{row} * bands / r.height()));
    };
    // Runs of equal class become one fill: rows 0 to 9 of zeros and rows 10 to 39 of text give two
    // rectangles instead of forty.
    for (int row = 0; row < r.height();) {
        const BandClass c = classAtRow(row);
        int next = row + 1;
        while (next < r.height() && classAtRow(next) == c)
            ++next;
        const QRect run(r.left(), r.top() + row, r.width(), next - row);
        p.fillRect(run, classColor(c));
        if (c == BandClass::Hole)
            p.fillRect(run, QBrush(holeHatch(), Qt::BDiagPattern));
        row = next;
    }
    // The shown page: a light line between two dark ones across the whole
    // trough, so that it shows on every colour and meets the thumb's sides.
    const auto y = static_cast<int>(
        r.top() + engine::Wide{std::clamp<engine::ByteNumber>(shownOffset_, 0, map.size())} *
                      r.height() / map.size());
    // The groove is looked up again because the black band spans the groove's full width, not just
    // mapRect.
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove =
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, this);
    // An offset at the file's end gives y = r.top() + height, one row past the map; clamping to
    // r.bottom() keeps the mark on the last row.
    const int markY = std::clamp(y, r.top(), r.bottom());
    // The black band is three rows tall and spans the whole groove, while the white row lies only
    // inside the map, so the mark reaches the thumb at both sides.
    p.fillRect(QRect(groove.left(), markY - 1, groove.width(), 3), Qt::black);
    p.fillRect(QRect(r.left(), markY, r.width(), 1), Qt::white);
}

// A middle press, or a left press with Shift, on a band emits that band's first offset and is
// consumed. Any other press, or a choosing press outside the map, goes to QScrollBar as usual.
void MapScrollBar::mousePressEvent(QMouseEvent* event) {
    const bool choose =
        event->button() == Qt::MiddleButton ||
        (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier) != 0);
    if (choose) {
        const int band = bandAt(event->position().toPoint());
        if (band >= 0) {
            event->accept();
            emit bandChosen(scan_->map().begin(band));
            return;
        }
    }
    QScrollBar::mousePressEvent(event);
}

// Tooltips are answered here so that their text follows the band under the pointer.
bool MapScrollBar::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = toolTipAt(help->pos());
        // Outside the map, any tooltip already shown is hidden and no new one appears.
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        // Plain text on lines of their own, whatever it holds.
        const QRect r = mapRect();
        // The tooltip's rect is the band's strip of rows, the row-to-band proportion turned
        // around, and it is at least 1 pixel high when several bands share a row. Qt hides a
        // tooltip once the pointer leaves its rect, so moving to another band brings up that
        // band's text.
        const int band = bandAt(help->pos());
        const int bands = scan_->map().bands();
        const int top = r.top() + static_cast<int>(std::int64_t{band} * r.height() / bands);
        const int bottom = r.top() + static_cast<int>(std::int64_t{band + 1} * r.height() / bands);
        QToolTip::showText(
            help->globalPos(),
            QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(text.toHtmlEscaped()), this,
            QRect(r.left(), top, r.width(), std::max(1, bottom - top)));
        return true;
    }
    return QScrollBar::event(event);
}

} // namespace view
