// The two ways behind the number seam give the same text and the same doubles: the standard
// library's std::to_chars and std::from_chars, and the way the WebAssembly build takes.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "data/number_format.h"

namespace alpharange {
namespace {

namespace nf = number_format_detail;

std::string Text(double v, bool scientific, bool byLibrary) {
    char out[ShortestTextMax];
    const std::size_t n = byLibrary ? nf::ShortestByLibrary(v, out, scientific)
                                    : nf::ShortestByDigits(v, out, scientific);
    return std::string(out, n);
}

// The doubles of the comparison: every bit pattern at random (all exponents, subnormals, NaNs),
// and the shapes where fixed and scientific trade places: whole numbers near 2^53 and up to
// 1e23, short decimals, powers of ten.
std::vector<double> Doubles(std::size_t count) {
    std::mt19937_64 random(20261224);
    std::vector<double> v = {0.0,
                             -0.0,
                             1.0,
                             0.1,
                             1e-5,
                             1e-4,
                             123456.0,
                             1e15,
                             1e16,
                             1e21,
                             1e22,
                             1e23,
                             5e-324,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(),
                             9007199254740993.0,
                             99999999999999984.0,
                             123456789012345678901.0};
    std::uniform_int_distribution<int> digits(1, 17), power(-30, 30);
    while (v.size() < count) {
        switch (v.size() % 4) {
            case 0:
                v.push_back(std::bit_cast<double>(random()));
                break;
            case 1:
                v.push_back(static_cast<double>(random() >> (random() % 64)));
                break;
            case 2: {
                const double m = static_cast<double>(random() % 100000000000000000ULL);
                v.push_back(m * std::pow(10.0, power(random) - digits(random)));
                break;
            }
            default:
                v.push_back(std::pow(10.0, power(random)) * (1 + static_cast<int>(random() % 9)));
        }
    }
    return v;
}

TEST(NumberText, BothWaysGiveTheSameShortestText) {
    if (!nf::LibraryHasFloatCharconv()) GTEST_SKIP() << "the library has no floating to_chars";
    if (Text(1.5, false, false).empty()) GTEST_SKIP() << "built without the fmt headers";
    int shown = 0;
    for (const double v : Doubles(1000000)) {
        for (const bool scientific : {false, true}) {
            const std::string library = Text(v, scientific, true);
            const std::string digits = Text(v, scientific, false);
            if (library != digits && shown++ < 10) {
                ADD_FAILURE() << "bits " << std::bit_cast<std::uint64_t>(v) << ": library "
                              << library << ", digits " << digits;
            }
        }
    }
}

TEST(NumberText, BothWaysReadTheSameDouble) {
    if (!nf::LibraryHasFloatCharconv()) GTEST_SKIP() << "the library has no floating from_chars";
    // Malformed and edge texts, each with what follows the number left unread.
    std::vector<std::string> texts = {"",
                                      "-",
                                      ".",
                                      "-.",
                                      "+1",
                                      " 1",
                                      "1.",
                                      ".5",
                                      "1e",
                                      "1e+",
                                      "1e-x",
                                      "1E5",
                                      "1.5e-3x",
                                      "0x1p3",
                                      "inf",
                                      "-Infinity",
                                      "infx",
                                      "nan",
                                      "NaN(12)",
                                      "nan(",
                                      "1e400",
                                      "-1e400",
                                      "1e-400",
                                      "0e999",
                                      "4.9e-324",
                                      "2.4703282292062328e-324",
                                      "2.4703282292062327e-324",
                                      "1d5",
                                      "00012.50"};
    std::string longDigits(400, '3');
    texts.push_back("0." + longDigits);
    texts.push_back(longDigits + "e-300");
    for (const double v : Doubles(200000)) {
        char out[ShortestTextMax];
        const std::size_t n = nf::ShortestByLibrary(v, out, false);
        texts.emplace_back(out, n);
        texts.push_back(std::string(out, n) + "5");  // one digit more than the shortest
    }
    int shown = 0;
    for (const std::string& t : texts) {
        double a = 7.0, b = 7.0;
        const auto ra = nf::ReadByLibrary(t.data(), t.data() + t.size(), a);
        const auto rb = nf::ReadByScanning(t.data(), t.data() + t.size(), b);
        const bool same = ra.ec == rb.ec && ra.ptr == rb.ptr &&
                          (std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) ||
                           (std::isnan(a) && std::isnan(b)));
        if (!same && shown++ < 10) {
            ADD_FAILURE() << "'" << t << "': library " << a << " at " << (ra.ptr - t.data())
                          << " ec " << static_cast<int>(ra.ec) << ", scanning " << b << " at "
                          << (rb.ptr - t.data()) << " ec " << static_cast<int>(rb.ec);
        }
    }
}

}  // namespace
}  // namespace alpharange
