// What the subcommands of alpharange-calc share.
#include "tools/calc_context.h"

#include "calc/message_text.h"

namespace alpharange::tools {

const calc::TableCatalogue& CalcContext::Catalogue() {
    if (!catalogue_) {
        const std::string option = line ? line->Value("--tables").value_or("") : std::string();
        catalogue_ = calc::CatalogueOf(
            calc::PlacesFor(calc::BundledBesideProgram(calc::ExecutableFolder()), option));
    }
    return *catalogue_;
}

CalcContext::Loaded CalcContext::Load(const std::string& name, std::optional<double> density) {
    const std::string key = name + (density ? "@" + Shortest(*density) : "");
    if (const auto it = loaded_.find(key); it != loaded_.end()) return {it->second.get(), "", 0};
    const calc::Result<std::string> path = calc::FindTable(name, Catalogue());
    if (!path) return {nullptr, path.error(), ExitUsage};
    calc::Result<calc::Table> table = calc::LoadTable(*path);
    if (!table) return {nullptr, table.error(), ExitUsage};
    if (density) {
        const calc::Result<double> set = table->SetDensity(*density);
        if (!set) return {nullptr, set.error(), ExitUsage};
    }
    auto& slot = loaded_[key];
    slot = std::make_unique<calc::Table>(std::move(table).value());
    return {slot.get(), "", 0};
}

calc::Unit LengthUnitFor(const CalcContext& context, const calc::Table& table) {
    if (context.lengthUnit) return *context.lengthUnit;
    return table.density() ? calc::units::Micrometre : calc::units::GramPerCm2;
}

}  // namespace alpharange::tools
