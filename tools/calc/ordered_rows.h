// The text or CSV rows of a long stream of energies, formatted on worker threads and written in
// order.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "calc/table.h"
#include "tools/calc/at_writer.h"
#include "tools/common/text_output.h"

namespace alpharange::tools {

// Text or CSV rows of a long stream, formatted a batch at a time on worker threads (writing each
// number is most of the work) and written in order. A fixed ring of batches is filled, formatted
// and written over and over: the threads are started once and each batch keeps its buffers, so
// memory stays bounded however long the stream is, and nothing is allocated per batch once the
// ring has gone round. A row with a number that is not finite ends the rows: those before it are
// written, and Refusal says why.
class OrderedRows {
  public:
    OrderedRows(const AtWriter& writer, const calc::Table& table, Output& out, std::string where);
    OrderedRows(const OrderedRows&) = delete;
    OrderedRows& operator=(const OrderedRows&) = delete;
    ~OrderedRows();

    // The row of energyMeV, read from line lineNumber (outside: without values). False once a row
    // has been refused.
    bool Add(double energyMeV, std::int64_t lineNumber, bool outside);

    // Every row added so far written out, up to a refused one; false when one was refused.
    bool Finish();
    const std::string& Refusal() const { return refusal_; }

  private:
    static constexpr std::size_t BatchSize = 4096;
    struct Energy {
        double mev;
        std::int64_t line;
        bool outside;  // outside the table, with --outside empty: the row without values
    };
    struct Batch {
        std::vector<Energy> energies;
        std::string text;     // the rows up to the first refused one
        std::string refusal;  // why that one was refused, or ""
        bool done = false;    // formatted (under mutex_)
    };

    void Format(Batch& b) const;

    // Each worker formats the batches handed to it, in any order; the writer waits for the
    // oldest.
    void Work();

    void Launch();

    void WriteFront();

    const AtWriter& writer_;
    const calc::Table& t_;
    Output& out_;
    const std::string where_;    // "FILE: line "
    const std::size_t workers_;  // threads at most
    std::vector<Batch> ring_;    // pending_ batches in flight from front_, then the one filling
    std::size_t front_ = 0;      // the oldest batch not yet written
    std::size_t pending_ = 0;    // batches handed out, not yet written
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable work_, done_;
    std::deque<Batch*> queue_;  // batches to format
    bool stop_ = false;
    std::string refusal_;
};

}  // namespace alpharange::tools
