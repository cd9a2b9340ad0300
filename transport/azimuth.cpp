#include "transport/azimuth.h"

#include <array>
#include <cmath>

#include "physics/constants.h"

namespace alpharange::transport {
namespace {

constexpr int kCells = 256;

struct Cells {
    std::array<double, kCells> cosA{}, sinA{};
};

const Cells kStored = [] {
    Cells c;
    for (int k = 0; k < kCells; ++k) {
        const double a = 2 * physics::Pi * k / kCells;
        c.cosA[static_cast<std::size_t>(k)] = std::cos(a);
        c.sinA[static_cast<std::size_t>(k)] = std::sin(a);
    }
    return c;
}();

}  // namespace

Azimuth AzimuthOfWord(std::uint32_t w) {
    const std::size_t k = w >> 24;
    // the turn b < 2 pi / 256 = 0.0245 within the cell: the first left-out terms, b^8 / 8! and
    // b^9 / 9!, are below 4e-18
    const double b = (static_cast<double>(w & 0xffffffu) + 0.5) * (2 * physics::Pi * 0x1p-32);
    const double b2 = b * b;
    const double cosB = 1 - b2 * (1.0 / 2 - b2 * (1.0 / 24 - b2 * (1.0 / 720)));
    const double sinB = b * (1 - b2 * (1.0 / 6 - b2 * (1.0 / 120 - b2 * (1.0 / 5040))));
    const double c = kStored.cosA[k], s = kStored.sinA[k];
    return {c * cosB - s * sinB, s * cosB + c * sinB};
}

}  // namespace alpharange::transport
