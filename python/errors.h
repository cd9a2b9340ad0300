// The library's refusals as Python exceptions, with the same one-line messages as the command.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

namespace alpharange::python {

// What a refusal is about, and so which exception carries it.
enum class Refusal {
    Value,     // a bad number, unit or argument: ValueError
    Material,  // no table of that name: LookupError
    File,      // a file that cannot be read or written, or is not a table: OSError
};

// Throws the exception for kind with message as its text (no traceback noise added).
[[noreturn]] void Raise(Refusal kind, const std::string& message);

}  // namespace alpharange::python
