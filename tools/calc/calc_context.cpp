// What the subcommands of alpharange-calc share.
#include "tools/calc/calc_context.h"

#include "calc/message_text.h"
#include "calc/quantity.h"

namespace alpharange::tools {

calc::Workspace& CalcContext::Tables() {
    if (!tables_) {
        const std::string option = line ? line->Value("--tables").value_or("") : std::string();
        tables_.emplace(
            calc::PlacesFor(calc::BundledBesideProgram(calc::ExecutableFolder()), option));
        tables_->SetComposition(composition);
    }
    return *tables_;
}

calc::Result<const calc::Table*> CalcContext::Load(const std::string& name,
                                                   std::optional<double> density) {
    calc::Result<const calc::Table*> loaded = Tables().Load(name, density);
    if (!loaded) return calc::Error{loaded.error(), ErrorClass::Usage};
    return loaded;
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
