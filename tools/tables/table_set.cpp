#include "tools/tables/table_set.h"

#include <filesystem>
#include <system_error>

#include "data/table_writer.h"
#include "physics/electronic_model.h"
#include "physics/fitted_parameters.h"
#include "physics/material_catalogue.h"
#include "physics/table_header.h"
#include "physics/table_model.h"
#include "physics/user_table.h"

namespace alpharange::tools {

using namespace alpharange::physics;

Result<void> WriteOneTable(const Material& m, const std::string& path, bool ownFit,
                           const std::string& note) {
    const bool useFit = ownFit && !m.key.empty() && FindMaterialFit(m.key) != nullptr;
    const MaterialTableData rows = ComputeTable(
        m, useFit ? ParameterSource::OwnFitWhereAvailable : ParameterSource::ElementsOnly);
    if (const Result<void> usable = CheckRows(rows); !usable) {
        return Error{NoUsableTable(path, m.title, usable.error())};
    }
    TableHeader header = HeaderFor(m, MethodNote(useFit, m.phase));
    header.note = note;
    return WriteFileAtomically(path, FormatTable(header, rows));
}

Result<void> WriteTableSet(const std::string& dir,
                           const std::function<void(int, int, const std::string&)>& progress) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const char* sub : {"qe", "qec"}) {
        fs::create_directories(fs::path(dir) / sub, ec);
        if (ec)
            return Error{(fs::path(dir) / sub).string() +
                         ": cannot create folder: " + ec.message()};
    }
    const auto& catalogue = MaterialCatalogue();
    const int total = static_cast<int>(catalogue.size());
    int done = 0;
    for (const Material& m : catalogue) {
        const fs::path path = fs::path(dir) / (m.isElement ? "qe" : "qec") / m.fileName;
        if (Result<void> written = WriteOneTable(m, path.string(), true); !written) return written;
        ++done;
        if (progress) progress(done, total, m.fileName);
    }
    return {};
}

}  // namespace alpharange::tools
