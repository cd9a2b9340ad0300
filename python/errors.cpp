#include "python/errors.h"

#include "python/file_names.h"

namespace alpharange::python {

void Raise(Refusal kind, const std::string& message) {
    PyObject* type = kind == Refusal::Material ? PyExc_LookupError
                     : kind == Refusal::File   ? PyExc_OSError
                                               : PyExc_ValueError;
    // A message may quote a file name whose bytes are not UTF-8: it is read as the command
    // writes it, never turned into a UnicodeDecodeError.
    PyErr_SetObject(type, MessageText(message).ptr());
    throw pybind11::error_already_set();
}

}  // namespace alpharange::python
