#pragma once
#include <QFont>
#include <QFontMetrics>
#include <functional>

// The three designed typefaces and what stands in for them here.
namespace platform {

// "Fixedsys" 9: a fixed-pitch font at 9 pt whose every byte character is one cell wide.
[[nodiscard]] QFont fixedsysFont();
// "Courier New" at the given size; fontconfig maps it to Liberation Mono or DejaVu Sans Mono.
[[nodiscard]] QFont courierNewFont(double pointSize, bool bold);
// "MS Sans Serif": the application's sans-serif font at the given size.
[[nodiscard]] QFont sansSerifFont(double pointSize, bool bold, bool italic = false,
                                  bool underline = false);

} // namespace platform

class QLabel;
namespace platform {
// Lowers the font's size in half points until `fits` accepts its metrics or
// the size is 6 points or less; `fits` last sees the font returned.
[[nodiscard]] QFont shrinkFontUntil(QFont font,
                                    const std::function<bool(const QFontMetrics&)>& fits);

// Lowers the label's font size, in half points, until its text fits the
// label's width: substitute faces can be wider than the designed one.
void shrinkFontToFit(QLabel* label);
} // namespace platform
