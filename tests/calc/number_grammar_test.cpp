// One number grammar for every reader of numbers: each entry point, given the same number in each
// refused form, refuses it with the same words, and reads the ordinary form as the same double.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "calc/composition.h"
#include "calc/quantity.h"
#include "data/density_line.h"
#include "data/read_decimal.h"
#include "physics/formula.h"

namespace alpharange {
namespace {

// What an entry point made of a text: refused with a message, or read as a value (nullopt for
// an entry that reports no value, only acceptance).
struct Outcome {
    bool accepted;
    std::optional<double> value;
    std::string message;
};

template <class T>
Outcome Of(const Result<T>& r, std::optional<double> value) {
    return r ? Outcome{true, value, ""} : Outcome{false, std::nullopt, r.error()};
}

struct EntryPoint {
    const char* name;
    std::string (*text)(const std::string& number);  // the number in the entry's text
    Outcome (*read)(const std::string& text);
    bool commaAdvised;  // false where "," separates fields, so no decimal comma can reach it
};

std::string Bare(const std::string& n) { return n; }

const EntryPoint kEntries[] = {
    {"a whole field", Bare,
     [](const std::string& t) {
         const auto r = ReadDecimal(t);
         return Of(r, r ? std::optional(r->value) : std::nullopt);
     },
     true},
    {"an energy", Bare,
     [](const std::string& t) {
         const auto q = calc::ParseQuantity(t, calc::QuantityKind::Energy);
         return Of(q, q ? std::optional(q->value) : std::nullopt);
     },
     true},
    {"a thickness", [](const std::string& n) { return n + " um"; },
     [](const std::string& t) {
         const auto q = calc::ParseQuantity(t, calc::QuantityKind::Thickness);
         return Of(q, q ? std::optional(q->value) : std::nullopt);
     },
     true},
    {"a density line", [](const std::string& n) { return "Density " + n + " g/cm3"; },
     [](const std::string& t) {
         const std::optional<double> rho = ReadDensityLine(t);
         return Outcome{rho.has_value(), rho, ""};
     },
     true},
    {"a composition line",
     [](const std::string& n) { return "Composition by weight: H " + n + " O 0.5"; },
     [](const std::string& t) {
         TableValue table;
         table.header[3] = t;
         const auto c = calc::CompositionFromHeader(table);
         if (!c) return Outcome{false, std::nullopt, ""};
         return Of(*c, std::nullopt);
     },
     true},
    {"weight fractions", [](const std::string& n) { return "H:" + n + ",O:0.5"; },
     [](const std::string& t) { return Of(physics::ParseWeightFractions(t), std::nullopt); },
     false},
};

TEST(NumberGrammar, EveryEntryPointReadsAndRefusesTheSameForms) {
    struct Form {
        const char* number;
        std::optional<double> value;  // read as; none when refused
        const char* words;            // in the refusal, where every entry says the same
    };
    const std::string hex(HexadecimalRefused);
    const Form forms[] = {
        {"0.5", 0.5, ""},
        {"5e-1", 0.5, ""},
        {"0x1", std::nullopt, hex.c_str()},
        {"0x1p-1", std::nullopt, hex.c_str()},
        {"-0X.8", std::nullopt, hex.c_str()},
        {"inf", std::nullopt, ""},
        {"Infinity", std::nullopt, ""},
        {"nan", std::nullopt, ""},
        {"NAN(1)", std::nullopt, ""},
        {"0,5", std::nullopt, "use a decimal point: 0.5"},
        {"1e999", std::nullopt, ""},
    };
    for (const EntryPoint& e : kEntries) {
        for (const Form& f : forms) {
            const std::string text = e.text(f.number);
            const Outcome got = e.read(text);
            const std::string where = std::string(e.name) + ": '" + text + "'";
            EXPECT_EQ(got.accepted, f.value.has_value()) << where << ": " << got.message;
            if (got.accepted && got.value) EXPECT_EQ(*got.value, *f.value) << where;
            const std::string words = f.words;
            // The density line gives no message; weight fractions split at the comma.
            if (got.accepted || words.empty() || e.read == kEntries[3].read) continue;
            if (words.starts_with("use a decimal point") && !e.commaAdvised) continue;
            EXPECT_NE(got.message.find(words), std::string::npos) << where << ": " << got.message;
        }
    }
}

}  // namespace
}  // namespace alpharange
