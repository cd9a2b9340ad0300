#include "python/table_binding.h"

#include <memory>
#include <string>

#include "data/table_reader.h"
#include "data/table_value.h"
#include "python/errors.h"
#include "python/readonly_array.h"

namespace py = pybind11;

namespace alpharange::python {
namespace {

struct TableObject {
    TableValue value;
};

std::shared_ptr<TableObject> OpenTable(const std::string& path) {
    TableReadResult read = ReadTableFile(path);
    if (!read.status.ok) Raise(Refusal::File, read.status.message);
    return std::make_shared<TableObject>(TableObject{std::move(read.table)});
}

}  // namespace

void BindTable(py::module_& m) {
    py::class_<TableObject, std::shared_ptr<TableObject>>(m, "Table")
        .def(py::init(&OpenTable), py::arg("name_or_path"))
        .def_property_readonly("title", [](const TableObject& t) { return t.value.title; })
        .def_property_readonly("energy", [](py::object self) {
            const auto& t = self.cast<const TableObject&>();
            return ReadOnlyView(t.value.rows.Energy.data() + 1, TableRows, self);
        });
}

}  // namespace alpharange::python
