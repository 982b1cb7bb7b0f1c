#pragma once
#include "engine/byte_source.h"
#include "engine/bytenumber.h"

#include <QString>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The map of a file: the file cut into equal bands, each classed by what its
// bytes are, and the work on threads of its own that classes them, first
// roughly and then exactly.
namespace engine {

// What a band's bytes are.
enum class BandClass : std::uint8_t {
    Unknown, // not looked at yet
    Hole,    // no data at all: never written
    Zeros,   // data, every byte zero
    Text,    // at least kTextShare of the bytes printable or line ends
    Dense,   // kDenseBits or more of entropy a byte: compressed, encrypted, random
    Other,   // any other binary
};

// The share of printable bytes (32 to 126, tab, line feed, carriage return)
// from which a band is text: nine bytes in ten.
inline constexpr int kTextSharePercent = 90;
// The byte entropy, in bits, from which a band is dense. Random bytes give
// nearly 8 bits once there are a few KiB of them (7.8 for 1 KiB); text gives
// about 4 to 5, machine code about 6.
inline constexpr double kDenseBits = 7.5;

// What a band's bytes are made of: how many there are, whether any is not
// zero (every byte is looked at), and how often each value occurs among the
// bytes counted by value, for the share of printable bytes and the entropy.
// Up to kExactBytes bytes at a time every byte is counted by value; in
// longer runs one 8-byte word in each 128 bytes, picked at random so that
// no period of the data can line up with the picks. A sixteenth of a band of
// a MiB (64 KiB) gives its share within about a tenth of a percent and its
// entropy within a hundredth of a bit, at a sixteenth of the cost: counting
// by value is the slowest part of mapping a file that the page cache holds. Bytes of
// holes are not counted: a band that has only hole counts nothing.
class ByteTally {
  public:
    void add(const unsigned char* bytes, std::size_t n);
    void add(const ByteTally& other);

    [[nodiscard]] ByteNumber total() const { return total_; }
    [[nodiscard]] bool allZero() const { return !nonZero_; }
    // The bytes counted by value, and those of them printable or line ends.
    [[nodiscard]] ByteNumber counted() const;
    [[nodiscard]] ByteNumber printable() const;
    // How often the value occurs among the bytes counted by value.
    [[nodiscard]] ByteNumber valueCount(unsigned char value) const {
        return static_cast<ByteNumber>(values_[value]);
    }
    // The Shannon entropy of the byte values counted, in bits a byte (0 to 8).
    [[nodiscard]] double entropyBits() const;
    // Hole when nothing was counted, then zeros, dense, text, other, in this order.
    [[nodiscard]] BandClass classify() const;

    static constexpr std::size_t kExactBytes = 64 * 1024;

  private:
    void countValues(const unsigned char* bytes, std::size_t n);
    void pickValues(const unsigned char* bytes, std::size_t n);

    std::array<std::uint64_t, 256> values_{};
    ByteNumber total_ = 0;
    bool nonZero_ = false;
    std::uint64_t pick_ = 0x9E3779B97F4A7C15ull; // the random picks' state
};

// How far a band's class is known.
enum class BandStage : std::uint8_t {
    None,     // not yet (its class, if any, is the one of an earlier map)
    Sampled,  // from a few KiB of its data
    Complete, // from every byte of it
};

// The bands of a file and what is known of each. Written by the map's
// workers and read by anyone at any time; each band is read whole (its class
// and stage together) without a lock.
class FileMap {
  public:
    // bands: at most size (a band holds one byte at least); none for an empty file.
    FileMap(ByteNumber size, int bands);

    [[nodiscard]] ByteNumber size() const { return size_; }
    [[nodiscard]] int bands() const { return static_cast<int>(cells_.size()); }
    // Band i holds the offsets begin(i) .. end(i) - 1 (counted from 0).
    [[nodiscard]] ByteNumber begin(int band) const;
    [[nodiscard]] ByteNumber end(int band) const { return begin(band + 1); }
    // The band that holds the offset.
    [[nodiscard]] int bandOf(ByteNumber offset) const;

