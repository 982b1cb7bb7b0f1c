#pragma once
#include "core/page.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace core {

// The two ways the windows write a byte's place: its byte number counted
// from 1 in decimal ("512"), or its offset counted from 0 in hexadecimal
// with a "0x" prefix ("0x1FF"), as other tools print offsets.
enum class NumberStyle { ByteNumbers, HexOffsets };

// How the places of one file's bytes are written in one style. Hexadecimal
// offsets have as many digits as the file's largest offset needs, so that
// every offset of the file has the same width.
class ByteNumberStyle {
  public:
    static constexpr int kMinimumHeading = 10;

    constexpr ByteNumberStyle() = default;
    constexpr ByteNumberStyle(NumberStyle style, ByteNumber fileSize)
        : style_(style), fileSize_(fileSize < 0 ? 0 : fileSize) {}

    [[nodiscard]] constexpr NumberStyle style() const { return style_; }
    [[nodiscard]] constexpr bool hexOffsets() const { return style_ == NumberStyle::HexOffsets; }

    // Hexadecimal digits of the file's largest offset; one for an empty file.
    [[nodiscard]] constexpr int hexDigits() const {
        int digits = 1;
        for (ByteNumber v = fileSize_ - 1; v >= 16; v /= 16)
            ++digits;
        return digits;
    }
    // Decimal digits of the file's size, the largest byte number.
    [[nodiscard]] constexpr int decimalDigits() const {
        int digits = 1;
        for (ByteNumber v = fileSize_; v >= 10; v /= 10)
            ++digits;
        return digits;
    }
    // Characters of a row heading: at least ten, and the longest number of
    // the file whole ("0x" and its digits for offsets).
    [[nodiscard]] constexpr int headingWidth() const {
        const int longest = hexOffsets() ? 2 + hexDigits() : decimalDigits();
        return longest < kMinimumHeading ? kMinimumHeading : longest;
    }

    // Byte number n (counted from 1) as this style writes it: "512" or "0x1FF".
    [[nodiscard]] QString number(ByteNumber n) const;
    // The same, as a row heading of headingWidth() characters: byte numbers
    // filled with zeros on the left ("0000000161"), offsets with blanks.
    [[nodiscard]] QString heading(ByteNumber n) const;
    // "first-last", e.g. "161-320" or "0x0A0-0x13F".
    [[nodiscard]] QString range(ByteNumber first, ByteNumber last) const;
    // What the numbers are, for tooltips and the options dialog.
    [[nodiscard]] QString description() const { return describe(style_); }
    [[nodiscard]] static QString describe(NumberStyle style);

    // The byte number that typed text stands for, in either style: "0x" and
    // hexadecimal digits are an offset counted from 0, decimal digits alone
    // a byte number counted from 1. Blanks around it are ignored, leading
    // zeros are allowed. None for anything else and for a value past the
    // largest byte number; a decimal 0 is returned as 0.
    [[nodiscard]] static std::optional<ByteNumber> parse(QStringView text);

  private:
    NumberStyle style_ = NumberStyle::ByteNumbers;
    ByteNumber fileSize_ = 0;
};

} // namespace core
