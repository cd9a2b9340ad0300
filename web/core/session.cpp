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

Session::StragglingFound Session::StragglingOf(const calc::Table& table) {
    auto it = straggling_.find(&table);
    if (it == straggling_.end()) {
        const auto elements = calc::MaterialComposition(table, std::nullopt);
        calc::Result<calc::Straggling> built =
            elements ? calc::Straggling::Build(table, elements.value())
                     : calc::Result<calc::Straggling>(calc::Error{elements.error()});
        it = straggling_.emplace(&table, std::move(built)).first;
    }
    if (!it->second) return {nullptr, it->second.error()};
    return {&it->second.value(), ""};
}

void Session::Forget() {
    straggling_.clear();
    loaded_.clear();
    catalogue_.reset();
}

Session::MaterialWord SplitDensity(const std::string& word) {
    const std::size_t at = word.rfind('@');
    if (at == std::string::npos) return {word, std::nullopt, ""};
    const std::string number = word.substr(at + 1);
    double rho = 0;
    const auto r = ReadDouble(number.data(), number.data() + number.size(), rho);
    if (number.empty() || r.ec != std::errc() || r.ptr != number.data() + number.size())
        return {word, std::nullopt, ""};  // an "@" in a name
    if (!(rho > 0) || !std::isfinite(rho)) {
        return {
            word, std::nullopt,
            "'" + calc::Quoted(word) + "': after '@' give the density in g/cm3, e.g. air@0.0009"};
    }
    return {word.substr(0, at), rho, ""};
}

}  // namespace alpharange::web