    [[nodiscard]] BandClass classOf(int band) const;
    [[nodiscard]] BandStage stageOf(int band) const;
    void set(int band, BandClass c, BandStage stage);
    // Grows with every change of a band: a reader that saw this number can
    // tell whether there is anything new to draw.
    [[nodiscard]] std::uint64_t version() const { return version_.load(); }
    [[nodiscard]] bool complete() const { return completeBands_.load() == bands(); }

  private:
    ByteNumber size_;
    std::vector<std::atomic<std::uint8_t>> cells_; // the class, and the stage times 16
    std::atomic<std::uint64_t> version_{0};
    std::atomic<int> completeBands_{0};
};

// The work that fills a map, on threads of its own, through the file's byte
// source: the holes of every band first (asked of the source, nothing read),
// then a sample of a few KiB of every band that has data, then every byte of
// every band. The map shows each step as soon as it is made. The workers
// look at the cancel, the pause and the hold between reads of at most a
// MiB, and run as the search's workers do, never keeping the window's
// thread from a processor.
class MapScan {
  public:
    struct Options {
        int workers = 0;          // 0: one per hardware thread
        ByteNumber sample = 4096; // bytes of each band's sample
    };

    // earlier: the map of the same file before it changed, whose classes the
    // new bands show (by their middle byte) until they are looked at again.
    MapScan(std::shared_ptr<const ByteSource> source, ByteNumber size, int bands, Options options,
            const FileMap* earlier = nullptr);
    MapScan(std::shared_ptr<const ByteSource> source, ByteNumber size, int bands)
        : MapScan(std::move(source), size, bands, Options{}) {}
    // Cancels the work and waits for its threads.
    ~MapScan();
    MapScan(const MapScan&) = delete;
    MapScan& operator=(const MapScan&) = delete;

    void start();
    void cancel();
    // While paused (a search runs) the workers wait.
    void pause(bool paused);
    // The workers wait until this long from now (a page is being read and shown).
    void hold(std::chrono::milliseconds duration);
    // Waits until the work has ended or the time has passed; whether it has ended.
    bool wait(std::chrono::milliseconds timeout);

    [[nodiscard]] const FileMap& map() const { return map_; }
    [[nodiscard]] bool finished() const { return finished_.load(); }
    // The first reason a read failed, if any; the bands it left keep what was known of them.
    [[nodiscard]] QString error() const;
    // Test hook: how many bytes the workers have read.
    [[nodiscard]] ByteNumber bytesRead() const { return bytesRead_.load(); }

  private:
    enum class Step { Holes, Sample, Whole };
    void run();
    void runStep(Step step, std::vector<std::unique_ptr<ByteReader>>& readers);
    void work(Step step, ByteReader& reader, std::vector<unsigned char>& buffer);
    void findHoles(int band, ByteReader& reader);
    void sampleBand(int band, ByteReader& reader, std::vector<unsigned char>& buffer);
    void readWhole(int band, ByteReader& reader, std::vector<unsigned char>& buffer);
    // Reads offsets from .. to - 1, all data, into the tally; false on a failure or cancel.
    bool tallyData(ByteNumber from, ByteNumber to, ByteReader& reader,
                   std::vector<unsigned char>& buffer, ByteTally& tally, bool waits);
    // Waits out a pause or a hold; false once cancelled.
    bool mayGoOn();
    void fail(const QString& error);

    std::shared_ptr<const ByteSource> source_;
    Options options_;
    FileMap map_;
    std::vector<ByteNumber> firstData_; // each band's first offset that may hold data
    std::atomic<int> next_{0};
    std::atomic<bool> cancel_{false};
    std::atomic<bool> finished_{false};
    std::atomic<ByteNumber> bytesRead_{0};
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool paused_ = false;
    std::chrono::steady_clock::time_point heldUntil_{};
    QString error_;
    std::thread thread_;
};

} // namespace engine
