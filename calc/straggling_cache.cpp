#include "calc/straggling_cache.h"

#include "calc/composition.h"

namespace alpharange::calc {

const Result<Straggling>& StragglingCache::Of(const Table& table) const {
    std::call_once(once_, [&] {
        std::optional<std::string_view> text;
        if (composition_) text = *composition_;
        const auto elements = MaterialComposition(table, text);
        built_.emplace(elements ? Straggling::Build(table, elements.value())
                                : Result<Straggling>(Error{elements.error()}));
    });
    return *built_;
}

}  // namespace alpharange::calc
