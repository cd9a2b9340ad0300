#include "tools/calc/ordered_rows.h"

#include <sched.h>

#include <algorithm>

#include "calc/columns.h"

namespace alpharange::tools {
namespace {

// The cores this process may run on (its affinity, which a container or taskset narrows; the
// machine's count elsewhere): more workers than that would only take turns.
std::size_t UsableCores() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<std::size_t>(CPU_COUNT(&set));
#endif
    return std::thread::hardware_concurrency();
}

}  // namespace

OrderedRows::OrderedRows(const AtWriter& writer, const calc::Table& table, Output& out,
                         std::string where)
    : writer_(writer),
      t_(table),
      out_(out),
      where_(std::move(where)),
      workers_(std::clamp<std::size_t>(UsableCores(), 1, 8)),
      ring_(workers_ + 2) {
    ring_[0].energies.reserve(BatchSize);
}

OrderedRows::~OrderedRows() {
    Finish();
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
}

bool OrderedRows::Add(double energyMeV, std::int64_t lineNumber, bool outside) {
    Batch& b = ring_[(front_ + pending_) % ring_.size()];
    b.energies.push_back({energyMeV, lineNumber, outside});
    if (b.energies.size() == BatchSize) Launch();
    return refusal_.empty();
}

bool OrderedRows::Finish() {
    Launch();
    while (pending_ > 0) WriteFront();
    return refusal_.empty();
}

void OrderedRows::Format(Batch& b) const {
    b.text.clear();
    b.refusal.clear();
    b.text.reserve(b.energies.size() * 256);
    for (const Energy& e : b.energies) {
        if (e.outside) {  // an energy outside the table, with --outside empty
            writer_.EmptyBatchRow(e.mev, b.text);
            continue;
        }
        const calc::Result<Columns> columns = calc::ColumnsAt(t_, e.mev);
        if (!columns) {
            b.refusal = where_ + std::to_string(e.line) + ": " + columns.error();
            break;
        }
        const NotFiniteValue bad = writer_.BatchRow(*columns, b.text);
        if (bad.what) {
            b.refusal = NotFinite(bad.value, bad.what,
                                  where_ + std::to_string(e.line) + ": " + AtEnergy(e.mev));
            break;
        }
    }
}

void OrderedRows::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) return;
        Batch* b = queue_.front();
        queue_.pop_front();
        lock.unlock();
        Format(*b);
        lock.lock();
        b->done = true;
        done_.notify_all();
    }
}

void OrderedRows::Launch() {
    Batch& b = ring_[(front_ + pending_) % ring_.size()];
    if (b.energies.empty() || !refusal_.empty()) return;
    if (threads_.size() < workers_ && threads_.size() <= pending_) {
        try {
            threads_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {  // no thread to be had: the ones there are do
        }
    }
    if (threads_.empty()) {
        Format(b);
        b.done = true;
    } else {
        const std::lock_guard lock(mutex_);
        b.done = false;
        queue_.push_back(&b);
    }
    work_.notify_one();
    ++pending_;
    if (pending_ == ring_.size()) WriteFront();
    Batch& next = ring_[(front_ + pending_) % ring_.size()];
    next.energies.clear();
    next.energies.reserve(BatchSize);
}

void OrderedRows::WriteFront() {
    Batch& b = ring_[front_];
    {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return b.done; });
    }
    front_ = (front_ + 1) % ring_.size();
    --pending_;
    if (!refusal_.empty()) return;  // rows after a refused one are not written
    out_.Write(b.text);
    refusal_ = b.refusal;
}

}  // namespace alpharange::tools
