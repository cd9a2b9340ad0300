#include "calc/stack_csv.h"

#include "calc/straggling_regime.h"
#include "data/csv_field.h"
#include "data/number_format.h"

namespace alpharange::calc {

std::string StackCsvMaterial(const Table& table) {
    return CsvField(table.title()) + "," + CsvField(table.name());
}

std::string StackCsvRow(const LayerOutcome& o, const std::string& material) {
    const LayerResult& r = o.pass;
    const auto field = [](const std::optional<double>& v) {
        return v ? FormatShortest(*v) : std::string();
    };
    return std::to_string(o.number) + "," + material + "," + FormatShortest(o.layer.massThickness) +
           "," + FormatShortest(r.energyIn) + "," + FormatShortest(r.energyOut) + "," +
           FormatShortest(r.deposited) + "," + (r.stopped ? "yes" : "no") + "," +
           field(o.stopDepthUm) + "," + field(o.energyOutSigma) + "," + field(o.stopDepthSigmaUm) +
           "," + (o.regime ? std::string(RegimeName(o.regime->regime)) : std::string()) + "\n";
}

}  // namespace alpharange::calc
