#include "transport/run_record.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace alpharange::transport {
namespace {

// The shortest text that reads back as the same double.
std::string Shortest(double v) {
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

// The record's version: raised whenever the physics of a run changes (the flight scheme, a
// default displacement energy), so that runs of another version never merge with this one's.
constexpr std::string_view kMagic = "alpharange-mc-record-2";
constexpr std::string_view kRecordFamily = "alpharange-mc-record-";

std::string Hex(std::string_view text) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

bool FromHex(std::string_view hex, std::string& out) {
    if (hex.size() % 2 != 0) return false;
    out.clear();
    const auto digit = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

template <class T>
bool Number(std::string_view text, T& v) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    return r.ec == std::errc{} && r.ptr == text.data() + text.size();
}

std::vector<std::string_view> Split(std::string_view text, char by) {
    std::vector<std::string_view> parts;
    for (std::size_t pos = 0; pos <= text.size();) {
        const std::size_t end = std::min(text.find(by, pos), text.size());
        parts.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return parts;
}

std::optional<double> Finite(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

std::string ConfigOf(const Target& target, const HistorySettings& s) {
    std::string config = "energy " + Shortest(s.beam.energyMeV) + " spread " +
                         Shortest(s.beam.energySigmaMeV) + " angle " +
                         Shortest(s.beam.angleDegrees) + " cutoff " + Shortest(s.cutoffMeV) +
                         " straggling " + (s.electronicStraggling ? "1" : "0") + " geometry " +
                         (target.geometry == Geometry::Infinite ? "infinite" : "stack");
    for (const TargetLayer& layer : target.layers) {
        config += " layer " + Shortest(layer.massThickness()) + " " + layer.table().title();
        if (const SchemeSettings& k = layer.scheme(); !(k == SchemeSettings{}))
            config += " scheme " + Shortest(k.transferCutEv) + ":" + Shortest(k.transferCutShare) +
                      ":" + Shortest(k.flightLossShare) + ":" + Shortest(k.flightsPerLayer);
        for (const TargetElement& el : layer.elements())
            config += " " + std::to_string(el.z) + ":" + Shortest(el.atomFraction);
        // a displacement energy asked for in place of the default makes other damage
        for (const TargetElement& el : layer.elements())
            if (el.recoil.displacementEv != DefaultDisplacementEnergyEv(el.z))
                config += " ed " + std::to_string(el.z) + ":" + Shortest(el.recoil.displacementEv);
    }
    // the cascades and their binding energies: other energies, other physics
    if (target.cascade) {
        config += " cascades bulk " + Shortest(target.cascade->bulkEv()) + " surface";
        for (const Cascade::Species& sp : target.cascade->species())
            config += " " + std::to_string(sp.z) + ":" + Shortest(sp.surfaceEv);
    }
    return config;
}

std::string WriteRecord(const RunRecord& r) {
    std::string slices;
    for (const Slice& s : r.slices)
        slices +=
            (slices.empty() ? "" : ",") + std::to_string(s.first) + "+" + std::to_string(s.count);
    std::string cascades = r.cascadeElements ? "cascades" : "";
    if (r.cascadeElements)
        for (const int z : *r.cascadeElements) cascades += ":" + std::to_string(z);
    // a run without cascades writes the nine fields of the record before them
    return std::string(kMagic) + "|" + Hex(r.config) + "|" + std::to_string(r.seed) + "|" +
           (r.infinite ? "infinite" : "stack") + "|" + (r.density ? Shortest(*r.density) : "-") +
           "|" + slices + "|" + (r.partial ? "1" : "0") + "|" + Shortest(r.seconds) + "|" +
           (r.cascadeElements ? cascades + "|" : "") + r.tally.Serialise();
}

bool ReadRecord(std::string_view text, RunRecord& out) {
    const std::vector<std::string_view> f = Split(text, '|');
    if ((f.size() != 9 && f.size() != 10) || f[0] != kMagic) return false;
    RunRecord r;
    if (!FromHex(f[1], r.config) || !Number(f[2], r.seed)) return false;
    if (f[3] != "stack" && f[3] != "infinite") return false;
    r.infinite = f[3] == "infinite";
    if (f[4] != "-") {
        double d = 0;
        if (!Number(f[4], d) || !(d > 0 && d < 1e300)) return false;
        r.density = d;
    }
    for (std::string_view s : f[5].empty() ? std::vector<std::string_view>{} : Split(f[5], ',')) {
        const std::vector<std::string_view> p = Split(s, '+');
        Slice slice{};
        if (p.size() != 2 || !Number(p[0], slice.first) || !Number(p[1], slice.count) ||
            slice.count == 0 || slice.first > UINT64_MAX - slice.count)
            return false;
        if (!r.slices.empty() && slice.first < r.slices.back().first + r.slices.back().count)
            return false;
        r.slices.push_back(slice);
    }
    if (f[6] != "0" && f[6] != "1") return false;
    r.partial = f[6] == "1";
    if (!Number(f[7], r.seconds) || !(r.seconds >= 0 && r.seconds < 1e300)) return false;
    if (f.size() == 10) {
        const std::vector<std::string_view> z = Split(f[8], ':');
        if (z.size() < 2 || z[0] != "cascades") return false;
        std::vector<int> elements;
        for (std::size_t k = 1; k < z.size(); ++k) {
            int v = 0;
            if (!Number(z[k], v) || v < 1 || v > 92) return false;
            elements.push_back(v);
        }
        r.cascadeElements = std::move(elements);
    }
    if (!r.tally.Deserialise(f.back())) return false;
    out = std::move(r);
    return true;
}

std::string RecordFromJson(std::string_view json, RunRecord& record) {
    constexpr std::string_view key = "\"record\": \"";
    const std::size_t at = json.rfind(key);
    if (at == std::string_view::npos) return "no run record: not written by alpharange-mc --json";
    const std::size_t begin = at + key.size();
    const std::size_t end = json.find('"', begin);
    if (end == std::string_view::npos) return "its run record is damaged";
    const std::string_view text = json.substr(begin, end - begin);
    // "alpharange-mc-record-N|...": another N is another version's run, not a damaged one
    if (text.starts_with(kRecordFamily)) {
        const std::string_view rest = text.substr(kRecordFamily.size());
        const std::size_t bar = rest.find('|');
        const std::string_view version = rest.substr(0, bar);
        const bool number = !version.empty() && bar != std::string_view::npos &&
                            version.find_first_not_of("0123456789") == std::string_view::npos;
        if (number && version != kMagic.substr(kRecordFamily.size()))
            return "its run was made by another version of alpharange-mc, whose physics "
                   "differs: run it again with this one";
    }
    if (!ReadRecord(text, record)) return "its run record is damaged";
    return "";
}

std::string MergeRecords(RunRecord& a, const RunRecord& b) {
    if (a.config != b.config || a.infinite != b.infinite || a.density != b.density ||
        a.cascadeElements != b.cascadeElements)
        return "the runs are of different targets, beams or settings";
    if (a.seed != b.seed) return "the runs have different seeds";
    std::vector<Slice> slices = a.slices;
    slices.insert(slices.end(), b.slices.begin(), b.slices.end());
    std::sort(slices.begin(), slices.end(),
              [](const Slice& x, const Slice& y) { return x.first < y.first; });
    std::vector<Slice> joined;
    for (const Slice& s : slices) {
        if (!joined.empty() && s.first < joined.back().first + joined.back().count)
            return "the runs share ions (slices " + std::to_string(s.first) + " overlap)";
        if (!joined.empty() && s.first == joined.back().first + joined.back().count)
            joined.back().count += s.count;
        else
            joined.push_back(s);
    }
    Tally merged = a.tally;
    if (!merged.Merge(b.tally)) return "the runs' histograms have different bins";
    a.tally = std::move(merged);
    a.slices = std::move(joined);
    a.partial = false;
    a.seconds += b.seconds;
    return "";
}

Statistics StatisticsOf(const RunRecord& r) {
    const Tally& t = r.tally;
    Statistics s;
    s.ions = static_cast<double>(t.ions);
    const double per = t.ions > 0 ? 1 / s.ions : 0;
    s.stopped = static_cast<double>(t.stopped) * per;
    s.backscattered = static_cast<double>(t.backscattered) * per;
    s.transmitted = static_cast<double>(t.transmitted) * per;
    const double n = static_cast<double>(t.stopped);
    if (t.stopped > 0) {
        const double m1 = t.depth1.Value() / n, a2 = t.depth2.Value() / n,
                     a3 = t.depth3.Value() / n, a4 = t.depth4.Value() / n;
        const double mu2 = std::max(0.0, a2 - m1 * m1);
        const double mu3 = a3 - 3 * m1 * a2 + 2 * m1 * m1 * m1;
        const double mu4 =
            std::max(0.0, a4 - 4 * m1 * a3 + 6 * m1 * m1 * a2 - 3 * m1 * m1 * m1 * m1);
        s.mean = m1;
        s.meanStderr = std::sqrt(mu2 / n);
        s.sigma = std::sqrt(mu2);
        // the standard error of sigma from the fourth moment; those of the shape, normal theory
        if (mu2 > 0)
            s.sigmaStderr = Finite(std::sqrt(std::max(0.0, mu4 - mu2 * mu2) / n) / (2 * *s.sigma));
        if (mu2 > 0 && t.stopped > 2) {
            s.skewness = Finite(mu3 / (mu2 * std::sqrt(mu2)));
            s.kurtosis = Finite(mu4 / (mu2 * mu2));
            s.skewnessStderr = std::sqrt(6 / n);
            s.kurtosisStderr = std::sqrt(24 / n);
        }
        s.lateralSigma = std::sqrt(t.lateral2.Value() / n / 2);
        s.pathMean = t.path1.Value() / n;
    }
    s.vacanciesPerIon = t.vacancies.Value() * per;
    s.damageMeVPerIon = t.damageEnergy.Value() * per;
    s.incident = t.incident.Value() * per;
    s.electronic = t.electronic.Value() * per;
    s.nuclear = t.nuclear.Value() * per;
    s.backscatteredMeV = t.backscatteredEnergy.Value() * per;
    s.transmittedMeV = t.transmittedEnergy.Value() * per;
    s.cutoff = t.cutoff.Value() * per;
    s.ionsPerSecond = r.seconds > 0 ? s.ions / r.seconds : 0;
    if (r.cascadeElements) {
        s.cascades = true;
        const double sputtered = static_cast<double>(t.sputtered);
        s.sputteringYield = sputtered * per;
        if (t.ions > 1) {
            const double spread =
                std::max(0.0, t.sputtered2.Value() * per - s.sputteringYield * s.sputteringYield);
            s.sputteringYieldStderr = std::sqrt(spread / (s.ions - 1));
        }
        for (const int z : *r.cascadeElements)
            s.yieldByElement.push_back(
                static_cast<double>(t.sputteredElements.counts[static_cast<std::size_t>(z)]) * per);
        if (t.sputtered > 0) s.sputteredMeanEv = t.sputteredEnergy.Value() / sputtered * 1e6;
        s.cascadeVacancies = static_cast<double>(t.cascadeVacancies) * per;
        s.interstitials = static_cast<double>(t.interstitials) * per;
        s.replacements = static_cast<double>(t.replacements) * per;
        s.reflectedEnergyShare = s.incident > 0 ? s.backscatteredMeV / s.incident : 0;
        s.recoilElectronic = t.recoilElectronic.Value() * per;
        s.recoilAtRest = t.recoilAtRest.Value() * per;
        s.sputteredMeV = t.sputteredEnergy.Value() * per;
        s.bindingMeV = t.bindingEnergy.Value() * per;
        s.recoilsOutMeV = t.recoilsOut.Value() * per;
    }
    return s;
}

}  // namespace alpharange::transport
