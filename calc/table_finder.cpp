// Finding a material's table by name.
#include "calc/table_finder.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "calc/message_text.h"
#include "data/ascii_text.h"
#include "data/table_reader.h"

namespace alpharange::calc {
namespace {

namespace fs = std::filesystem;

// The names a table answers to, in lower case: [0] title, [1] file name without extension,
// [2] file name, [3] the title before its first comma, [4] an element file's symbol.
std::array<std::string, 5> NamesOf(const TableEntry& e) {
    std::array<std::string, 5> names;
    names[0] = AsciiLower(TrimBlanks(e.title));
    names[1] = AsciiLower(e.stem);
    names[2] = AsciiLower(fs::path(e.path).filename().string());
    const std::size_t comma = names[0].find(',');
    if (comma != std::string::npos)
        names[3] = TrimBlanks(std::string_view(names[0]).substr(0, comma));
    std::size_t k = 0;
    while (k < names[1].size() && names[1][k] >= '0' && names[1][k] <= '9') ++k;
    if (k > 0 && k + 1 < names[1].size() && names[1][k] == '-') names[4] = names[1].substr(k + 1);
    return names;
}

std::size_t Distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
        }
    }
    return row[b.size()];
}

std::string Label(const TableEntry& e) { return Quoted(e.title.empty() ? e.stem : e.title, 200); }

// The labels of entries, each with where it comes from when origins is set ("Water (user)").
std::string ListOf(const std::vector<const TableEntry*>& entries, bool origins = false) {
    constexpr std::size_t shown = 12;
    std::string out;
    for (std::size_t k = 0; k < entries.size() && k < shown; ++k) {
        if (k > 0) out += "; ";
        out += Label(*entries[k]);
        if (origins) out += " (" + std::string(OriginName(entries[k]->origin)) + ")";
    }
    if (entries.size() > shown) out += "; and " + std::to_string(entries.size() - shown) + " more";
    return out;
}

}  // namespace

std::string ExecutableFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::string_view OriginName(TableOrigin origin) {
    switch (origin) {
        case TableOrigin::User:
            return "user";
        case TableOrigin::Bundled:
            return "bundled";
        case TableOrigin::Folder:
            break;
    }
    return "folder";
}

std::vector<TableEntry> ListTables(const std::string& folder, TableOrigin origin) {
    std::vector<TableEntry> tables;
    for (const char* sub : {"qe", "qec"}) {
        const fs::path dir = folder == "." ? fs::path(sub) : fs::path(folder) / sub;
        const std::string extension = std::string(".") + sub;
        std::vector<TableEntry> found;
        std::error_code ec;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path& p = it->path();
            if (AsciiLower(p.extension().string()) != extension) continue;
            if (p.filename().string().front() == '.') continue;  // hidden: an editor's, say
            std::error_code statError;
            if (!fs::is_regular_file(p, statError)) continue;  // follows links
            TableEntry e;
            e.path = p.string();
            e.stem = p.stem().string();
            e.element = extension == ".qe";
            e.origin = origin;
            const TitleResult title = ReadMaterialTitle(e.path);
            if (title.status.ok()) e.title = title.title;
            found.push_back(std::move(e));
        }
        std::sort(found.begin(), found.end(), [](const TableEntry& a, const TableEntry& b) {
            const fs::path na = fs::path(a.path).filename(), nb = fs::path(b.path).filename();
            const std::string la = AsciiLower(na.string()), lb = AsciiLower(nb.string());
            return la != lb ? la < lb : na < nb;
        });
        for (TableEntry& e : found) tables.push_back(std::move(e));
    }
    return tables;
}

Result<std::string> FindTable(std::string_view name, const std::vector<TableEntry>& tables,
                              std::string_view where) {
    const std::string searched = where.empty() ? std::string() : " (" + std::string(where) + ")";
    if (name.empty()) return Error{"the material name is empty"};
    std::error_code ec;
    if (name.find('/') != std::string_view::npos || fs::exists(fs::path(name), ec)) {
        return std::string(name);
    }
    // How well a table answers to the query: 1 its whole title or file name, 2 a short name (the
    // title before its comma, an element's symbol), 3 the beginning of its title or file name; 0
    // not at all. The best level any table reaches decides, so an exact name is never made
    // ambiguous by a table it only begins.
    const std::string query = AsciiLower(name);
    const auto levelOf = [&](const TableEntry& e) {
        const auto names = NamesOf(e);
        if (names[0] == query || names[1] == query || names[2] == query) return 1;
        if ((!names[3].empty() && names[3] == query) || (!names[4].empty() && names[4] == query))
            return 2;
        if (names[0].starts_with(query) || names[1].starts_with(query)) return 3;
        return 0;
    };
    std::vector<const TableEntry*> matches;
    int best = 0;
    for (const TableEntry& e : tables) {
        const int level = levelOf(e);
        if (level == 0 || (best != 0 && level > best)) continue;
        if (level < best || best == 0) matches.clear();
        best = level;
        matches.push_back(&e);
    }
    // A user's own table never makes a bundled (or a named folder's) table's name ambiguous:
    // where one such table answers as well as the user's, it is the one meant.
    if (matches.size() > 1) {
        std::vector<const TableEntry*> shipped;
        for (const TableEntry* e : matches) {
            if (e->origin != TableOrigin::User) shipped.push_back(e);
        }
        if (shipped.size() == 1) matches = shipped;
    }
    if (matches.size() == 1) return matches.front()->path;
    if (matches.size() > 1) {
        const bool mixed = std::any_of(matches.begin(), matches.end(), [&](const TableEntry* e) {
            return e->origin != matches.front()->origin;
        });
        return Error{"'" + Quoted(name) + "' matches " + std::to_string(matches.size()) +
                     " tables: " + ListOf(matches, mixed) + "; give more of the name"};
    }
    if (tables.empty()) {
        return Error{"no table is called '" + Quoted(name) + "': no tables found" +
                     (where.empty() ? " (no folder qe or qec here, none installed)" : searched)};
    }
    // The nearest by edit distance to any of a table's names, or to the start of one.
    const std::string q = query.substr(0, 64);
    std::vector<std::pair<std::size_t, const TableEntry*>> ranked;
    for (const TableEntry& e : tables) {
        std::size_t best = SIZE_MAX;
        for (const std::string& n : NamesOf(e)) {
            if (n.empty()) continue;
            best = std::min(
                {best, Distance(q, n.substr(0, 64)), Distance(q, n.substr(0, q.size())) + 1});
        }
        ranked.emplace_back(best, &e);
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const TableEntry*> nearest;
    for (std::size_t k = 0; k < ranked.size() && k < 3; ++k) nearest.push_back(ranked[k].second);
    return Error{"no table is called '" + Quoted(name) + "'; nearest: " + ListOf(nearest) +
                 searched};
}

}  // namespace alpharange::calc
