/*
 * Maps a file in bands, giving each a class: hole, zeros, dense, text or other. MapScan runs on a
 * thread of its own in three steps (finding holes, sampling, reading whole), each step handing
 * bands to workers through the shared counter next_, with one reader per worker. Results go into
 * FileMap's atomic cells, class in the low four bits and stage in the high four; a band already
 * Complete is skipped by the later steps. cancel, pause and hold are seen through mayGoOn under
 * mutex_, and wait lets another thread wait for finished_. ByteTally counts byte values exactly
 * for short runs and by sampled words for long ones.
 */
#include "engine/file_map.h"

#include "engine/stripe_scan.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Bytes a worker reads at once: about the processor's second-level cache,
// and short enough between two looks at the cancel.
constexpr ByteNumber kChunk = ByteNumber{1} << 20;
// The page size that tallyData lines the buffer up to.
constexpr ByteNumber kPageAlign = 4096;
// A sample is taken in this many pieces spread over the band.
constexpr int kSamplePieces = 4;

// Printable ASCII, and also tab, line feed and carriage return.
bool printableByte(unsigned value) {
    return (value >= 0x20 && value <= 0x7E) || value == '\t' || value == '\n' || value == '\r';
}

// Whether any of the n bytes is not zero, eight at a time.
bool anyNonZero(const unsigned char* bytes, std::size_t n) {
    // memcpy reads the words at any alignment; the scan stops at the first nonzero word, and the
    // last bytes, short of 32, go one by one.
    std::size_t i = 0;
    std::uint64_t any = 0;
    for (; i + 32 <= n; i += 32) {
        std::uint64_t w[4];
        std::memcpy(w, bytes + i, 32);
        any |= w[0] | w[1] | w[2] | w[3];
        if (any != 0)
            return true;
    }
    for (; i < n; ++i)
        any |= bytes[i];
    return any != 0;
}

} // namespace

// total_ counts every byte added, but values_ counts only those tallied, fewer for a sampled run;
// nonZero_ is scanned for only until it turns true.
void ByteTally::add(const unsigned char* bytes, std::size_t n) {
    total_ += static_cast<ByteNumber>(n);
    if (!nonZero_)
        nonZero_ = anyNonZero(bytes, n);
    if (n <= kExactBytes)
        countValues(bytes, n);
    else
        pickValues(bytes, n);
}

void ByteTally::countValues(const unsigned char* bytes, std::size_t n) {
    // Four tables of counts, so that equal bytes in a row (a run of zeros)
    // do not each wait for the increment before.
    std::array<std::array<std::uint32_t, 256>, 4> t{};
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        ++t[0][bytes[i]];
        ++t[1][bytes[i + 1]];
        ++t[2][bytes[i + 2]];
        ++t[3][bytes[i + 3]];
    }
    for (; i < n; ++i)
        ++t[0][bytes[i]];
    for (std::size_t v = 0; v < 256; ++v)
        values_[v] += std::uint64_t{t[0][v]} + t[1][v] + t[2][v] + t[3][v];
}

void ByteTally::pickValues(const unsigned char* bytes, std::size_t n) {
    // One word of the sixteen in every 128 bytes, by a step of a 64-bit linear
    // congruential generator (its top bits are its good ones), each of its
    // bytes counted in a table of its own. The counts are taken in 32 bits,
    // a piece of at most 2^30 bytes at a time.
    constexpr std::size_t kPiece = std::size_t{1} << 30;
    std::uint64_t pick = pick_;
    for (std::size_t done = 0; done < n;) {
        const std::size_t piece = std::min(n - done, kPiece);
        const unsigned char* p = bytes + done;
        std::array<std::array<std::uint32_t, 256>, 8> t{};
        std::size_t i = 0;
        for (; i + 128 <= piece; i += 128) {
            // pick >> 60 takes the top four bits, 0..15, choosing one of the sixteen 8-byte words
            // of the 128-byte block; a value of 5 reads bytes 40..47. Each piece has at most 2^23
            // blocks, so no 32-bit count can pass its limit.
            pick = pick * 6364136223846793005ull + 1442695040888963407ull;
            std::uint64_t w;
            std::memcpy(&w, p + i + 8 * (pick >> 60), 8);
            for (std::size_t k = 0; k < 8; ++k)
                ++t[k][(w >> (8 * k)) & 0xFF];
        }
        for (std::size_t v = 0; v < 256; ++v)
            for (const auto& table : t)
                values_[v] += table[v];
        // The last bytes, short of 128, count whole.
        countValues(p + i, piece - i);
        done += piece;
    }
    // Kept between calls, so the run of picks goes on across chunks.
    pick_ = pick;
}

