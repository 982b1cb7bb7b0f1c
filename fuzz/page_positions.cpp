// The page, row, column and pointer mapping: for any file size up to the
// largest byte number and any byte of the file, the page that holds it, its
// place in the page text (columns after headings as wide as the size needs),
// the character and hex digits shown there, the place that column maps back
// to and the byte under the pointer at that cell all agree; the range label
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
    const engine::ByteNumber fileSize =
        in.ConsumeIntegralInRange<engine::ByteNumber>(1, engine::kMaxByteNumber);
    // Bytes near either end of the file as often as anywhere else.
    const engine::ByteNumber n =
        in.ConsumeBool() ? in.ConsumeIntegralInRange<engine::ByteNumber>(1, fileSize)
                         : fileSize - in.ConsumeIntegralInRange<engine::ByteNumber>(
                                          0, std::min<engine::ByteNumber>(fileSize - 1, 400));
    // Every column follows from the width of the row headings.
    const view::PageLayout layout = view::PageLayout::forFileSize(fileSize);
    const int heading = layout.headingLength();
    const int charWidth = in.ConsumeIntegralInRange(1, 40);
    const int lineHeight = in.ConsumeIntegralInRange(1, 60);
    const double jitterX = in.ConsumeFloatingPointInRange(-0.49, 0.49);
    const double jitterY = in.ConsumeFloatingPointInRange(-0.49, 0.49);
    const double anyX = in.ConsumeFloatingPointInRange(-1e7, 1e7);
    const double anyY = in.ConsumeFloatingPointInRange(-1e7, 1e7);
    std::array<unsigned char, core::PageSize> buffer{};
    const std::vector<unsigned char> bytes = in.ConsumeRemainingBytes<unsigned char>();
    std::copy_n(bytes.begin(), std::min(bytes.size(), buffer.size()), buffer.begin());

    const engine::ByteNumber page = core::pageIndexOfByte(n);
    const engine::ByteNumber pageStart = page * core::PageSize + 1;
    // pageStart + 159 could pass the largest byte number: compared as distances.
    const engine::ByteNumber pageEnd =
        pageStart + std::min<engine::ByteNumber>(core::PageSize - 1, fileSize - pageStart);
    FUZZ_CHECK(pageStart <= n && n <= pageEnd);
    FUZZ_CHECK(page <= core::LastPageIndex(fileSize));
    FUZZ_CHECK(core::LastPageIndex(fileSize) == core::pageIndexOfByte(fileSize));
    FUZZ_CHECK(view::rangeLabel(page, fileSize) ==
               QString::number(pageStart) + u'-' + QString::number(pageEnd));

    const int k = static_cast<int>(n - pageStart); // place in the page
    const int row = k / view::kBytesPerRow;
    const int column = heading + 9 * ((k % view::kBytesPerRow) / 8) + k % 8;
    FUZZ_CHECK(view::groupSelectionStart(n, layout) ==
               layout.rowLength() * row + heading + 9 * (k % 32 / 8));

    const QString text = view::pageText(pageStart, fileSize, buffer.data());
    const int rows = static_cast<int>((pageEnd - pageStart) / view::kBytesPerRow) + 1;
    FUZZ_CHECK(text.count(QStringLiteral("\r\n")) == rows * 4);
    const unsigned char v = buffer[static_cast<std::size_t>(k)];
    const QString hex = QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
    // The three lines of a row: the character, the first hex digit, the second.
    const QChar shown[3] = {engine::displayChar(v), hex[0], hex[1]};
    // A short last row has shorter lines: the heading, its bytes, a blank
    // after each group of eight, CR LF.
    const int inRow = static_cast<int>(std::min<engine::ByteNumber>(
        view::kBytesPerRow,
        pageEnd - pageStart - engine::ByteNumber{row} * view::kBytesPerRow + 1));
    const int lineLength =
        inRow == view::kBytesPerRow ? layout.lineLength() : heading + inRow + 4 + 2;
    for (int part = 0; part < 3; ++part) {
        const int line = row * 4 + part;
        const int offset = row * layout.rowLength() + part * lineLength + column;
        FUZZ_CHECK(offset < text.size() && text[offset] == shown[part]);
        FUZZ_CHECK(view::pagePlaceAt(line, column, layout) == k);
        const double x = (column + 0.75 + jitterX) * charWidth;
        const double y = (line + 0.5 + jitterY) * lineHeight;
        FUZZ_CHECK(view::ByteAtPoint(x, y, charWidth, lineHeight, pageStart, fileSize) == n);
    }
    FUZZ_CHECK(!view::pagePlaceAt(row * 4 + 3, column, layout));

    const auto any = view::ByteAtPoint(anyX, anyY, charWidth, lineHeight, pageStart, fileSize);
    if (any)
        FUZZ_CHECK(*any >= pageStart && *any <= pageEnd);
    return 0;
}
