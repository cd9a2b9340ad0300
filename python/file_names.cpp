#include "python/file_names.h"

#include "data/text_decoding.h"

namespace py = pybind11;

namespace alpharange::python {

py::str FileNameText(std::string_view bytes) {
    PyObject* text =
        PyUnicode_DecodeFSDefaultAndSize(bytes.data(), static_cast<Py_ssize_t>(bytes.size()));
    if (!text) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(text);
}

std::string FileNameArgument(py::handle value, std::string_view argument) {
    const bool pathLike = PyUnicode_Check(value.ptr()) || PyBytes_Check(value.ptr()) ||
                          py::hasattr(value, "__fspath__");
    if (!pathLike) {
        throw py::type_error(std::string(argument) + " is a name or a path (str, bytes or a path " +
                             "object); got " +
                             py::str(py::type::of(value).attr("__name__")).cast<std::string>());
    }
    const py::bytes encoded = py::module_::import("os").attr("fsencode")(value);
    return encoded;
}

py::str MessageText(std::string_view text) {
    const std::string valid = DecodeText(text);
    return py::str(valid.data(), valid.size());
}

}  // namespace alpharange::python
