/*
 * Holds a listing run's occurrence byte numbers and builds each row's surrounding bytes only when
 * a view asks for them. begin resets the model for a run, append adds rows until kMaxRows while
 * total_ counts every hit, and setTotal settles the count at the end. Every display path goes
 * through contextText and context, which read from one reader opened on first need. Each row's
 * bytes are cached until kCachedRows rows are held, and then the whole cache is emptied.
 */
#include "search/hitsmodel.h"

#include "engine/bytechars.h"

#include <QLocale>
#include <algorithm>

namespace search {

namespace {
// Rows whose bytes are kept: a few screens' worth.
constexpr std::size_t kCachedRows = 512;
} // namespace

int HitsModel::hitEnd(const Context& c) const {
    // The end is clipped to the bytes actually read, so a short read still gets its closing
    // bracket. With hitFrom 16 and a pattern of 4 bytes it is 19.
    return std::min(c.hitFrom + patternLength_ - 1, static_cast<int>(c.bytes.size()) - 1);
}

HitsModel::HitsModel(QObject* parent) : QAbstractTableModel(parent) {}

void HitsModel::begin(std::shared_ptr<const engine::ByteSource> source, engine::ByteNumber size,
                      int patternLength) {
    beginResetModel();
    source_ = std::move(source);
    size_ = size;
    // A length of at least 1 keeps hitEnd from falling before hitFrom.
    patternLength_ = std::max(patternLength, 1);
    hits_.clear();
    // Frees the storage of a previous run, which may have held up to ten million entries.
    hits_.shrink_to_fit();
    total_ = 0;
    // The reader and cached bytes belong to the previous source, so both are dropped.
    reader_.reset();
    cache_.clear();
    endResetModel();
}

void HitsModel::append(const std::vector<engine::ByteNumber>& hits) {
    total_ += static_cast<engine::ByteNumber>(hits.size());
    // The room reaches 0 once the cap is met: later hits only add to total_.
    const auto room = static_cast<std::size_t>(kMaxRows) - hits_.size();
    const std::size_t taken = std::min(room, hits.size());
    if (taken == 0)
        return;
    const auto first = static_cast<int>(hits_.size());
    // The new rows' indices: with 5 rows kept and 3 taken, rows 5 to 7.
    beginInsertRows({}, first, first + static_cast<int>(taken) - 1);
    hits_.insert(hits_.end(), hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(taken));
    endInsertRows();
}

void HitsModel::setTotal(engine::ByteNumber total) {
    // The total never reports fewer occurrences than there are rows.
    total_ = std::max(total, static_cast<engine::ByteNumber>(hits_.size()));
}

QString HitsModel::summary() const {
    // Grouped by thousands, whatever the user's locale: 10,000,000.
    const QLocale english(QLocale::English);
    const QString total = english.toString(static_cast<qlonglong>(total_));
    // With 12,000,000 found and 10,000,000 kept, this gives "first 10,000,000 of 12,000,000".
    if (total_ > static_cast<engine::ByteNumber>(hits_.size()))
        return QStringLiteral("first %1 of %2")
            .arg(english.toString(static_cast<qlonglong>(hits_.size())), total);
    return total_ == 1 ? QStringLiteral("1 occurrence") : total + QStringLiteral(" occurrences");
}

const HitsModel::Context& HitsModel::context(int row) const {
    if (const auto it = cache_.find(row); it != cache_.end())
        return it->second;
    // Emptying the whole cache invalidates references returned earlier, so each caller uses its
    // Context before asking for another row.
    if (cache_.size() >= kCachedRows)
        cache_.clear();
    Context c;
    const engine::ByteNumber p = hitAt(row);
    // Byte numbers start at 1. A hit at byte 5 with a 3-byte pattern in a 100-byte file reads
    // bytes 1 to 23, and hitFrom is 4.
    const engine::ByteNumber from = std::max<engine::ByteNumber>(1, p - kContext);
    const engine::ByteNumber to = std::min(size_, p + patternLength_ - 1 + kContext);
    c.hitFrom = static_cast<int>(p - from);
    QString error;
    if (!reader_ && source_)
        reader_ = source_->open(&error);
    if (reader_ && to >= from) {
        c.bytes.resize(static_cast<qsizetype>(to - from + 1));
        const engine::ByteNumber got = reader_->read(
            from - 1, reinterpret_cast<unsigned char*>(c.bytes.data()), to - from + 1, &error);
        c.failed = got < 0;
        // A short read keeps the bytes it got, and a negative count leaves none.
        c.bytes.resize(std::max<qsizetype>(0, static_cast<qsizetype>(got)));
    } else {
        // With no source, a failed open, or a hit past the size, the row shows "unreadable".
        c.failed = true;
    }
    return cache_.emplace(row, std::move(c)).first->second;
}

QString HitsModel::contextText(int row, bool hex) const {
    const Context& c = context(row);
    if (c.failed)
        return QStringLiteral("unreadable");
    // Hex digit pairs apart by blanks, characters side by side.
    const QString gap = hex ? QStringLiteral(" ") : QString();
    QString out;
    for (int i = 0; i < c.bytes.size(); ++i) {
        if (i > 0)
            out += gap;
        if (i == c.hitFrom)
            out += QLatin1Char('[');
        const auto b = static_cast<std::uint8_t>(c.bytes[i]);
        // Each byte becomes two upper-case hex digits.
        out += hex ? QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper()
                   : QString(engine::byteChar(b));
        if (i == hitEnd(c))
            out += QLatin1Char(']');
    }
    return out;
}

QString HitsModel::rowText(int row) const {
    return QString::number(hitAt(row)) + QLatin1Char('\t') + contextText(row, true);
}

int HitsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(hits_.size());
}

int HitsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant HitsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    if (role == Qt::AccessibleTextRole)
        return QStringLiteral("byte %1: %2").arg(hitAt(row)).arg(contextText(row, true));
    if (role == Qt::ToolTipRole)
        return QStringLiteral("byte %1").arg(hitAt(row));
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case ByteColumn:
        return QString::number(hitAt(row));
    case CharsColumn:
        return contextText(row, false);
    // HexColumn and any later column show the hex context.
    default:
        return contextText(row, true);
    }
}

QVariant HitsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    switch (section) {
    case ByteColumn:
        return QStringLiteral("Byte");
    case CharsColumn:
        return QStringLiteral("Characters");
    default:
        return QStringLiteral("Hex");
    }
}

} // namespace search
