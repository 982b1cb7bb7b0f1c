// The page, row, column and pointer mapping: for any file size and any byte
// of the file, the page that holds it, its place in the page text, the
// character and hex digits shown there, the place that column maps back to
// and the byte under the pointer at that cell all agree; the range label
// names the page; any point over the view maps to a byte of the page or none.
#include "core/page.h"
#include "engine/bytechars.h"
#include "fuzz/check.h"
#include "view/pagetext.h"
#include "view/positions.h"

#include <array>
#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::int32_t fileSize = in.ConsumeIntegralInRange<std::int32_t>(1, INT32_MAX);
    // Bytes near either end of the file as often as anywhere else.
    const std::int32_t n =
        in.ConsumeBool()
            ? in.ConsumeIntegralInRange<std::int32_t>(1, fileSize)
            : fileSize - in.ConsumeIntegralInRange<std::int32_t>(0, std::min(fileSize - 1, 400));
    const int charWidth = in.ConsumeIntegralInRange(1, 40);
    const int lineHeight = in.ConsumeIntegralInRange(1, 60);
    const double jitterX = in.ConsumeFloatingPointInRange(-0.49, 0.49);
    const double jitterY = in.ConsumeFloatingPointInRange(-0.49, 0.49);
    const double anyX = in.ConsumeFloatingPointInRange(-1e7, 1e7);
    const double anyY = in.ConsumeFloatingPointInRange(-1e7, 1e7);
    std::array<unsigned char, PageSize> buffer{};
    const std::vector<unsigned char> bytes = in.ConsumeRemainingBytes<unsigned char>();
    std::copy_n(bytes.begin(), std::min(bytes.size(), buffer.size()), buffer.begin());

    const std::int32_t page = view::pageIndexOf(n);
    const std::int64_t pageStart = std::int64_t{page} * PageSize + 1;
    const std::int64_t pageEnd = std::min<std::int64_t>(pageStart + PageSize - 1, fileSize);
    FUZZ_CHECK(pageStart <= n && n <= pageEnd);
    FUZZ_CHECK(page <= view::lastPageIndex(fileSize));
    FUZZ_CHECK(view::lastPageIndex(fileSize) == view::pageIndexOf(fileSize));
    FUZZ_CHECK(view::rangeLabel(page, fileSize) ==
               QString::number(pageStart) + u'-' + QString::number(pageEnd));

    const int k = static_cast<int>(n - pageStart); // place in the page
    const int row = k / view::kBytesPerRow;
    const int column = 16 + 9 * ((k % view::kBytesPerRow) / 8) + k % 8;
    FUZZ_CHECK(view::groupSelectionStart(n) == view::kRowLength * row + 16 + 9 * (k % 32 / 8));

    const QString text =
        view::pageText(static_cast<std::int32_t>(pageStart), fileSize, buffer.data());
    const int rows = static_cast<int>((pageEnd - pageStart) / view::kBytesPerRow) + 1;
    FUZZ_CHECK(text.count(QStringLiteral("\r\n")) == rows * 4);
    const unsigned char v = buffer[static_cast<std::size_t>(k)];
    const QString hex = QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
    // The three lines of a row: the character, the first hex digit, the second.
    const QChar shown[3] = {engine::displayChar(v), hex[0], hex[1]};
    // A short last row has shorter lines: the heading, its bytes, a blank
    // after each group of eight, CR LF.
    const int inRow = static_cast<int>(std::min<std::int64_t>(
        view::kBytesPerRow, pageEnd - pageStart - std::int64_t{row} * view::kBytesPerRow + 1));
    const int lineLength = inRow == view::kBytesPerRow ? view::kLineLength : 16 + inRow + 4 + 2;
    for (int part = 0; part < 3; ++part) {
        const int line = row * 4 + part;
        const int offset = row * view::kRowLength + part * lineLength + column;
        FUZZ_CHECK(offset < text.size() && text[offset] == shown[part]);
        FUZZ_CHECK(view::pagePlaceAt(line, column) == k);
        const double x = (column + 0.75 + jitterX) * charWidth;
        const double y = (line + 0.5 + jitterY) * lineHeight;
        FUZZ_CHECK(view::ByteAtPoint(x, y, charWidth, lineHeight,
                                     static_cast<std::int32_t>(pageStart), fileSize) == n);
    }
    FUZZ_CHECK(!view::pagePlaceAt(row * 4 + 3, column));

    const auto any = view::ByteAtPoint(anyX, anyY, charWidth, lineHeight,
                                       static_cast<std::int32_t>(pageStart), fileSize);
    if (any)
        FUZZ_CHECK(*any >= pageStart && *any <= pageEnd);
    return 0;
}
