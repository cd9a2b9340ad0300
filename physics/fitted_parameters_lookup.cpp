#include "physics/fitted_parameters.h"

namespace alpharange::physics {

const MaterialFit* FindMaterialFit(std::string_view key) {
    for (const auto& f : MaterialFits()) {
        if (f.key == key) return &f;
    }
    return nullptr;
}

const ElementFit* FindElementFit(int z) {
    for (const auto& f : ElementFits()) {
        if (f.z == z) return &f;
    }
    return nullptr;
}

}  // namespace alpharange::physics
