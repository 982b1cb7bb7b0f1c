#include "engine/stripe_scanner.h"

#include <algorithm>

namespace engine {

namespace {

ByteSpan span(const QByteArray& bytes) {
    return {reinterpret_cast<const unsigned char*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size())};
}

constexpr ByteNumber kPage = 4096;

// The n starts (or fewer) of range at its end nearest the run's beginning.
StartRange nearEnd(StartRange range, ByteNumber n, bool up) {
    const ByteNumber span = std::min(n - 1, range.hi - range.lo);
    return up ? StartRange{range.hi - span, range.hi} : StartRange{range.lo, range.lo + span};
}

// What is left of range once its near end part is done. Taken apart from
// the far end, so that no byte number passes the largest there is.
StartRange without(StartRange range, StartRange part, bool up) {
    if (up)
        return part.lo <= range.lo ? StartRange{} : StartRange{range.lo, part.lo - 1};
    return part.hi >= range.hi ? StartRange{} : StartRange{part.hi + 1, range.hi};
}

} // namespace

ReadBuffer::ReadBuffer() : bytes_(static_cast<std::size_t>(kChunk + kPage)) {}

ByteNumber ReadBuffer::fill(ByteReader& reader, ByteNumber lo, ByteNumber hi, QString* error) {
    const auto address =
        static_cast<ByteNumber>(reinterpret_cast<std::uintptr_t>(bytes_.data()) % kPage);
    start_ = static_cast<std::size_t>(((lo - 1) % kPage - address + kPage) % kPage);
    lo_ = lo;
    return reader.read(lo - 1, bytes_.data() + start_, hi - lo + 1, error);
}

StripeScanner::StripeScanner(const ScanGeometry& geometry, const ScanRequest& r)
    : geometry_(geometry), count_(r.count), list_(r.count && r.onHits), hitLimit_(r.hitLimit),
      zeroPattern_(geometry.searchable() &&
                   std::all_of(r.pattern.begin(), r.pattern.end(), [](char c) { return c == 0; })),
      search_(span(r.pattern), span(r.mask), r.matchCase, span(r.alternative), span(r.unitStarts)) {
}

ByteNumber StripeScanner::holeRunEnd(ByteNumber stripe, ByteReader& reader) const {
    if (!geometry_.searchable())
        return geometry_.stripes();
    const StartRange starts = geometry_.starts(stripe);
    const ByteNumber m = geometry_.patternLength();
    const ByteNumber textEnd = starts.hi + (m - 1);
    if (starts.empty())
        return stripe; // no starts: nothing to find, and nothing to read
    if (!geometry_.up()) {
        if (reader.nextData(starts.lo - 1, textEnd) != textEnd)
            return stripe;
        const ByteNumber data = reader.nextData(starts.lo - 1, geometry_.size()); // its offset
        return data >= geometry_.size() ? geometry_.stripes()
                                        : std::max(stripe + 1, geometry_.stripeOf(data - (m - 2)));
    }
    if (reader.dataEndBefore(starts.lo - 1, textEnd) != starts.lo - 1)
        return stripe;
    const ByteNumber data = reader.dataEndBefore(0, starts.lo - 1); // the last data byte
    return data < 1 ? geometry_.stripes() : std::max(stripe + 1, geometry_.stripeOf(data));
}

PieceResult StripeScanner::holes(const Piece& piece) const {
    PieceResult result;
    if (!zeroPattern_)
        return result;
    const StartRange starts = geometry_.starts(piece.first, piece.end);
    if (count_) {
        result.count = geometry_.countIn(starts);
        listHole(starts, result);
        return result;
    }
    if (const ByteNumber p = geometry_.nearestIn(starts))
        result = {PieceResult::Match, 0, p, geometry_.stripeOf(p), {}, {}};
    return result;
}

StartRange StripeScanner::holeAtNearEnd(ByteReader& reader, StartRange range) const {
    const ByteNumber m = geometry_.patternLength();
    const ByteNumber textEnd = range.hi + (m - 1);
    if (!geometry_.up()) {
        const ByteNumber data = reader.nextData(range.lo - 1, textEnd); // its offset
        // starts lo..data+1-m lie wholly in a hole
        return {range.lo, std::min(data - m + 1, range.hi)};
    }
    const ByteNumber data = reader.dataEndBefore(range.lo - 1, textEnd); // the last data byte
    // starts data+1..hi lie wholly in a hole (data + 1 would pass the
    // largest byte number when the last byte holds data)
    if (data >= range.hi)
        return {};
    return {std::max(data + 1, range.lo), range.hi};
}

