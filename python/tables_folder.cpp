#include "python/tables_folder.h"

#include <utility>
#include <vector>

#include "python/file_names.h"
#include "python/result_types.h"

namespace py = pybind11;

namespace alpharange::python {
namespace {

std::string& PackageFolder() {
    static std::string folder;
    return folder;
}

// The folder whose qe and qec the tables come from: the one folder in use, else the working
// directory's or the bundled set's (the user's tables merged over it), else ".".
std::string TablesFolder() {
    const calc::TableCatalogue catalogue = ModuleCatalogue();
    if (!catalogue.baseFolder.empty()) return catalogue.baseFolder;
    const std::string single = catalogue.SingleFolder();
    return single.empty() ? std::string(".") : single;
}

py::list Materials() {
    py::list out;
    for (const calc::MaterialListing& m : calc::ListMaterials(ModuleCatalogue())) {
        py::object density = m.density ? py::object(py::float_(*m.density)) : py::none();
        out.append(Types().material(m.entry.title, FileNameText(m.entry.path),
                                    m.entry.element ? "element" : "compound", density,
                                    std::string(calc::OriginName(m.entry.origin))));
    }
    return out;
}

}  // namespace

void SetPackageFolder(std::string folder) { PackageFolder() = std::move(folder); }

calc::TableCatalogue ModuleCatalogue() {
    // the package lies in <prefix>/lib/python3/dist-packages/alpharange or in
    // build/<preset>/python/alpharange
    std::vector<std::string> bundled;
    if (const std::string& package = PackageFolder(); !package.empty()) {
        bundled.push_back(package + "/../../../../share/alpharange/tables");
        bundled.push_back(package + "/../../tables");
    }
    return calc::CatalogueOf(calc::PlacesFor(std::move(bundled)));
}

void BindTablesFolder(py::module_& m) {
    m.def("materials", &Materials, R"doc(
Every table the catalogue finds, the one list of the program and of alpharange-calc materials:
the folder ALPHARANGE_TABLES names alone, else the user's table folder (where alpharange-tables
writes) with the working directory's qe and qec folders when it has either, or else with the
installed or built tables, a user's table replacing one of the same file name. A list of
Material(material, file, kind, density, source): material is the title, file the path, kind
"element" (qe) or "compound" (qec, compounds and mixtures), density in g/cm3 or None, source
"bundled", "user" or "folder".)doc");
    m.def(
        "tables_folder", [] { return FileNameText(TablesFolder()); },
        "The folder whose qe and qec the tables come from: the one folder in use, else the "
        "working directory's or the bundled tables' folder (the user's tables are merged over "
        "it, see materials()).");
    m.def(
        "_set_package_folder",
        [](py::handle folder) { SetPackageFolder(FileNameArgument(folder, "folder")); },
        py::arg("folder"));
}

}  // namespace alpharange::python
