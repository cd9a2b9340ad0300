// The straggling of the tables alpharange-calc uses, built once per table.
#include "calc/composition.h"
#include "tools/calc/calc_context.h"

namespace alpharange::tools {

const calc::StragglingCache& CalcContext::StragglingCacheOf(const calc::Table& table,
                                                            bool overrides) {
    std::unique_ptr<calc::StragglingCache>& cache = straggling_[&table];
    if (!cache) {
        std::optional<std::string> text;
        if (composition && (overrides || !calc::CompositionFromHeader(table.value())))
            text = *composition;
        cache = std::make_unique<calc::StragglingCache>(std::move(text));
    }
    return *cache;
}

calc::Result<const calc::Straggling*> CalcContext::StragglingOf(const calc::Table& table,
                                                                bool overrides) {
    const calc::Result<calc::Straggling>& s = StragglingCacheOf(table, overrides).Of(table);
    if (!s) return s.failure();
    return static_cast<const calc::Straggling*>(&s.value());
}

}  // namespace alpharange::tools
