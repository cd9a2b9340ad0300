#include "python/arguments.h"

#include <climits>
#include <string_view>

#include "calc/quantity.h"
#include "python/elementwise.h"
#include "python/unit_arguments.h"

namespace py = pybind11;

namespace alpharange::python {
namespace {

bool IsBoolean(py::handle value) {
    return PyBool_Check(value.ptr()) ||
           std::string_view(Py_TYPE(value.ptr())->tp_name) == "numpy.bool_" ||
           std::string_view(Py_TYPE(value.ptr())->tp_name) == "numpy.bool";
}

[[noreturn]] void RaiseType(std::string_view argument, std::string_view what, py::handle value) {
    throw py::type_error(std::string(argument) + " is " + std::string(what) + "; got " +
                         TypeName(value));
}

}  // namespace

std::string TypeName(py::handle value) {
    return py::str(py::type::of(value).attr("__name__")).cast<std::string>();
}

double NumberArgument(py::handle value, std::string_view argument, std::string_view unit) {
    const std::string what = unit.empty() ? "a number" : "a number in " + std::string(unit);
    if (value.is_none() || IsBoolean(value) || py::isinstance<py::str>(value))
        RaiseType(argument, what, value);
    const std::optional<double> x = ScalarNumber(value);
    if (!x) RaiseType(argument, what, value);
    return *x;
}

std::optional<double> OptionalNumberArgument(py::handle value, std::string_view argument,
                                             std::string_view unit) {
    if (value.is_none()) return std::nullopt;
    return NumberArgument(value, argument, unit);
}

std::uint64_t WholeArgument(py::handle value, std::string_view argument) {
    PyObject* o = value.ptr();
    const bool integer = !IsBoolean(value) && (PyLong_Check(o) || PyIndex_Check(o)) &&
                         !PyFloat_Check(o) && !py::isinstance<py::array>(value);
    if (!integer) RaiseType(argument, "a whole number", value);
    const py::int_ whole = py::reinterpret_steal<py::int_>(PyNumber_Index(o));
    if (!whole) throw py::error_already_set();
    if (whole < py::int_(0))
        Raise(Refusal::Value, std::string(argument) + ": give a whole number of at least 0");
    const unsigned long long v = PyLong_AsUnsignedLongLong(whole.ptr());
    if (PyErr_Occurred()) {
        PyErr_Clear();
        Raise(Refusal::Value,
              std::string(argument) + ": give a whole number up to 18446744073709551615");
    }
    return v;
}

int SmallWholeArgument(py::handle value, std::string_view argument) {
    const std::uint64_t v = WholeArgument(value, argument);
    return v > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(v);
}

bool FlagArgument(py::handle value, std::string_view argument) {
    if (!IsBoolean(value)) RaiseType(argument, "True or False", value);
    return PyObject_IsTrue(value.ptr()) == 1;
}

std::string TextArgument(py::handle value, std::string_view argument, std::string_view example) {
    if (!py::isinstance<py::str>(value))
        RaiseType(argument, "a string, e.g. " + std::string(example), value);
    return value.cast<std::string>();
}

std::optional<std::string> OptionalTextArgument(py::handle value, std::string_view argument,
                                                std::string_view example) {
    if (value.is_none()) return std::nullopt;
    return TextArgument(value, argument, example);
}

double EnergyArgument(py::handle value, std::string_view argument) {
    if (py::isinstance<py::str>(value))
        return calc::InBase(QuantityOf(value.cast<std::string>(), calc::QuantityKind::Energy));
    return NumberArgument(value, argument, "MeV or a string with its unit, e.g. '5.3 MeV'");
}

}  // namespace alpharange::python
