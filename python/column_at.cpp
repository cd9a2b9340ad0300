#include "python/column_at.h"

#include "python/errors.h"

namespace alpharange::python {

Column ColumnNamed(const std::string& name) {
    if (name == "total") return Column::Total;
    if (name == "electronic") return Column::Electronic;
    if (name == "nuclear") return Column::Nuclear;
    if (name == "csda_range") return Column::CsdaRange;
    if (name == "projected_range") return Column::ProjectedRange;
    if (name == "detour") return Column::Detour;
    Raise(Refusal::Value, "unknown quantity '" + name +
                              "'; known: total, electronic, nuclear, csda_range, "
                              "projected_range, detour");
}

}  // namespace alpharange::python
