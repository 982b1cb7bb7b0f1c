#pragma once
#include "engine/byte_source.h"
#include "engine/file_map.h"

#include <QColor>
#include <QScrollBar>
#include <QTimer>
#include <memory>

namespace view {

// The page scroll bar with the map of the file drawn in its trough: one band
// per equal share of the file, from the top to the bottom, coloured by what
// its bytes are (engine::BandClass). The map is drawn on worker threads
// while the window answers; the scroll bar looks at it a few times a second
// and repaints what changed. It stays a scroll bar in every way: arrows,
// trough clicks, the thumb's drag, the wheel and the keys do as before, and
// the thumb shows on both sides of the map with the shown page marked across
// it. A middle click, or a click with Shift, on the map asks for the page of
// the band under the pointer (bandChosen); the tooltip names that band's
// bytes and class and explains the colours; the accessible description names
// the class of the band the shown page lies in.
class MapScrollBar : public QScrollBar {
    Q_OBJECT
  public:
    explicit MapScrollBar(QWidget* parent = nullptr);
    ~MapScrollBar() override;

    // Maps the file the source reads, of size bytes, anew: any map before is cancelled.
    void startMap(std::shared_ptr<const engine::ByteSource> source, engine::ByteNumber size);
    // The same file changed (its size or its bytes): the bands are looked at
    // again, each showing the class the map had there until then.
    void redrawMap(std::shared_ptr<const engine::ByteSource> source, engine::ByteNumber size);
    // No map: the trough is empty (the file is gone).
    void stopMap();
    // While paused (a search runs) the map's workers wait.
    void pauseMap(bool paused);
    // The shown page starts at this offset (counted from 0): it is marked on
    // the map and its band's class described; the workers give way to the
    // page's reading for a moment.
    void setShownOffset(engine::ByteNumber offset);

    [[nodiscard]] const engine::MapScan* mapScan() const { return scan_.get(); }
    // The area of the trough the map is drawn in.
    [[nodiscard]] QRect mapRect() const;
    // The band drawn at this point, or -1 outside the map.
    [[nodiscard]] int bandAt(QPoint pos) const;
    // The text of the tooltip at this point.
    [[nodiscard]] QString toolTipAt(QPoint pos) const;

    // How each class is drawn, and its name as the tooltip and the
    // description give it. Holes are drawn in holeHatch() lines over their colour.
    [[nodiscard]] static QColor classColor(engine::BandClass c);
    [[nodiscard]] static QColor holeHatch();
    [[nodiscard]] static QString className(engine::BandClass c);
    // The colours and classes explained, a line each.
    [[nodiscard]] static QString legend();

  signals:
    // A band was chosen (middle click or Shift+click): its first byte's offset.
    void bandChosen(engine::ByteNumber offset);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void begin(std::unique_ptr<engine::MapScan> scan);
    void look();
    void describeShownBand();
    [[nodiscard]] int bandsWanted() const;

    std::unique_ptr<engine::MapScan> scan_;
    QTimer look_; // looks at the map while its workers work
    std::uint64_t drawnVersion_ = 0;
    engine::ByteNumber shownOffset_ = 0;
    bool paused_ = false;
};

} // namespace view