// Sums the counts and totals; pick_ is not merged.
void ByteTally::add(const ByteTally& other) {
    for (std::size_t v = 0; v < 256; ++v)
        values_[v] += other.values_[v];
    total_ += other.total_;
    nonZero_ = nonZero_ || other.nonZero_;
}

// The bytes actually tallied, which the class shares are taken of, not total_.
ByteNumber ByteTally::counted() const {
    std::uint64_t sum = 0;
    for (const std::uint64_t c : values_)
        sum += c;
    return static_cast<ByteNumber>(sum);
}

ByteNumber ByteTally::printable() const {
    std::uint64_t sum = 0;
    for (unsigned v = 0; v < 256; ++v)
        if (printableByte(v))
            sum += values_[v];
    return static_cast<ByteNumber>(sum);
}

// Shannon entropy in bits per byte, from 0 to 8; two values, half each, give 1 bit.
double ByteTally::entropyBits() const {
    const ByteNumber n = counted();
    if (n == 0)
        return 0;
    const auto total = static_cast<double>(n);
    double bits = 0;
    for (const std::uint64_t c : values_)
        if (c != 0) {
            const double p = static_cast<double>(c) / total;
            bits -= p * std::log2(p);
        }
    return bits;
}

// The order counts: nothing added is Hole, all zeros is Zeros, and only then do the entropy and
// the text share decide.
BandClass ByteTally::classify() const {
    if (total_ == 0)
        return BandClass::Hole;
    if (!nonZero_)
        return BandClass::Zeros;
    if (entropyBits() >= kDenseBits)
        return BandClass::Dense;
    // In whole numbers: printable / total >= 90 / 100, without rounding.
    if (Wide{printable()} * 100 >= Wide{counted()} * kTextSharePercent)
        return BandClass::Text;
    return BandClass::Other;
}

// A negative size counts as 0, and there are at most as many bands as bytes, so no band is empty;
// size 3 with 10 bands gives 3 bands, size 0 gives none.
FileMap::FileMap(ByteNumber size, int bands)
    : size_(std::max<ByteNumber>(size, 0)),
      cells_(static_cast<std::size_t>(std::clamp<ByteNumber>(size_, 0, std::max(bands, 1)))) {}

// Computed in 128 bits, since band times size may pass 2^63 - 1. Size 10 in 3 bands starts them at
// 0, 3 and 6, and band 3 gives 10.
ByteNumber FileMap::begin(int band) const {
    return static_cast<ByteNumber>(Wide{band} * size_ / bands());
}

int FileMap::bandOf(ByteNumber offset) const {
    if (bands() == 0)
        return 0;
    // A first guess from the proportion, which integer rounding in begin can leave one band off;
    // the two loops step it to the band whose range holds offset. With bands, size_ is at least 1,
    // so the division is safe.
    auto band = static_cast<int>(std::min<Wide>(Wide{offset} * bands() / size_, bands() - 1));
    while (band > 0 && begin(band) > offset)
        --band;
    while (band + 1 < bands() && begin(band + 1) <= offset)
        ++band;
    return band;
}

BandClass FileMap::classOf(int band) const {
    return static_cast<BandClass>(cells_[static_cast<std::size_t>(band)].load() & 0x0F);
}

BandStage FileMap::stageOf(int band) const {
    return static_cast<BandStage>(cells_[static_cast<std::size_t>(band)].load() >> 4);
}

void FileMap::set(int band, BandClass c, BandStage stage) {
    const auto cell =
        static_cast<std::uint8_t>(static_cast<unsigned>(c) | (static_cast<unsigned>(stage) << 4));
    // exchange returns the previous cell, so completeBands_ moves only when a band goes into or
    // out of Complete. version_ rises with every set, even one that changes nothing.
    const std::uint8_t before = cells_[static_cast<std::size_t>(band)].exchange(cell);
    const bool wasComplete = static_cast<BandStage>(before >> 4) == BandStage::Complete;
    if (stage == BandStage::Complete && !wasComplete)
        ++completeBands_;
    else if (stage != BandStage::Complete && wasComplete)
        --completeBands_;
    ++version_;
}

