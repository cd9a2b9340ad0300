// The straggling of the tables alpharange-calc uses, built once per table.
#include "calc/composition.h"
#include "tools/calc_context.h"

namespace alpharange::tools {

calc::Result<const calc::Straggling*> CalcContext::StragglingOf(const calc::Table& table,
                                                                bool overrides) {
    auto it = straggling_.find(&table);
    if (it == straggling_.end()) {
        std::optional<std::string_view> text;
        if (composition && (overrides || !calc::CompositionFromHeader(table.value())))
            text = *composition;
        const auto elements = calc::MaterialComposition(table, text);
        calc::Result<calc::Straggling> built =
            elements ? calc::Straggling::Build(table, elements.value())
                     : calc::Result<calc::Straggling>(calc::Error{elements.error()});
        it = straggling_.emplace(&table, std::move(built)).first;
    }
    if (!it->second) return it->second.failure();
    return static_cast<const calc::Straggling*>(&it->second.value());
}

}  // namespace alpharange::tools
