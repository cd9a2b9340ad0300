// One calculation over a scalar or over every element of an array of any shape.
//
// The loop runs in C++; over a large array the interpreter's lock is released, so that other
// Python threads run meanwhile. An element the calculation refuses (an energy outside the table,
// say) gives NaN, or, when strict, the first refused element raises ValueError with the
// calculation's own message.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "python/errors.h"

namespace alpharange::python {

// Arrays at least this long are computed without the interpreter's lock.
inline constexpr pybind11::ssize_t ReleaseLockFrom = 2048;

// Raises TypeError for what is not a number although Python or numpy would turn it into one:
// None (NaN), a boolean (0 or 1) or text; what names the argument's type in the message.
[[noreturn]] inline void RaiseNotANumber(const std::string& what) {
    throw pybind11::type_error(
        "expected a number, a string with a unit, or an array of numbers; got " + what);
}

// A number given as a Python float or int, or a numpy scalar; none for anything else (an
// array of any size included). None and booleans are refused (TypeError).
inline std::optional<double> ScalarNumber(pybind11::handle value) {
    PyObject* o = value.ptr();
    if (PyFloat_Check(o)) return PyFloat_AS_DOUBLE(o);
    const bool boolean = PyBool_Check(o) || std::string_view(Py_TYPE(o)->tp_name) == "numpy.bool_";
    if (value.is_none() || boolean || pybind11::isinstance<pybind11::str>(value)) {
        RaiseNotANumber(std::string(pybind11::str(pybind11::type::of(value).attr("__name__"))));
    }
    const PyNumberMethods* number = Py_TYPE(o)->tp_as_number;
    const bool numberLike = PyLong_Check(o) || (number && number->nb_float);
    if (!numberLike || pybind11::isinstance<pybind11::array>(value)) return std::nullopt;
    const double v = PyFloat_AsDouble(o);
    if (v == -1.0 && PyErr_Occurred()) throw pybind11::error_already_set();
    return v;
}

// input as a C-ordered float64 array, when it is an array (or a sequence numpy reads as one) of
// integers or floats. Raises TypeError for anything else, booleans, text and None among them.
inline pybind11::array_t<double, pybind11::array::c_style | pybind11::array::forcecast> NumberArray(
    pybind11::handle input) {
    namespace py = pybind11;
    const py::array asIs = py::array::ensure(input);
    if (!asIs) {
        PyErr_Clear();
        RaiseNotANumber(std::string(py::str(py::type::of(input).attr("__name__"))));
    }
    const char kind = asIs.dtype().kind();
    if (kind != 'f' && kind != 'i' && kind != 'u') {
        RaiseNotANumber("an array of " + std::string(py::str(asIs.dtype())));
    }
    return py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(asIs);
}

// Applies compute (double -> double, NaN for a refused element) to input: a number gives a
// float, anything numpy turns into an array of numbers gives a float64 array of its shape.
// explain (double -> std::string) gives the message for a refused element, only when strict.
template <class Compute, class Explain>
pybind11::object Elementwise(pybind11::handle input, bool strict, Compute&& compute,
                             Explain&& explain) {
    namespace py = pybind11;
    if (const std::optional<double> x = ScalarNumber(input)) {
        const double y = compute(*x);
        if (strict && std::isnan(y)) Raise(Refusal::Value, explain(*x));
        return py::float_(y);
    }
    const auto in = NumberArray(input);
    py::array_t<double> out(std::vector<py::ssize_t>(in.shape(), in.shape() + in.ndim()));
    const double* src = in.data();
    double* dst = out.mutable_data();
    const py::ssize_t n = in.size();
    py::ssize_t firstRefused = -1;
    const auto loop = [&] {
        for (py::ssize_t k = 0; k < n; ++k) dst[k] = compute(src[k]);
        if (strict) {
            for (py::ssize_t k = 0; k < n; ++k) {
                if (std::isnan(dst[k])) {
                    firstRefused = k;
                    break;
                }
            }
        }
    };
    if (n >= ReleaseLockFrom) {
        py::gil_scoped_release unlocked;
        loop();
    } else {
        loop();
    }
    if (firstRefused >= 0) Raise(Refusal::Value, explain(src[firstRefused]));
    return out;
}

}  // namespace alpharange::python
