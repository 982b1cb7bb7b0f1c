#pragma once
#include "engine/bytenumber.h"
#include "engine/scan_geometry.h"

#include <QString>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

// The bookkeeping of a striped scan, apart from its reading and searching:
// which stripe a worker takes next, and how the workers' results, which come
// in any order, add up to those of one block after another. Both only count
// and decide under their locks; they never read, never wait for another
// thread's work and never call back.
namespace engine {

// Stripes first..end-1 of a run; a hole piece holds no data in any of its
// stripes' bytes, so it is worked out without reading.
struct Piece {
    ByteNumber first = 0;
    ByteNumber end = 0;
    bool hole = false;
    [[nodiscard]] bool empty() const { return end <= first; }
};

// What a worker made of one piece.
struct PieceResult {
    enum Kind { Done, Match, Failed, Abandoned } kind = Done;
    ByteNumber count = 0;
    ByteNumber position = 0; // the match
    ByteNumber stripe = 0;   // the stripe of the match or failure
    QString error;
    std::vector<ByteNumber> hits; // a listing count's occurrences, in the run's order
};

// Hands out a run's stripes one at a time, in the run's order. A worker
// that finds its stripe all hole asks for the rest of the hole, as far as
// no one else has it yet. No stripe past a match or failure is dealt.
class StripeDealer {
  public:
    explicit StripeDealer(ByteNumber stripes) : stripes_(stripes), stop_(stripes) {}

    // The next stripe; nothing once every stripe is dealt or the next lies
    // past a stop.
    [[nodiscard]] std::optional<ByteNumber> next();
    // The stripes of stripe + 1 .. holeEnd - 1, all hole as the worker of
    // stripe found, that are not dealt yet: now dealt to that worker. Empty
    // when others hold them all or they lie past a stop.
    [[nodiscard]] Piece takeHoleRun(ByteNumber stripe, ByteNumber holeEnd);

    // A match or failure in a stripe: no stripe past the nearest is dealt,
    // and pastStop tells the workers of such stripes to give up.
    void stopAt(ByteNumber stripe);
    [[nodiscard]] bool pastStop(ByteNumber stripe) const {
        return stop_.load(std::memory_order_relaxed) < stripe;
    }

  private:
    const ByteNumber stripes_;
    std::mutex mutex_;
    ByteNumber next_ = 0;          // the next stripe to deal
    std::atomic<ByteNumber> stop_; // the nearest stripe with a match or a failure
};

// The whole percentages a scan of one block after another shows: each one as
// its first block comes up.
class PercentTrail {
  public:
    PercentTrail(const ScanGeometry& geometry, int lastPercent)
        : geometry_(geometry), last_(lastPercent) {}
    // Adds to shown each percentage that the blocks up to j (in the run's
    // order) reach and that was not shown yet.
    void through(ByteNumber j, std::vector<int>& shown);
    [[nodiscard]] int last() const { return last_; }

  private:
    const ScanGeometry& geometry_;
    int last_;
};

// Takes the workers' results in any order and keeps what a scan of one block
// after another has reached: the frontier (every stripe before it is done),
// the occurrences before it, the nearest match or failure, and the
// percentages due as the frontier moves.
class ResultOrder {
  public:
    ResultOrder(const ScanGeometry& geometry, int startPercent);

    // One piece's result (an abandoned one is left out: the frontier stays
    // before it). Returns the stripe of the result when it is a match or
    // failure nearer than any before, for the dealer's stop.
    [[nodiscard]] std::optional<ByteNumber> finish(const Piece& piece, PieceResult result);
    // Moves the percentages up to block j (in the run's order) into the due ones.
    void showThrough(ByteNumber j);
    // The percentages due since the last call, in the order of the blocks.
    [[nodiscard]] std::vector<int> takeShown();
    [[nodiscard]] bool hasShown() const;
    // The listed occurrences the frontier has passed since the last call, in order.
    [[nodiscard]] std::vector<ByteNumber> takeHits();

    // What the workers left; read once they have ended.
    [[nodiscard]] ByteNumber frontier() const;
    [[nodiscard]] ByteNumber passedCount() const;
    [[nodiscard]] PieceResult stop() const;
    [[nodiscard]] int lastPercent() const;

  private:
    const ScanGeometry& geometry_;
    mutable std::mutex mutex_;
    PercentTrail trail_;
    std::vector<int> shown_; // due, not yet taken
    PieceResult stop_;       // the nearest match or failure
    // Pieces done past the frontier: their first stripe, one past the last
    // done, and their occurrences.
    struct Done {
        ByteNumber end;
        ByteNumber count;
        std::vector<ByteNumber> hits;
    };
    std::map<ByteNumber, Done> done_;
    std::vector<ByteNumber> dueHits_; // passed by the frontier, not yet taken
    ByteNumber frontier_ = 0;
    ByteNumber passedCount_ = 0;
};

} // namespace engine
