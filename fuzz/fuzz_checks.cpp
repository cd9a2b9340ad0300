#include "fuzz/fuzz_checks.h"

#include <unistd.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/scan_decimal.h"
#include "data/text_decoding.h"

namespace alpharange::fuzz {

std::filesystem::path ScratchFolder(std::string_view target) {
    static std::filesystem::path folder;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                           ? "/dev/shm"
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / ("alpharange-fuzz-" + std::string(target) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) Fail("cannot make a scratch folder " + pattern);
    folder = pattern;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    return folder;
}

void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

void CheckOneLine(const std::string& refusal, std::string_view what) {
    if (refusal.empty() || refusal.find_first_of("\r\n") != std::string::npos)
        Fail(std::string(what) + ": a refusal that is not one line: " + refusal);
}

std::vector<std::string_view> SplitAtNul(std::string_view text, std::size_t parts) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (out.size() + 1 < parts) {
        const std::size_t end = text.find('\0', start);
        if (end == std::string_view::npos) break;
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    out.push_back(text.substr(start));
    return out;
}

bool IsValidUtf8(std::string_view text) {
    // Decoding valid UTF-8 gives it back unchanged; any stray byte would grow by a byte.
    return DecodeText(text) == text;
}

std::size_t CharacterCount(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

double ParseByTheRule(std::string_view text) {
    std::string s;
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n') s += c;
    }
    std::size_t i = 0;
    std::string number;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) number += s[i++];
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') {
            digits = true;
            number += s[i];
        } else if (s[i] == '.' && !point) {
            point = true;
            number += '.';
        } else {
            break;
        }
    }
    if (!digits) return 0;
    if (i < s.size() && std::string_view("EeDd").find(s[i]) != std::string_view::npos) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent += s[j++];
        if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            while (j < s.size() && s[j] >= '0' && s[j] <= '9') exponent += s[j++];
            number += exponent;
        }
    }
    return std::strtod(number.c_str(), nullptr);
}

void CheckShortScanAgainstGeneral(std::string_view text) {
    for (const bool d : {false, true}) {
        for (const bool blanks : {false, true}) {
            const DecimalOptions options{.dExponent = d, .dropBlanks = blanks};
            const Decimal a = ScanDecimal(text, options);
            const Decimal b = ScanDecimalGeneral(text, options);
            if (a.length != b.length || a.negative != b.negative || a.mantissa != b.mantissa ||
                a.significant != b.significant || (a.length != 0 && a.power != b.power)) {
                Fail("ScanDecimal and the general scanner differ on \"" +
                     std::string(text.substr(0, 200)) + "\"");
            }
            if (a.length == 0) continue;
            double x = 0, y = 0;
            const DecimalRange rx = DecimalToDouble(a, text, options, x);
            const DecimalRange ry = LongDecimalToDouble(b, text, options, y);
            if (rx != ry || std::memcmp(&x, &y, sizeof x) != 0) {
                Fail("the short and the long conversion differ on \"" +
                     std::string(text.substr(0, 200)) + "\"");
            }
        }
    }
}

bool HasDisplayPattern(std::string_view t) {
    if (t == "0.000E+00") return true;
    std::size_t i = 0;
    if (i < t.size() && t[i] == '-') ++i;
    const auto digit = [&](std::size_t k) { return k < t.size() && t[k] >= '0' && t[k] <= '9'; };
    if (!digit(i) || t[i] == '0') return false;
    if (i + 1 >= t.size() || t[i + 1] != '.') return false;
    for (std::size_t k = i + 2; k < i + 5; ++k) {
        if (!digit(k)) return false;
    }
    i += 5;
    if (i >= t.size() || t[i] != 'E') return false;
    ++i;
    if (i >= t.size() || (t[i] != '+' && t[i] != '-')) return false;
    ++i;
    const std::size_t expDigits = t.size() - i;
    if (expDigits < 2 || expDigits > 3) return false;
    for (std::size_t k = i; k < t.size(); ++k) {
        if (!digit(k)) return false;
    }
    return true;
}

}  // namespace alpharange::fuzz
