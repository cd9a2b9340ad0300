#include "python/tables_folder.h"

#include <utility>

#include "calc/table_finder.h"

namespace alpharange::python {
namespace {

std::string& PackageFolder() {
    static std::string folder;
    return folder;
}

}  // namespace

void SetPackageFolder(std::string folder) { PackageFolder() = std::move(folder); }

std::string ModuleTablesFolder() {
    // The library's rule takes the folder of a program in <prefix>/bin or in the build tree; the
    // package lies in <prefix>/lib/python3/dist-packages/alpharange or in
    // build/<preset>/python/alpharange, so it stands in <prefix>/lib and build/<preset>/python.
    const std::string& package = PackageFolder();
    if (package.empty()) return calc::TablesFolder("");
    std::string folder = calc::TablesFolder(package + "/../../..");
    if (folder == ".") folder = calc::TablesFolder(package + "/..");
    return folder;
}

}  // namespace alpharange::python
