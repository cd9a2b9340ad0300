// Pieces of the library's one-line messages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace alpharange::calc {

// text as a message quotes it: at most limit bytes (cut at a character boundary, "..." added),
// every control character and line end replaced by "?", so the message stays one line. What a user
// typed is quoted to 40 bytes, titles and file names to 200.
std::string Quoted(std::string_view text, std::size_t limit = 40);

// A number as messages show it: "%g", so 0.001, 1000, 2.5e-06.
std::string Shown(double value);

// value refused for lying outside low to high, as the refusal shows it: as Shown does, with more
// figures (up to 17) when the number shown would lie inside, so that a refused 1000.0001 reads
// "1000.0001", never "1000".
std::string ShownOutside(double value, double low, double high);

// The subject of a refusal of a value that lies outside low to high: the value as ShownOutside
// shows it, with its unit, and what was typed before it when that reads otherwise ("'1m'
// (100 g/cm2)", "1000.0001 MeV"), so that a user recognises the value and sees what it became.
std::string ValueAsTyped(std::string_view typed, double value, std::string_view unit, double low,
                         double high);

// Four significant figures, as the command's text and the windows show numbers: "5.300",
// "0.001000", "1234", "1.235e+05" (exponent form below 0.001 and from 100000 on).
std::string FourFigures(double value);

// text as lines of at most width columns (characters, not bytes), broken at blanks, for help
// texts: the first line goes on from column first, the others begin with indent blanks. A
// "\x01" is a blank no line breaks at (inside "MeV cm2/g"); it is written as a blank.
std::string Wrapped(std::string_view text, std::size_t width, std::size_t indent,
                    std::size_t first = 0);

}  // namespace alpharange::calc
