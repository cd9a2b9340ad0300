#include "python/errors.h"

namespace alpharange::python {

void Raise(Refusal kind, const std::string& message) {
    switch (kind) {
        case Refusal::Material:
            PyErr_SetString(PyExc_LookupError, message.c_str());
            break;
        case Refusal::File:
            PyErr_SetString(PyExc_OSError, message.c_str());
            break;
        case Refusal::Value:
            PyErr_SetString(PyExc_ValueError, message.c_str());
            break;
    }
    throw pybind11::error_already_set();
}

}  // namespace alpharange::python