void StripeScanner::listHole(StartRange range, PieceResult& result) const {
    if (!list_ || range.empty())
        return;
    const bool up = geometry_.up();
    for (ByteNumber i = 0; i <= range.hi - range.lo; ++i) {
        if (static_cast<ByteNumber>(result.hits.size()) >= hitLimit_)
            return;
        const ByteNumber p = up ? range.hi - i : range.lo + i;
        if (geometry_.counts(p))
            result.hits.push_back(p);
    }
}

ByteNumber StripeScanner::search(ByteNumber from, ByteSpan text, PieceResult& result) const {
    ByteNumber& count = result.count;
    if (count_ && !list_ && geometry_.everyStartCounts()) {
        count += search_.count(1, text);
        return 0;
    }
    if (count_ || !geometry_.up()) {
        for (std::int32_t at = 1;;) {
            const std::int32_t q = search_.forward(at, text);
            if (q == 0)
                return 0;
            const ByteNumber p = from + (q - 1);
            if (geometry_.counts(p)) {
                if (!count_)
                    return p;
                ++count;
                if (list_ && static_cast<ByteNumber>(result.hits.size()) < hitLimit_)
                    result.hits.push_back(p);
            }
            at = q + 1;
        }
    }
    const auto m = static_cast<std::int32_t>(geometry_.patternLength());
    for (auto end = static_cast<std::int32_t>(text.size());;) {
        const std::int32_t q = search_.backward(end, text);
        if (q == 0)
            return 0;
        const ByteNumber p = from + (q - 1);
        if (geometry_.counts(p))
            return p;
        end = q + m - 2;
    }
}

PieceResult StripeScanner::scan(ByteNumber stripe, ByteReader& reader, ReadBuffer& buffer,
                                const std::function<bool()>& stopped) const {
    const bool up = geometry_.up();
    const ByteNumber m = geometry_.patternLength();
    PieceResult result;
    const auto found = [&](ByteNumber p) {
        return PieceResult{PieceResult::Match, 0, p, stripe, {}, {}};
    };
    const auto failed = [&](QString error) {
        return PieceResult{PieceResult::Failed, 0, 0, stripe, std::move(error), {}};
    };
    const PieceResult abandoned{PieceResult::Abandoned, 0, 0, stripe, {}, {}};

    for (StartRange rest = geometry_.starts(stripe); !rest.empty();) {
        if (stopped())
            return abandoned;
        if (const StartRange hole = holeAtNearEnd(reader, rest); !hole.empty()) {
            if (zeroPattern_ && count_) {
                result.count += geometry_.countIn(hole);
                listHole(hole, result);
            } else if (zeroPattern_)
                if (const ByteNumber p = geometry_.nearestIn(hole))
                    return found(p);
            rest = without(rest, hole, up);
            continue;
        }
        // The starts whose bytes one read holds.
        StartRange chunk = nearEnd(rest, ReadBuffer::kChunk - (m - 1), up);
        rest = without(rest, chunk, up);
        QString error;
        const ByteNumber wanted = chunk.hi - chunk.lo + m;
        const ByteNumber got = buffer.fill(reader, chunk.lo, chunk.hi + (m - 1), &error);
        if (got < 0)
            return failed(error);
        // A file that has become shorter is searched as far as it goes from
        // the end nearest the run's beginning; the run then fails there.
        const bool shorter = got < wanted;
        if (shorter && up)
            return failed(kShorterThanExpected);
        if (shorter)
            chunk.hi = chunk.lo + (got - m);
        for (StartRange slices = chunk; !slices.empty();) {
            if (stopped())
                return abandoned;
            const StartRange slice = nearEnd(slices, kSlice, up);
            slices = without(slices, slice, up);
            const ByteSpan text = buffer.text(slice.lo, slice.hi + (m - 1));
            const auto listed = static_cast<std::ptrdiff_t>(result.hits.size());
            if (const ByteNumber p = search(slice.lo, text, result))
                return found(p);
            // A slice is searched forward; upward its occurrences go in backward.
            if (up)
                std::reverse(result.hits.begin() + listed, result.hits.end());
        }
        if (shorter)
            return failed(kShorterThanExpected);
    }
    return result;
}

} // namespace engine
