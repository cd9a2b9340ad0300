// alpharange-calc materials: every table the catalogue finds, and where it comes from.
#include <cstdio>
#include <string>
#include <vector>

#include "calc/table_catalogue.h"
#include "tools/calc_subcommands.h"

namespace alpharange::tools {

int RunMaterials(CalcContext& c, const std::vector<std::string>& words) {
    if (!words.empty()) {
        return c.line->Fail(ExitUsage, "materials takes no MATERIAL or values ('" +
                                           calc::Quoted(words.front()) + "')");
    }
    const calc::TableCatalogue& catalogue = c.Catalogue();
    const std::vector<calc::MaterialListing> listed = calc::ListMaterials(catalogue);
    const auto kind = [](const calc::TableEntry& e) { return e.element ? "element" : "compound"; };
    Output out;
    switch (c.format) {
        case OutputFormat::Csv:
            out.Write("material,file,kind,density_g_cm3,source\n");
            for (const calc::MaterialListing& m : listed) {
                out.Write(CsvField(m.entry.title) + "," + CsvField(m.entry.path) + "," +
                          kind(m.entry) + "," + (m.density ? Shortest(*m.density) : "") + "," +
                          std::string(calc::OriginName(m.entry.origin)) + "\n");
            }
            break;
        case OutputFormat::Json:
            out.Write("{\"searched\": " + JsonString(catalogue.Description()) +
                      ", \"materials\": [");
            for (std::size_t k = 0; k < listed.size(); ++k) {
                const calc::MaterialListing& m = listed[k];
                out.Write(std::string(k ? ",\n  " : "\n  ") + "{\"material\": " +
                          JsonString(m.entry.title) + ", \"file\": " + JsonString(m.entry.path) +
                          ", \"kind\": \"" + kind(m.entry) + "\", \"density_g_cm3\": " +
                          (m.density ? Shortest(*m.density) : "null") + ", \"source\": \"" +
                          std::string(calc::OriginName(m.entry.origin)) + "\"}");
            }
            out.Write("\n]}\n");
            break;
        case OutputFormat::Text: {
            // columns padded to their width; a longer title pushes the rest of its line along
            const auto padded = [](std::string text, std::size_t width, bool right = false) {
                const std::size_t pad = text.size() < width ? width - text.size() : 0;
                return right ? std::string(pad, ' ') + text : text + std::string(pad, ' ');
            };
            out.Write("Tables: " + catalogue.Description() + "\n");
            out.Write(padded("Material", 42) + "  " + padded("Kind", 8) + "  " +
                      padded("Density (g/cm3)", 15, true) + "  " + padded("Source", 7) +
                      "  File\n");
            for (const calc::MaterialListing& m : listed) {
                out.Write(padded(calc::Quoted(m.entry.title, 200), 42) + "  " +
                          padded(kind(m.entry), 8) + "  " +
                          padded(m.density ? FourFigures(*m.density) : "-", 15, true) + "  " +
                          padded(std::string(calc::OriginName(m.entry.origin)), 7) + "  " +
                          calc::Quoted(m.entry.path, 4096) + "\n");
            }
            break;
        }
    }
    if (!out.Flush()) return c.line->Fail(ExitRefused, "cannot write the output");
    if (listed.empty())
        std::fprintf(stderr, "alpharange-calc: no tables found: %s\n",
                     catalogue.Description().c_str());
    return ExitDone;
}

}  // namespace alpharange::tools
