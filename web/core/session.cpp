// What the page's calls share.
#include "web/core/session.h"

#include <cmath>
#include <cstdlib>

#include "calc/composition.h"
#include "calc/message_text.h"
#include "data/number_format.h"

namespace alpharange::web {

Session::Session() {
    // The user's tables live where the library looks for them, in the module's own file system.
    setenv("HOME", "/home/web", 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("ALPHARANGE_TABLES");
}

const calc::TableCatalogue& Session::Catalogue() {
    if (!catalogue_) catalogue_ = calc::CatalogueOf(calc::PlacesFor({BundledFolder}));
    return *catalogue_;
}

Session::Loaded Session::Load(const std::string& name, std::optional<double> density) {
    const std::string key = name + (density ? "@" + FormatShortest(*density) : "");
    if (const auto it = loaded_.find(key); it != loaded_.end()) return {it->second.get(), ""};
    const calc::Result<std::string> path = calc::FindTable(name, Catalogue());
    if (!path) return {nullptr, path.error()};
    calc::Result<calc::Table> table = calc::LoadTable(*path);
    if (!table) return {nullptr, table.error()};
    if (density) {
        const calc::Result<double> set = table->SetDensity(*density);
        if (!set) return {nullptr, set.error()};
    }
    auto& slot = loaded_[key];
    slot = std::make_unique<calc::Table>(std::move(table).value());
    return {slot.get(), ""};
}

const calc::StragglingCache& Session::CacheOf(const calc::Table& table) {
    std::unique_ptr<calc::StragglingCache>& cache = straggling_[&table];
    if (!cache) cache = std::make_unique<calc::StragglingCache>(std::nullopt);
    return *cache;
}

Session::StragglingFound Session::StragglingOf(const calc::Table& table) {
    const calc::Result<calc::Straggling>& s = CacheOf(table).Of(table);
    if (!s) return {nullptr, s.error()};
    return {&s.value(), ""};
}

void Session::Forget() {
    straggling_.clear();
    loaded_.clear();
    catalogue_.reset();
}

}  // namespace alpharange::web
