#include "transport/displacement_energies.h"

#include "calc/message_text.h"
#include "data/read_decimal.h"
#include "physics/elements.h"
#include "transport/damage.h"

namespace alpharange::transport {

calc::Result<void> AddElementEnergy(ElementEnergies& energies, std::string_view symbol, double ev,
                                    const ElementEnergyKind& kind) {
    const std::optional<int> z = physics::AtomicNumberOf(symbol);
    if (!z) return calc::Error{calc::Quoted(symbol) + " is not an element"};
    if (!(ev >= kind.minEv && ev <= kind.maxEv))
        return calc::Error{std::string(symbol) + ": " + std::string(kind.what) + " " +
                           calc::ShownOutside(ev, kind.minEv, kind.maxEv) + " eV is outside " +
                           calc::Shown(kind.minEv) + " to " + calc::Shown(kind.maxEv) + " eV"};
    if (!energies.emplace(*z, ev).second)
        return calc::Error{std::string(symbol) + " is given twice"};
    return {};
}

calc::Result<ElementEnergies> ReadElementEnergies(std::string_view text,
                                                  const ElementEnergyKind& kind) {
    ElementEnergies energies;
    std::size_t pos = 0;
    do {
        const std::size_t end = std::min(text.find(',', pos), text.size());
        const std::string_view entry = text.substr(pos, end - pos);
        pos = end + 1;
        const std::size_t equals = entry.find('=');
        if (equals == std::string_view::npos)
            return calc::Error{"'" + calc::Quoted(entry) + "': give ELEMENT=EV, e.g. " +
                               std::string(kind.example)};
        const Result<DecimalRead> ev = ReadDecimal(entry.substr(equals + 1));
        if (!ev)
            return calc::Error{"'" + calc::Quoted(entry) +
                               "': " + NumberRefusal(ev.error(), "give the energy in eV")};
        std::string_view symbol = entry.substr(0, equals);
        while (!symbol.empty() && (symbol.front() == ' ' || symbol.front() == '\t'))
            symbol.remove_prefix(1);
        while (!symbol.empty() && (symbol.back() == ' ' || symbol.back() == '\t'))
            symbol.remove_suffix(1);
        if (symbol.empty())
            return calc::Error{"'" + calc::Quoted(entry) + "': give ELEMENT=EV, e.g. " +
                               std::string(kind.example)};
        if (auto added = AddElementEnergy(energies, symbol, ev->value, kind); !added)
            return added.failure();
    } while (pos <= text.size());
    return energies;
}

std::string DefaultDisplacementEnergiesText() {
    std::string out;
    for (const StatedDisplacementEnergy& s : StatedDisplacementEnergies())
        out += (out.empty() ? "" : ", ") + std::string(physics::Element(s.z).symbol) + " " +
               calc::Shown(s.ev);
    return out + "; " + calc::Shown(OtherDisplacementEnergyEv) + " eV for every other element";
}

}  // namespace alpharange::transport
