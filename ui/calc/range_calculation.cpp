#include "ui/calc/range_calculation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "calc/energy_for_range.h"
#include "calc/quantity.h"
#include "calc/table_catalogue.h"
#include "calc/units.h"

namespace alpharange {
namespace {

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A box's text with the unit of its unit choice when the text is a bare number.
std::string WithUnit(std::string_view text, std::string_view unit) {
    const std::string_view t = Trimmed(text);
    std::string_view digits = t;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    double v = 0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    const bool bare =
        !digits.empty() && r.ec == std::errc() && r.ptr == digits.data() + digits.size();
    return bare ? std::string(t) + " " + std::string(unit) : std::string(t);
}

}  // namespace

TableShelf::TableShelf(std::vector<calc::TableEntry> entries) : entries_(std::move(entries)) {}

TableShelf TableShelf::Listed() {
    return TableShelf(
        calc::CatalogueOf(calc::PlacesFor(calc::BundledBesideProgram(calc::ExecutableFolder())))
            .tables);
}

calc::Result<calc::Table*> TableShelf::Get(const std::string& path) {
    auto it = tables_.find(path);
    if (it == tables_.end()) {
        calc::Result<calc::Table> table = calc::LoadTable(path);
        if (!table) return calc::Error{table.error()};
        it = tables_.emplace(path, std::move(table).value()).first;
    }
    return &it->second;
}

calc::Result<double> ReadEnergy(std::string_view text, std::string_view unit) {
    if (Trimmed(text).empty()) return calc::Error{"type an energy"};
    const calc::Result<calc::Quantity> q =
        calc::ParseQuantity(WithUnit(text, unit), calc::QuantityKind::Energy);
    if (!q) return calc::Error{q.error()};
    return calc::InBase(*q);
}

calc::Result<double> ReadThickness(std::string_view text, std::string_view unit,
                                   const calc::Table& table) {
    if (Trimmed(text).empty()) return calc::Error{"type a thickness"};
    const calc::Result<calc::Quantity> q =
        calc::ParseQuantity(WithUnit(text, unit), calc::QuantityKind::Thickness);
    if (!q) return calc::Error{q.error()};
    return calc::ToMassThickness(*q, table.density(), calc::TableLabel(table));
}

calc::Result<double> ReadDensity(std::string_view text) {
    const std::string_view t = Trimmed(text);
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size())
        return calc::Error{"'" + std::string(t.substr(0, 40)) + "' is not a density in g/cm3"};
    if (!(std::isfinite(v) && v > 0)) return calc::Error{"the density must be above 0 g/cm3"};
    return v;
}

calc::Result<QuantitiesAt> QuantitiesAtEnergy(const calc::Table& table, double energyMeV) {
    const calc::Result<calc::Columns> c = calc::ColumnsAt(table, energyMeV);
    if (!c) return calc::Error{c.error()};
    QuantitiesAt q{*c, table.density()};
    if (q.density) {
        const std::string label = calc::TableLabel(table);
        const auto stopping = [&](double s) {
            return calc::FromMassStopping(s, calc::units::KeVPerMicrometre, q.density, label)
                .value();
        };
        const auto length = [&](double r) {
            return calc::FromMassThickness(r, calc::units::Micrometre, q.density, label).value();
        };
        q.electronicKeVPerUm = stopping(c->electronic);
        q.nuclearKeVPerUm = stopping(c->nuclear);
        q.totalKeVPerUm = stopping(c->total);
        q.csdaUm = length(c->csda);
        q.projectedUm = length(c->projected);
    }
    return q;
}

