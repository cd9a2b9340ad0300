// File names between the module and Python. A file name is bytes to the system, and need not be
// UTF-8; Python holds it as a str decoded with the file system's encoding and surrogateescape
// (what os.fsdecode gives), so that open(name) opens that file and Table(name) finds it again.
#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <string_view>

namespace alpharange::python {

// A file name the module gives: os.fsdecode of its bytes.
pybind11::str FileNameText(std::string_view bytes);

// A file name (or a table's name) the module takes: a str (os.fsencode: surrogates back to their
// bytes), bytes, or a path object. Raises TypeError naming argument for anything else.
std::string FileNameArgument(pybind11::handle value, std::string_view argument);

// Text for a message or a repr that holds a file name among other words: valid UTF-8 whatever
// the bytes, each byte outside a valid sequence read as a Latin-1 character, as the command
// writes the same message.
pybind11::str MessageText(std::string_view text);

}  // namespace alpharange::python
