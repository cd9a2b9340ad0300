// A run on threads: histograms shared by the workers or held by each give the same bits, a
// run's memory does not grow with its threads, and a cancelled run has followed the first ions
// asked for, as its record says.
#include "transport/run.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>

#include "tests/transport/transport_fixture.h"
#include "transport/run_fields.h"
#include "transport/run_setup.h"

namespace alpharange::transport {
namespace {

using testing::Angles;
using testing::Layer;

// The process's peak resident memory so far, in bytes.
double PeakBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024;  // kilobytes on Linux
}

RunRequest Request(std::uint64_t ions, int threads, int bins) {
    RunRequest r;
    r.ions = ions;
    r.threads = threads;
    r.histograms.depth = {bins, 1e-4};
    r.histograms.energy = {bins, 0.01};
    r.histograms.angle = {bins, 90};
    return r;
}

// Backscattering from gold at 10 keV fills every histogram, the depth bins many times a batch of
// a queue: the workers sharing them (queues, stripes and all) end with the bits of each worker
// holding its own.
TEST(Run, SharedHistogramsGiveTheBitsOfOwnOnes) {
    const Target target{{Layer("qe/79-Au.qe")}, Geometry::Stack};
    HistorySettings settings;
    settings.beam.energyMeV = 0.01;
    settings.seed = 3;
    const std::string own =
        RunIons(target, Angles(), settings, Request(400, 3, 3000)).tally.Serialise();
    for (int threads : {2, 5}) {
        RunRequest shared = Request(400, threads, 3000);
        shared.ownHistogramBytes = 0;
        EXPECT_EQ(RunIons(target, Angles(), settings, shared).tally.Serialise(), own) << threads;
    }
    EXPECT_EQ(RunIons(target, Angles(), settings, Request(400, 1, 3000)).tally.Serialise(), own);
}

// The most depth bins on eight threads: the histograms once, and a little for each worker.
TEST(Run, MemoryDoesNotGrowWithTheThreads) {
    const Target target{{Layer("qec/Water, liquid.qec")}, Geometry::Stack};
    HistorySettings settings;
    settings.beam.energyMeV = 5.3;
    RunRequest request = Request(40, 8, MaxBins);
    request.histograms = DefaultBins(target, settings.beam, MaxBins);
    const double before = PeakBytes();
    const RunOutcome outcome = RunIons(target, Angles(), settings, request);
    const double grown = PeakBytes() - before;
    const auto histograms = static_cast<double>(HistogramBytes(request.histograms));
    EXPECT_GT(histograms, 200e6);
    EXPECT_LT(grown, 1.2 * histograms + 8 * 4e6) << grown / 1e6 << " MB";
    EXPECT_EQ(outcome.tally.ions, 40u);
}

// Cancelled from its progress, a run has followed the ions up to some K and no others: the bits
// of an uncancelled run of K ions. Cancelled before it starts, it has followed none, and its
// record says so and reads back.
TEST(Run, CancelledRunHasFollowedTheFirstIons) {
    const Target target{{Layer("qe/14-Si.qe")}, Geometry::Stack};
    HistorySettings settings;
    settings.beam.energyMeV = 0.05;
    settings.seed = 11;
    std::atomic<bool> cancel{false};
    RunRequest request = Request(1'000'000'000, 4, 50);
    request.firstIon = 17;
    request.cancel = &cancel;
    request.progress = [&](std::uint64_t done) {
        if (done >= 3000) cancel = true;
    };
    RunOutcome cut = RunIons(target, Angles(), settings, request);
    EXPECT_TRUE(cut.partial);
    ASSERT_GE(cut.followed, 3000u);
    ASSERT_LT(cut.followed, 100000u);
    EXPECT_EQ(cut.tally.ions, cut.followed);
    RunRequest whole = Request(cut.followed, 3, 50);
    whole.firstIon = 17;
    EXPECT_EQ(RunIons(target, Angles(), settings, whole).tally.Serialise(), cut.tally.Serialise());
    const RunRecord record = RecordOfRun(target, settings, request, std::move(cut));
    ASSERT_EQ(record.slices.size(), 1u);
    EXPECT_EQ(record.slices[0].first, 17u);
    EXPECT_TRUE(record.partial);

    RunOutcome none = RunIons(target, Angles(), settings, request);  // cancel is still set
    EXPECT_EQ(none.followed, 0u);
    EXPECT_TRUE(none.partial);
    RunRecord empty = RecordOfRun(target, settings, request, std::move(none));
    EXPECT_EQ(IonIndicesText(empty), "none");
    RunRecord back;
    ASSERT_TRUE(ReadRecord(WriteRecord(empty), back));
    EXPECT_TRUE(back.slices.empty());
    EXPECT_EQ(back.tally.ions, 0u);
}

// A run's JSON carries its record; one of another version of the program, whose physics differs,
// is refused by name, never merged.
TEST(RunRecord, ARunOfAnotherVersionIsRefusedNotMerged) {
    RunRecord record;
    record.config = "energy 1";
    const std::string json = "{\"ions\": 0, \"record\": \"" + WriteRecord(record) + "\"}";
    RunRecord read;
    EXPECT_EQ(RecordFromJson(json, read), "");
    std::string older = json;
    older.replace(older.find("record-2|"), 9, "record-1|");
    EXPECT_EQ(RecordFromJson(older, read),
              "its run was made by another version of alpharange-mc, whose physics differs: run it "
              "again with this one");
    std::string damaged = json;
    damaged.replace(damaged.find("record-2|"), 9, "record-2#");
    EXPECT_EQ(RecordFromJson(damaged, read), "its run record is damaged");
}

}  // namespace
}  // namespace alpharange::transport
