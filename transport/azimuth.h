// An azimuth uniform on the circle from one random word, as its cosine and sine.
#pragma once

#include <cstdint>

namespace alpharange::transport {

struct Azimuth {
    double cosPhi, sinPhi;
};

// The azimuth phi = 2 pi (w + 1/2) / 2^32: the word's top eight bits pick one of 256 stored
// angles, and the rest turns it by less than 2 pi / 256 through short Taylor series, accurate to
// the last bits of a double without a call to the trigonometric functions.
Azimuth AzimuthOfWord(std::uint32_t w);

}  // namespace alpharange::transport
