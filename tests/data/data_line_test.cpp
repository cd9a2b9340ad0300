// ReadDataLine: the seven fields of a data line, converted exactly as std::strtod would.
#include "data/data_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace alpharange {
namespace {

// The first six fields, as strtod reads them.
DataLineValues ByStrtod(const std::string& line) {
    DataLineValues v{};
    const char* p = line.c_str();
    for (double& x : v) {
        while (*p == ' ' || *p == ',') ++p;
        char* end;
        x = std::strtod(p, &end);
        p = end;
    }
    return v;
}

TEST(DataLine, NumberFormsReadAsStrtodReadsThem) {
    for (const std::string line : {
             "1.000E-03 5.406E+01 3.304E+01 8.709E+01 1.738E-05 3.181E-06 1.830E-01",
             "5. .5 +1.5e+02 -0 1E5 0.0000000000000000000000000123 7",
             "123456789012345678901234 1.7976931348623157e308 4.9e-324 2.2250738585072014e-308 "
             "1e22 1e23 0",
             "0.1 0.2 0.3 9007199254740993 9007199254740992 18014398509481985 1",
             "1.00000000000000000000000000001 99999999999999999999 1e-22 1e-23 "
             "3.14159265358979323846 2.5 0",
         }) {
        DataLineValues values{};
        const Result<void> read = ReadDataLine(line, values);
        ASSERT_TRUE(read) << line << ": " << read.error();
        EXPECT_EQ(values, ByStrtod(line)) << line;
    }
}

// Random decimals of every length, through both the quick and the long conversion.
TEST(DataLine, RandomDecimalsReadAsStrtodReadsThem) {
    std::uint64_t state = 88172645463325252u;
    const auto next = [&] {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        return state;
    };
    for (int n = 0; n < 20000; ++n) {
        std::string line;
        for (int f = 0; f < 7; ++f) {
            std::string field = (next() % 4 == 0) ? "-" : "";
            const int digits = 1 + static_cast<int>(next() % 22);
            const int point = static_cast<int>(next() % (digits + 1));
            for (int d = 0; d < digits; ++d) {
                if (d == point) field += '.';
                field += static_cast<char>('0' + next() % 10);
            }
            if (next() % 2) field += "e" + std::to_string(static_cast<int>(next() % 80) - 40);
            line += (f ? (next() % 3 == 0 ? " , " : "  ") : "") + field;
        }
        DataLineValues values{};
        const Result<void> read = ReadDataLine(line, values);
        ASSERT_TRUE(read) << line << ": " << read.error();
        ASSERT_EQ(values, ByStrtod(line)) << line;
    }
}

}  // namespace
}  // namespace alpharange