MapScan::MapScan(std::shared_ptr<const ByteSource> source, ByteNumber size, int bands,
                 Options options, const FileMap* earlier)
    : source_(std::move(source)), options_(options), map_(size, bands),
      firstData_(static_cast<std::size_t>(map_.bands())) {
    // Each band takes, as a first guess with stage None, the class the earlier map had at its
    // middle byte, where that byte lies within the earlier size.
    if (earlier && earlier->bands() > 0)
        for (int b = 0; b < map_.bands(); ++b) {
            const ByteNumber middle = map_.begin(b) + (map_.end(b) - map_.begin(b)) / 2;
            if (middle < earlier->size())
                map_.set(b, earlier->classOf(earlier->bandOf(middle)), BandStage::None);
        }
}

MapScan::~MapScan() {
    // Cancelled and joined first, because run uses this object.
    cancel();
    if (thread_.joinable())
        thread_.join();
}

void MapScan::start() {
    thread_ = std::thread([this] { run(); });
}

void MapScan::cancel() {
    {
        // Set under the mutex, so a thread in mayGoOn cannot miss the wake between its check and
        // its wait.
        const std::lock_guard lock(mutex_);
        cancel_.store(true);
    }
    wake_.notify_all();
}

void MapScan::pause(bool paused) {
    {
        const std::lock_guard lock(mutex_);
        paused_ = paused;
    }
    wake_.notify_all();
}

// A hold only lengthens, never shortens. Nothing is woken: the new time is seen at the next
// mayGoOn.
void MapScan::hold(std::chrono::milliseconds duration) {
    const std::lock_guard lock(mutex_);
    heldUntil_ = std::max(heldUntil_, std::chrono::steady_clock::now() + duration);
}

bool MapScan::wait(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // True once the scan has finished, false when the time runs out first.
    return wake_.wait_for(lock, timeout, [this] { return finished_.load(); });
}

QString MapScan::error() const {
    const std::lock_guard lock(mutex_);
    return error_;
}

void MapScan::fail(const QString& error) {
    const std::lock_guard lock(mutex_);
    // Only the first error is kept.
    if (error_.isEmpty())
        error_ = error;
}

// Checks again after every wake, and cancel comes before pause and hold; false only on cancel.
bool MapScan::mayGoOn() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (cancel_.load())
            return false;
        if (paused_) {
            wake_.wait(lock);
            continue;
        }
        if (std::chrono::steady_clock::now() < heldUntil_) {
            wake_.wait_until(lock, heldUntil_);
            continue;
        }
        return true;
    }
}

void MapScan::run() {
    markScanThread();
    const int wanted = options_.workers > 0 ? options_.workers : hardwareWorkers();
    // Bands clamped to between 1 and the wanted workers: never more workers than bands.
    const int workers = std::clamp(map_.bands(), 1, wanted);
    std::vector<std::unique_ptr<ByteReader>> readers;
    for (int w = 0; w < workers && map_.bands() > 0; ++w) {
        QString error;
        auto reader = source_ ? source_->open(&error) : nullptr;
        // One reader that cannot be opened drops them all, and no step runs.
        if (!reader) {
            fail(error);
            readers.clear();
            break;
        }
        readers.push_back(std::move(reader));
    }
    // The steps run in order, each after every worker of the step before has finished, since
    // sampling and reading use firstData_ from the hole step.
    if (!readers.empty())
        for (const Step step : {Step::Holes, Step::Sample, Step::Whole})
            if (!cancel_.load())
                runStep(step, readers);
    {
        const std::lock_guard lock(mutex_);
        finished_.store(true);
    }
    wake_.notify_all();
}

void MapScan::runStep(Step step, std::vector<std::unique_ptr<ByteReader>>& readers) {
    // Reset for each step, so band numbers are handed out from 0 again.
    next_.store(0);
    const auto work = [this, step](ByteReader& reader) {
        std::vector<unsigned char> buffer;
        // Finding holes reads no bytes; the others get kChunk plus one page, room to line dest up
        // within a page.
        if (step != Step::Holes)
            buffer.resize(static_cast<std::size_t>(kChunk + kPageAlign));
        this->work(step, reader, buffer);
    };
    std::vector<std::thread> threads;
    for (std::size_t w = 1; w < readers.size(); ++w)
        threads.emplace_back([&work, &readers, w] {
            markScanThread();
            work(*readers[w]);
        });
    // The calling thread works too, with the first reader.
    work(*readers[0]);
    for (auto& t : threads)
        t.join();
}

void MapScan::work(Step step, ByteReader& reader, std::vector<unsigned char>& buffer) {
    // Each band number is taken once from the atomic counter, so every band is handled by one
    // worker in each step. The hole step never waits on pause or hold, only stops on cancel.
    for (int band = next_++; band < map_.bands(); band = next_++) {
        if (step != Step::Holes && !mayGoOn())
            return;
        if (cancel_.load())
            return;
        switch (step) {
        case Step::Holes:
            findHoles(band, reader);
            break;
        case Step::Sample:
            sampleBand(band, reader, buffer);
            break;
        case Step::Whole:
            readWhole(band, reader, buffer);
            break;
        }
    }
}

