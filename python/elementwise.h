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
#include <vector>

#include "python/errors.h"

namespace alpharange::python {

// Arrays at least this long are computed without the interpreter's lock.
inline constexpr pybind11::ssize_t ReleaseLockFrom = 2048;

// A number given as a Python float or int, or a numpy scalar; none for anything else (an
// array of any size included).
inline std::optional<double> ScalarNumber(pybind11::handle value) {
    PyObject* o = value.ptr();
    if (PyFloat_Check(o)) return PyFloat_AS_DOUBLE(o);
    const PyNumberMethods* number = Py_TYPE(o)->tp_as_number;
    const bool numberLike = PyLong_Check(o) || (number && number->nb_float);
    if (!numberLike || pybind11::isinstance<pybind11::array>(value)) return std::nullopt;
    const double v = PyFloat_AsDouble(o);
    if (v == -1.0 && PyErr_Occurred()) throw pybind11::error_already_set();
    return v;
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
    auto in = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(input);
    if (!in) {
        PyErr_Clear();
        throw py::type_error(
            "expected a number, a string with a unit, or an array of numbers; got " +
            std::string(py::str(py::type::of(input).attr("__name__"))));
    }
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
