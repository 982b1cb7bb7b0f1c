#pragma once
#include "core/searchstate.h"
#include "search/scanner.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

namespace search {

// One search run as a job on threads of its own: the criteria, the run's
// cursor, the file's byte source and its size go in by value; the run's state comes back
// by value through finished(), queued to the thread the job lives on. The
// thread that owns the job runs no scan: it only receives the percentages
// (each whole one once, as it changes) and the end.
class ScannerJob : public QObject {
    Q_OBJECT
  public:
    struct Outcome {
        ScanResult result;
        core::SearchRun run; // the state the scan left
    };

    ScannerJob(core::SearchCriteria criteria, core::SearchRun run,
               std::shared_ptr<const engine::ByteSource> source, engine::ByteNumber size,
               ScanHooks hooks = {}, QObject* parent = nullptr);
    // Cancels the run and waits for its threads: nothing of it outlives the job.
    ~ScannerJob() override;
    ScannerJob(const ScannerJob&) = delete;
    ScannerJob& operator=(const ScannerJob&) = delete;

    void start();
    // Ends the run at the next look of each worker at the flag.
    void cancel() { cancel_.store(true); }
    // Waits for the run's end (at once once finished() has come) and gives its outcome.
    [[nodiscard]] Outcome wait();

  signals:
    void percent(int value);
    // A listing run's occurrences, in the run's order.
    void hits(QList<qint64> byteNumbers);
    void finished(ScannerJob::Outcome outcome);

  private:
    core::SearchCriteria criteria_;
    core::SearchRun run_;
    std::shared_ptr<const engine::ByteSource> source_;
    engine::ByteNumber size_;
    ScanHooks hooks_;
    std::atomic<bool> cancel_{false};
    std::thread thread_;
    std::optional<Outcome> outcome_;
};

} // namespace search

Q_DECLARE_METATYPE(search::ScannerJob::Outcome)
