/*
 * Runs ScanFile on a std::thread the job owns, passing percentages and found occurrences on as
 * signals. The run's state comes back through finished() and wait(). start is called once, and the
 * destructor cancels the run and joins the thread.
 */
#include "search/scannerjob.h"

namespace search {

ScannerJob::ScannerJob(core::SearchCriteria criteria, core::SearchRun run,
                       std::shared_ptr<const engine::ByteSource> source, engine::ByteNumber size,
                       ScanHooks hooks, QObject* parent)
    : QObject(parent), criteria_(std::move(criteria)), run_(run), source_(std::move(source)),
      size_(size), hooks_(std::move(hooks)) {
    // The registration lets Outcome cross threads in a queued signal.
    qRegisterMetaType<ScannerJob::Outcome>();
    // A cancel already requested in the run stops the scan before it passes any block.
    cancel_.store(run_.CancelRequested);
}

ScannerJob::~ScannerJob() {
    cancel();
    if (thread_.joinable())
        thread_.join();
}

void ScannerJob::start() {
    thread_ = std::thread([this] {
        engine::markScanThread();
        ScanHooks hooks = hooks_;
        // The job's own flag replaces any cancel hook given, so cancel() reaches the workers.
        hooks.cancel = &cancel_;
        hooks.showPercent = [this](int value) { emit percent(value); };
        hooks.hits = [this](std::vector<engine::ByteNumber>&& found) {
            emit hits(QList<qint64>(found.begin(), found.end()));
        };
        Outcome o;
        o.run = run_;
        o.result = ScanFile(criteria_, o.run, source_, size_, hooks);
        // Queued to the job's thread: the copy travels with the event.
        emit finished(o);
        // outcome_ is set on the scan thread, and wait() reads it only after joining.
        outcome_ = std::move(o);
    });
}

ScannerJob::Outcome ScannerJob::wait() {
    if (thread_.joinable())
        thread_.join();
    // A job that never started reports Cancelled with the run unchanged.
    return outcome_.value_or(Outcome{{ScanEnd::Cancelled, {}}, run_});
}

} // namespace search
