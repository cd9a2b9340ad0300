// The module's arguments, each read on the one rule of its kind, whatever function takes it. A
// value of the wrong type raises TypeError naming the argument and the type it got; a value of
// the right type outside its domain raises ValueError. Python would turn a bool into 0 or 1 and
// None into a default: no argument takes either where it means a number, nor a number where it
// means True or False.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace alpharange::python {

// The name of value's type, as the refusals show it: "bool", "NoneType", "str".
std::string TypeName(pybind11::handle value);

// A number: a Python float or int, or a numpy scalar of them. bool, None, text and arrays raise
// TypeError ("density is a number in g/cm3; got bool"; unit "" for a number without one).
double NumberArgument(pybind11::handle value, std::string_view argument, std::string_view unit);
// The same, None for None.
std::optional<double> OptionalNumberArgument(pybind11::handle value, std::string_view argument,
                                             std::string_view unit);

// A whole number of at least 0: a Python int or a numpy integer. bool, floats, None and text
// raise TypeError; a negative number, or one past 2^64 - 1, ValueError.
std::uint64_t WholeArgument(pybind11::handle value, std::string_view argument);
// The same as an int, a number past the largest int given as the largest (which every limit
// of the module refuses).
int SmallWholeArgument(pybind11::handle value, std::string_view argument);

// True or False (numpy's bool too); anything else, 0, 1 and None among them, raises TypeError.
bool FlagArgument(pybind11::handle value, std::string_view argument);

// A str; anything else raises TypeError, with an example ("geometry is a string, e.g.
// 'stack'; got int").
std::string TextArgument(pybind11::handle value, std::string_view argument,
                         std::string_view example);
// The same, none for None.
std::optional<std::string> OptionalTextArgument(pybind11::handle value, std::string_view argument,
                                                std::string_view example);

// A single energy: a number in MeV, or a string with its unit ("5.3 MeV"; ValueError with the
// command's message when it does not read as one). Anything else raises TypeError.
double EnergyArgument(pybind11::handle value, std::string_view argument);

}  // namespace alpharange::python