calc::Result<StackOutcome> PassThrough(double energyMeV, const std::vector<calc::Layer>& layers) {
    calc::Result<std::vector<calc::LayerResult>> r = calc::PassStack(energyMeV, layers);
    if (!r) return calc::Error{r.error()};
    StackOutcome out;
    out.layers = std::move(r).value();
    bool depths = true;
    double front = 0;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const calc::Table& t = *layers[i].table;
        const bool known = t.density().has_value();
        depths = depths && known;
        const auto um = [&](double g) {
            return known ? calc::FromMassThickness(g, calc::units::Micrometre, t.density(),
                                                   calc::TableLabel(t))
                               .value()
                         : 0.0;
        };
        out.frontUm.push_back(front);
        if (out.layers[i].stopped && !out.stopLayer) {
            out.stopLayer = static_cast<int>(i);
            if (depths) out.stopUm = front + um(out.layers[i].stopDepth);
        }
        front += um(layers[i].massThickness);
    }
    if (!depths) out.frontUm.clear();
    return out;
}

BraggPlotModel BraggCurveOf(const std::vector<calc::Layer>& layers, const StackOutcome& outcome,
                            int steps) {
    BraggPlotModel m;
    if (layers.empty()) {
        m.message = "Add a layer to see the Bragg curve.";
        return m;
    }
    if (outcome.frontUm.size() != layers.size()) {
        m.message = "A layer's table states no density: the curve needs one for every layer.";
        return m;
    }
    // The depth the curve spans: to the stopping point, or the back of the stack.
    const std::size_t last = layers.size() - 1;
    const auto thicknessUm = [&](std::size_t i) {
        const calc::Table& t = *layers[i].table;
        return calc::FromMassThickness(layers[i].massThickness, calc::units::Micrometre,
                                       t.density(), calc::TableLabel(t))
            .value();
    };
    const double endUm =
        outcome.stopUm ? *outcome.stopUm : outcome.frontUm[last] + thicknessUm(last);
    m.stopUm = outcome.stopUm;
    const double step = endUm > 0 ? endUm / std::max(1, steps) : 0;
    m.depthUm.reserve(static_cast<std::size_t>(steps) + 4 * layers.size());
    m.stoppingKeVPerUm.reserve(m.depthUm.capacity());

    for (std::size_t i = 0; i < layers.size(); ++i) {
        const calc::LayerResult& lr = outcome.layers[i];
        if (!lr.reached || lr.energyIn <= 0) break;
        const calc::Table& t = *layers[i].table;
        const double rho = *t.density();
        const double front = outcome.frontUm[i];
        const double back = front + thicknessUm(i);
        m.layers.push_back({t.title(), front, back});
        // keV/µm for one MeV cm2/g, and g/cm2 for one µm, in this material.
        const double perMass =
            calc::FromMassStopping(1.0, calc::units::KeVPerMicrometre, rho, t.name()).value();
        const double gPerUm = rho * 1e-4;
        const double rangeIn = calc::RangeAt(t, lr.energyIn);
        const double minRange = t.MinRange();
        const auto sample = [&](double depth) {
            const double residual = rangeIn - (depth - front) * gPerUm;
            if (!(residual >= minRange)) return false;
            double e = std::min(calc::EnergyForRangeUnchecked(t, residual), lr.energyIn);
            e = std::clamp(e, t.MinEnergy(), t.MaxEnergy());
            const calc::Result<calc::Columns> c = calc::ColumnsAt(t, e);
            if (!c) return false;
            m.depthUm.push_back(depth);
            m.stoppingKeVPerUm.push_back(c->total * perMass);
            return true;
        };
        sample(front);
        const double stop = lr.stopped ? front + (rangeIn - minRange) / gPerUm : back;
        const double until = std::min(back, stop);
        if (step > 0)
            for (double k = std::floor(front / step) + 1; k * step < until; k += 1)
                if (!sample(k * step)) break;
        if (lr.stopped) {
            // The last point at Energy(1), where the table ends; the rest of the range is the
            // power law's, less than Range(1).
            m.depthUm.push_back(until);
            const calc::Result<calc::Columns> c = calc::ColumnsAt(t, t.MinEnergy());
            m.stoppingKeVPerUm.push_back(c ? c->total * perMass : 0.0);
            break;
        }
        sample(back);
    }
    return m;
}

}  // namespace alpharange
