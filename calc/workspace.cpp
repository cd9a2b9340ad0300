#include "calc/workspace.h"

#include "calc/composition.h"
#include "data/number_format.h"

namespace alpharange::calc {

Workspace::Workspace(TablesPlaces places) : places_(std::move(places)) {}

Workspace::Workspace(TableCatalogue catalogue) : catalogue_(std::move(catalogue)) {}

const TableCatalogue& Workspace::Catalogue() {
    if (!catalogue_) catalogue_ = CatalogueOf(*places_);
    return *catalogue_;
}

Result<std::shared_ptr<const LoadedTable>> Workspace::Open(std::string_view name,
                                                           std::optional<double> density,
                                                           OpenStep* refusedAt) {
    const auto refused = [&](OpenStep step, std::string why) {
        if (refusedAt) *refusedAt = step;
        return Error{std::move(why)};
    };
    const std::string key = std::string(name) + (density ? "@" + FormatShortest(*density) : "");
    if (const auto it = loaded_.find(key); it != loaded_.end()) return it->second;
    const Result<std::string> path = FindTable(name, Catalogue());
    if (!path) return refused(OpenStep::Find, path.error());
    Result<Table> table = LoadTable(*path);
    if (!table) return refused(OpenStep::Read, table.error());
    if (density) {
        const Result<double> set = table->SetDensity(*density);
        if (!set) return refused(OpenStep::Density, set.error());
    }
    auto held = std::make_shared<const LoadedTable>(std::move(table).value());
    owned_[&held->table] = held.get();
    loaded_.emplace(key, held);
    return held;
}

Result<std::shared_ptr<const LoadedTable>> Workspace::Made(
    const std::string& key, const std::function<Result<Table>()>& make) {
    // A name never holds a line end: the key of a made table meets no name's.
    const std::string held = "\n" + key;
    if (const auto it = loaded_.find(held); it != loaded_.end()) return it->second;
    Result<Table> table = make();
    if (!table) return table.failure();
    auto loaded = std::make_shared<const LoadedTable>(std::move(table).value());
    owned_[&loaded->table] = loaded.get();
    loaded_.emplace(held, loaded);
    return loaded;
}

Result<const Table*> Workspace::Load(std::string_view name, std::optional<double> density) {
    const Result<std::shared_ptr<const LoadedTable>> opened = Open(name, density);
    if (!opened) return opened.failure();
    return &(*opened)->table;
}

void Workspace::SetComposition(std::optional<std::string> composition) {
    composition_ = std::move(composition);
    other_.clear();
}

const StragglingCache& Workspace::StragglingCacheOf(const Table& table, bool overrides) {
    const bool given = composition_ && (overrides || !CompositionFromHeader(table.value()));
    if (!given) {
        if (const auto it = owned_.find(&table); it != owned_.end()) return it->second->straggling;
    }
    std::unique_ptr<StragglingCache>& cache = other_[{&table, given}];
    if (!cache) cache = std::make_unique<StragglingCache>(given ? composition_ : std::nullopt);
    return *cache;
}

Result<const Straggling*> Workspace::StragglingOf(const Table& table, bool overrides) {
    const Result<Straggling>& s = StragglingCacheOf(table, overrides).Of(table);
    if (!s) return s.failure();
    return &s.value();
}

void Workspace::ForgetLoaded() {
    other_.clear();
    owned_.clear();
    loaded_.clear();
}

void Workspace::Forget() {
    ForgetLoaded();
    if (places_) catalogue_.reset();
}

}  // namespace alpharange::calc
