// alpharange-mc's command line and run records on arbitrary input: the input split at NUL bytes
// is an argument vector for the run's options, and the whole input a run record. Never a fault;
// a refusal is one line with a usage or refusal code; options read lie in their domains; a
// record read writes back to text that reads as the same record.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "tools/mc/mc_options.h"
#include "transport/run_limits.h"
#include "transport/run_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace alpharange::tools;
    using alpharange::fuzz::Fail;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args = {"alpharange-mc"};
    for (std::size_t start = 0; start <= text.size() && args.size() < 64;) {
        const std::size_t end = std::min(text.find('\0', start), text.size());
        args.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    CommandLine line("alpharange-mc", mc::RunOptionRules());
    if (line.Parse(static_cast<int>(argv.size()), argv.data())) {
        const mc::OptionsRead read = mc::ReadRunOptions(line);
        if (!read.error.empty()) {
            if (read.error.find_first_of("\r\n") != std::string::npos)
                Fail("a refusal that is not one line: " + read.error);
            if (read.code != ExitUsage && read.code != ExitRefused)
                Fail("a refusal without its code");
        } else {
            const mc::McOptions& o = read.options;
            if (!(o.energyMeV >= alpharange::transport::MinBeamMeV &&
                  o.energyMeV <= alpharange::transport::MaxBeamMeV))
                Fail("an energy outside the beam's domain");
            if (o.ions < 1 || !(o.cutoffMeV > 0 && o.cutoffMeV < o.energyMeV))
                Fail("ions or cut-off outside their domain");
            if (!(o.angleDegrees >= 0 && o.angleDegrees < 90) || o.bins < 1 ||
                !(o.energySpreadMeV >= 0 && o.energySpreadMeV < o.energyMeV))
                Fail("an angle, bins or spread outside their domain");
            if (o.firstIon > UINT64_MAX - o.ions) Fail("ion indices past the last");
            if (o.angleBins < 1 || o.angleBins > alpharange::transport::MaxBins ||
                !(o.angleMaxDegrees > 0 && o.angleMaxDegrees <= 90))
                Fail("angle bins or their top outside their domain");
            for (const auto& [z, ev] : o.displacementEv)
                if (z < 1 || z > 92 || !(ev >= 1 && ev <= 1000))
                    Fail("a displacement energy outside its domain");
        }
    }
    alpharange::transport::RunRecord record;
    if (alpharange::transport::ReadRecord(text, record)) {
        alpharange::transport::RunRecord again;
        if (!alpharange::transport::ReadRecord(alpharange::transport::WriteRecord(record), again))
            Fail("a record written does not read");
        if (alpharange::transport::WriteRecord(again) != alpharange::transport::WriteRecord(record))
            Fail("a record changed on a round trip");
    }
    return 0;
}
