#include "python/result_types.h"

namespace py = pybind11;

namespace alpharange::python {

ResultTypes& Types() {
    // Never destroyed: the interpreter may be gone when static destructors run.
    static ResultTypes* types = new ResultTypes{};
    return *types;
}

void BindResultTypes(py::module_& m) {
    m.def(
        "_set_result_types",
        [](py::object columns, py::object layerResult, py::object material) {
            ResultTypes& t = Types();
            t.columns = std::move(columns);
            t.layerResult = std::move(layerResult);
            t.material = std::move(material);
            py::list fields;
            for (py::handle name : t.columns.attr("_fields"))
                fields.append(py::make_tuple(name, "f8"));
            t.columnsDtype = py::dtype::from_args(fields);
        },
        "Called once by the package: the record classes the functions return.");
}

}  // namespace alpharange::python
