// The page's window on the calculation library: the tables live in the module's own file system
// (the bundled set in /tables, the user's in /user), found by the same catalogue, and every
// answer is a plain object whose fields are named as alpharange-calc --json names them. A refusal
// is {error: "<the library's one-line message>"}; nothing throws. Here: the tables listed, written
// and removed, and a user's material; the calculations on a table are in quantity_binding.cpp,
// those on a stack in stack_binding.cpp.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "calc/table_catalogue.h"
#include "data/user_tables_folder.h"
#include "physics/material_description.h"
#include "physics/table_header.h"
#include "physics/user_table.h"
#include "web/core/session.h"
#include "web/core/values.h"

using emscripten::val;

namespace alpharange::web {
namespace {

// Writes text to path in the module's file system, its folders made as needed.
std::string WriteTableFile(const std::string& path, const std::string& text) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // stdio rather than a stream: the module then carries no locale machinery
    std::FILE* out = std::fopen(path.c_str(), "wb");
    const bool written = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (out && std::fclose(out) != 0) return path + ": cannot be written";
    if (!written) return path + ": cannot be written";
    PageTables().Forget();
    return "";
}

std::string AddBundledTable(const std::string& relative, const std::string& text) {
    return WriteTableFile(std::string(BundledFolder) + "/" + relative, text);
}

val Materials() {
    val list = val::array();
    for (const calc::MaterialListing& m : calc::ListMaterials(PageTables().Catalogue())) {
        val item = val::object();
        item.set("material", m.entry.title);
        item.set("file", m.entry.path);
        item.set("stem", m.entry.stem);
        item.set("kind", m.entry.element ? "element" : "compound");
        item.set("density_g_cm3", Number(m.density));
        item.set("source", std::string(calc::OriginName(m.entry.origin)));
        list.call<void>("push", item);
    }
    return list;
}

// A user's material: the table computed from its description, written among the user's tables.
val UserMaterial(val d) {
    const auto text = [&](const char* key) { return StringField(d, key); };
    const Result<physics::MaterialDescription> description =
        physics::DescriptionFromText({.formula = text("formula"),
                                      .fractions = text("fractions"),
                                      .density = text("density"),
                                      .meanExcitationEnergy = text("ivalue"),
                                      .gas = d["gas"].isTrue(),
                                      .title = text("title")});
    if (!description) return Failure(description.error());
    const physics::UserTableOutcome made =
        physics::MakeUserTable({.description = *description,
                                .destination = physics::TableDestination::UserFolder,
                                .replace = true});
    if (!made.made) return Failure(made.made.error());
    PageTables().Forget();
    const physics::DescribedMaterial& described = made.made->described;
    val v = val::object();
    v.set("file", made.made->path);
    v.set("material", described.material.title);
    v.set("text", made.made->text);
    v.set("method", physics::MethodNoteFor(described.material));
    v.set("note", physics::CompositionNote(described.material, described.meanExcitationSource));
    return v;
}

// A user's table kept by the page (its file name, qe/... or qec/...) put back at start.
std::string AddUserTable(const std::string& relative, const std::string& text) {
    return WriteTableFile(UserTablesFolder() + "/" + relative, text);
}

std::string RemoveUserTable(const std::string& path) {
    if (!path.starts_with(UserTablesFolder() + "/")) return path + ": not a user's table";
    std::error_code ec;
    std::filesystem::remove(path, ec);
    PageTables().Forget();
    return ec ? path + ": " + ec.message() : "";
}

}  // namespace
}  // namespace alpharange::web

EMSCRIPTEN_BINDINGS(alpharange) {
    using namespace alpharange::web;
    emscripten::function("addBundledTable", &AddBundledTable);
    emscripten::function("addUserTable", &AddUserTable);
    emscripten::function("removeUserTable", &RemoveUserTable);
    emscripten::function("materials", &Materials);
    emscripten::function("userMaterial", &UserMaterial);
}
