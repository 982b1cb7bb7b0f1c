#pragma once
#include "engine/byte_source.h"
#include "engine/bytenumber.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <map>
#include <memory>
#include <vector>

namespace search {

// The occurrences a listing run finds, as rows made when they are asked for:
// a row holds only the byte number; the bytes around it (16 before, the
// occurrence, 16 after, clipped at the file's ends) are read from the file
// when the row is drawn. At most kMaxRows are kept; the rest are counted.
class HitsModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    static constexpr engine::ByteNumber kMaxRows = 10'000'000;
    static constexpr int kContext = 16;
    enum Column { ByteColumn, CharsColumn, HexColumn, kColumns };

    explicit HitsModel(QObject* parent = nullptr);

    // Empties the list for a run over source's bytes 1..size for a pattern
    // of patternLength bytes.
    void begin(std::shared_ptr<const engine::ByteSource> source, engine::ByteNumber size,
               int patternLength);
    // Rows for the occurrences, in the order found, as far as the cap allows.
    void append(const std::vector<engine::ByteNumber>& hits);
    // The run's count at its end, which may pass the rows kept.
    void setTotal(engine::ByteNumber total);

    [[nodiscard]] engine::ByteNumber hitAt(int row) const {
        return hits_[static_cast<std::size_t>(row)];
    }
    [[nodiscard]] engine::ByteNumber total() const { return total_; }
    // "3 occurrences", or "first 10,000,000 of N" when there were more.
    [[nodiscard]] QString summary() const;
    // A row as copied and saved: the byte number, a tab, the context in hex
    // with the occurrence in brackets.
    [[nodiscard]] QString rowText(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    struct Context {
        QByteArray bytes;
        int hitFrom = 0; // where the occurrence lies in bytes
        bool failed = false;
    };
    // The bytes around a row's occurrence, read once and kept for a while.
    const Context& context(int row) const;
    // The last byte of the occurrence in a context's bytes.
    [[nodiscard]] int hitEnd(const Context& c) const;
    // The context as hex or as characters, the occurrence in brackets.
    [[nodiscard]] QString contextText(int row, bool hex) const;

    std::shared_ptr<const engine::ByteSource> source_;
    engine::ByteNumber size_ = 0;
    int patternLength_ = 1;
    std::vector<engine::ByteNumber> hits_;
    engine::ByteNumber total_ = 0;
    mutable std::unique_ptr<engine::ByteReader> reader_;
    mutable std::map<int, Context> cache_;
};

} // namespace search
