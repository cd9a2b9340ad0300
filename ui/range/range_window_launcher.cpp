#include "ui/range/range_window_launcher.h"

#include "data/material_table.h"
#include "platform/form_instance.h"
#include "ui/range/range_window.h"

namespace alpharange {
namespace {

// The listed table that the last GO loaded: the one of that title, the file last chosen in the
// main window first ("" when GO has loaded nothing yet).
std::string LoadedTable(const std::vector<calc::TableEntry>& entries) {
    if (Module1::MaterialTitle.empty()) return {};
    std::string byTitle;
    for (const calc::TableEntry& e : entries) {
        if (e.title != Module1::MaterialTitle) continue;
        const std::string& file = Module1::MaterialFile;
        const bool same = e.path == file ||
                          (e.path.size() > file.size() && !file.empty() &&
                           e.path.compare(e.path.size() - file.size(), file.size(), file) == 0 &&
                           e.path[e.path.size() - file.size() - 1] == '/');
        if (same) return e.path;
        if (byTitle.empty()) byTitle = e.path;
    }
    return byTitle;
}

}  // namespace

void ShowRangeWindow() {
    RangeWindow& w = platform::Instance<RangeWindow>::Get();
    // A table loaded since the last opening is chosen; otherwise the window keeps its choice.
    static std::string lastOffered;
    const std::string loaded = LoadedTable(w.Entries());
    if (!loaded.empty() && (loaded != lastOffered || w.ChosenMaterial().empty())) {
        w.ChooseMaterial(loaded);
        lastOffered = loaded;
    }
    w.show();
    w.raise();
    w.activateWindow();
}

}  // namespace alpharange
