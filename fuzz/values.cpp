// The values at a byte: any bytes, any count of them read and any count in
// the file give one row per caption, in order. A number, float or time read
// little-endian from some bytes reads the same as big-endian from the same
// bytes reversed, and a value wider than the bytes in the file shows the
// em dash, never a made-up number.
#include "details/values.h"
#include "fuzz/check.h"

#include <algorithm>
#include <fuzzer/FuzzedDataProvider.h>
#include <map>
#include <vector>

namespace {

// The rows whose two texts are one number read in the two byte orders, by width.
const std::map<QString, int>& orderedWidths() {
    static const std::map<QString, int> widths{
        {QStringLiteral("Int16"), 2},        {QStringLiteral("UInt16"), 2},
        {QStringLiteral("Int32"), 4},        {QStringLiteral("UInt32"), 4},
        {QStringLiteral("Int64"), 8},        {QStringLiteral("UInt64"), 8},
        {QStringLiteral("Float32"), 4},      {QStringLiteral("Float64"), 8},
        {QStringLiteral("Unix time 32"), 4}, {QStringLiteral("Unix time 64"), 8},
        {QStringLiteral("FILETIME"), 8},
    };
    return widths;
}

const details::ValueRow& rowOf(const std::vector<details::ValueRow>& rows, const QString& caption) {
    const auto it = std::find_if(rows.begin(), rows.end(),
                                 [&](const details::ValueRow& r) { return r.caption == caption; });
    FUZZ_CHECK(it != rows.end());
    return *it;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const int inFile = in.ConsumeIntegralInRange<int>(0, details::kValueBytes + 4);
    const int read = in.ConsumeIntegralInRange<int>(0, std::min(inFile, details::kValueBytes));
    std::vector<unsigned char> bytes = in.ConsumeBytes<unsigned char>(details::kValueBytes);
    bytes.resize(static_cast<std::size_t>(details::kValueBytes), 0);

    const std::span<const unsigned char> shown(bytes.data(), static_cast<std::size_t>(read));
    const std::vector<details::ValueRow> rows = details::valuesAt(shown, inFile);
    const std::vector<QString>& captions = details::valueCaptions();
    FUZZ_CHECK(rows.size() == captions.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        FUZZ_CHECK(rows[i].caption == captions[i]);
        FUZZ_CHECK(!rows[i].littleEndian.isEmpty());
        FUZZ_CHECK(rows[i].spans == rows[i].bigEndian.isEmpty());
    }

    for (const auto& [caption, width] : orderedWidths()) {
        const details::ValueRow& row = rowOf(rows, caption);
        if (width > inFile) {
            FUZZ_CHECK(row.littleEndian == details::kPastEnd);
            FUZZ_CHECK(row.bigEndian == details::kPastEnd);
            continue;
        }
        if (width > read)
            continue;
        // The same value's bytes the other way round, all of them read.
        std::vector<unsigned char> reversed(bytes.begin(), bytes.begin() + width);
        std::reverse(reversed.begin(), reversed.end());
        const std::vector<details::ValueRow> other = details::valuesAt(reversed, width);
        FUZZ_CHECK(rowOf(other, caption).bigEndian == row.littleEndian);
        FUZZ_CHECK(rowOf(other, caption).littleEndian == row.bigEndian);
    }
    return 0;
}
