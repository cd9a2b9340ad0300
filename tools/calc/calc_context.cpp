// What the subcommands of alpharange-calc share.
#include "tools/calc/calc_context.h"

#include "calc/message_text.h"
#include "calc/quantity.h"

namespace alpharange::tools {

const calc::TableCatalogue& CalcContext::Catalogue() {
    if (!catalogue_) {
        const std::string option = line ? line->Value("--tables").value_or("") : std::string();
        catalogue_ = calc::CatalogueOf(
            calc::PlacesFor(calc::BundledBesideProgram(calc::ExecutableFolder()), option));
    }
    return *catalogue_;
}

calc::Result<const calc::Table*> CalcContext::Load(const std::string& name,
                                                   std::optional<double> density) {
    const std::string key = name + (density ? "@" + Shortest(*density) : "");
    if (const auto it = loaded_.find(key); it != loaded_.end())
        return static_cast<const calc::Table*>(it->second.get());
    const auto usage = [](const std::string& why) { return calc::Error{why, ErrorClass::Usage}; };
    const calc::Result<std::string> path = calc::FindTable(name, Catalogue());
    if (!path) return usage(path.error());
    calc::Result<calc::Table> table = calc::LoadTable(*path);
    if (!table) return usage(table.error());
    if (density) {
        const calc::Result<double> set = table->SetDensity(*density);
        if (!set) return usage(set.error());
    }
    auto& slot = loaded_[key];
    slot = std::make_unique<calc::Table>(std::move(table).value());
    return static_cast<const calc::Table*>(slot.get());
}

std::string NoDensityError(const calc::Table& table, const calc::Unit& unit) {
    return calc::NoDensityMessage(calc::TableLabel(table), unit, "give one with --density G_CM3",
                                  table.densityNote());
}

calc::Unit LengthUnitFor(const CalcContext& context, const calc::Table& table) {
    if (context.lengthUnit) return *context.lengthUnit;
    return table.density() ? calc::units::Micrometre : calc::units::GramPerCm2;
}

}  // namespace alpharange::tools