void MapScan::findHoles(int band, ByteReader& reader) {
    const ByteNumber end = map_.end(band);
    const ByteNumber data = reader.nextData(map_.begin(band), end);
    // Written by one worker per band and read only in later steps, after this one's threads have
    // been joined.
    firstData_[static_cast<std::size_t>(band)] = data;
    if (data >= end)
        map_.set(band, BandClass::Hole, BandStage::Complete);
}

void MapScan::sampleBand(int band, ByteReader& reader, std::vector<unsigned char>& buffer) {
    if (map_.stageOf(band) == BandStage::Complete)
        return;
    const ByteNumber begin = firstData_[static_cast<std::size_t>(band)];
    const ByteNumber end = map_.end(band);
    ByteTally tally;
    // Data no longer than a sample is read whole and the band is Complete at once.
    if (end - begin <= options_.sample) {
        // The band's data fits in a sample: it is read whole at once.
        if (tallyData(begin, end, reader, buffer, tally, false))
            map_.set(band, tally.classify(), BandStage::Complete);
        return;
    }
    // Pieces spread from the band's first data to its end, each from the
    // first data at or after its place.
    const ByteNumber piece = std::max<ByteNumber>(options_.sample / kSamplePieces, 1);
    ByteNumber covered = begin;
    for (int k = 0; k < kSamplePieces; ++k) {
        // The places run evenly from begin to end - piece: begin 0, end 1000 and sample 100 give
        // pieces of 25 at 0, 325, 650 and 975. covered keeps pieces from overlapping.
        const ByteNumber place =
            begin + static_cast<ByteNumber>(Wide{end - begin - piece} * k / (kSamplePieces - 1));
        const ByteNumber from = reader.nextData(std::max(place, covered), end);
        if (from >= end)
            break;
        covered = std::min(from + piece, end);
        // A failed or cancelled read leaves the band as it was.
        if (!tallyData(from, covered, reader, buffer, tally, false))
            return;
    }
    map_.set(band, tally.classify(), BandStage::Sampled);
}

void MapScan::readWhole(int band, ByteReader& reader, std::vector<unsigned char>& buffer) {
    if (map_.stageOf(band) == BandStage::Complete)
        return;
    ByteTally tally;
    // waits is true here, so a pause or hold stops the reading between chunks, not just between
    // bands.
    if (tallyData(firstData_[static_cast<std::size_t>(band)], map_.end(band), reader, buffer, tally,
                  true))
        map_.set(band, tally.classify(), BandStage::Complete);
}

bool MapScan::tallyData(ByteNumber from, ByteNumber to, ByteReader& reader,
                        std::vector<unsigned char>& buffer, ByteTally& tally, bool waits) {
    // The bytes land at the same place within a memory page as in the file:
    // the kernel copies them out of its cache fastest so.
    const auto base = reinterpret_cast<std::uintptr_t>(buffer.data());
    // buffer.data() + aligned lies on a page boundary, and dest adds the file offset's place
    // within its page. Example, at 5000: start 904, want at most kChunk - 904, so aligned + start
    // + want is at most 4095 + kChunk.
    const std::size_t aligned = (kPageAlign - base % kPageAlign) % kPageAlign;
    ByteNumber at = from;
    while (at < to) {
        const ByteNumber data = reader.nextData(at, to);
        if (data >= to)
            break;
        ByteNumber hole = reader.nextHole(data, to);
        // A hole at or before data is no answer: everything up to to is read.
        if (hole <= data)
            hole = to;
        for (at = data; at < hole;) {
            if (waits && !mayGoOn())
                return false;
            if (cancel_.load())
                return false;
            const ByteNumber want = std::min(kChunk - at % kPageAlign, hole - at);
            const auto start = static_cast<std::size_t>(at % kPageAlign);
            // aligned + start + want stays under kChunk + kPageAlign, the buffer's size.
            unsigned char* dest = buffer.data() + aligned + start;
            QString error;
            const ByteNumber got = reader.read(at, dest, want, &error);
            if (got < 0) {
                fail(error);
                return false;
            }
            // Counts every byte read, across all bands and steps.
            bytesRead_ += got;
            tally.add(dest, static_cast<std::size_t>(got));
            if (got == 0)
                return true; // the file is shorter now: what it still has is counted
            at += got;
        }
    }
    return true;
}

} // namespace engine
