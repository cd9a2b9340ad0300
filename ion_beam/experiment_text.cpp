#include "ion_beam/experiment_text.h"

#include <cmath>
#include <string>

#include "calc/message_text.h"
#include "data/read_decimal.h"
#include "physics/elements.h"

namespace alpharange::ion_beam {
namespace {

constexpr double ElementaryChargeC = 1.602176634e-19;  // exact in the SI since 2019

calc::Error Unknown(std::string_view name, const char* choices) {
    return calc::Error{"'" + calc::Quoted(name) + "': give " + choices, ErrorClass::Usage};
}

}  // namespace

calc::Result<int> IonNamed(std::string_view name) {
    if (name == "he4") return 4;
    if (name == "he3") return 3;
    return Unknown(name, "he4 or he3");
}

calc::Result<Geometry> GeometryNamed(std::string_view name) {
    if (name == "ibm") return Geometry::Ibm;
    if (name == "cornell") return Geometry::Cornell;
    if (name == "general") return Geometry::General;
    return Unknown(name, "ibm, cornell or general");
}

const char* GeometryName(Geometry g) {
    switch (g) {
        case Geometry::Ibm:
            return "ibm";
        case Geometry::Cornell:
            return "cornell";
        default:
            return "general";
    }
}

calc::Result<Screening> ScreeningNamed(std::string_view name) {
    if (name == "andersen") return Screening::Andersen;
    if (name == "lecuyer") return Screening::LEcuyer;
    if (name == "none") return Screening::None;
    return Unknown(name, "andersen, lecuyer or none");
}

const char* ScreeningName(Screening s) {
    switch (s) {
        case Screening::Andersen:
            return "andersen";
        case Screening::LEcuyer:
            return "lecuyer";
        default:
            return "none";
    }
}

calc::Result<std::vector<ElementResolution>> ParseElementResolutions(std::string_view text) {
    std::vector<ElementResolution> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string_view item = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        const std::string quoted = "'" + calc::Quoted(item) + "': ";
        const std::size_t colon = item.find(':');
        if (colon == std::string_view::npos)
            return calc::Error{quoted + "give ELEMENT:KEV, e.g. Au:12", ErrorClass::Usage};
        const std::optional<int> z = physics::AtomicNumberOf(item.substr(0, colon));
        if (!z) return calc::Error{quoted + "unknown element", ErrorClass::Usage};
        const Result<DecimalRead> v = ReadDecimal(item.substr(colon + 1));
        if (!v || !(v->value >= 0) || !std::isfinite(v->value))
            return calc::Error{quoted + "give a resolution of at least 0 keV FWHM",
                               ErrorClass::Usage};
        for (const ElementResolution& r : out)
            if (r.z == *z)
                return calc::Error{quoted + "the element is named twice", ErrorClass::Usage};
        out.push_back({*z, v->value});
        if (comma == std::string_view::npos) return out;
        start = comma + 1;
    }
}

calc::Result<double> IonsOfCharge(double microCoulombs, int chargeState) {
    if (!(chargeState == 1 || chargeState == 2))
        return calc::Error{"the charge state is 1 (He+) or 2 (He++)"};
    if (!(std::isfinite(microCoulombs) && microCoulombs > 0))
        return calc::Error{"the charge must be a number above 0 (uC)"};
    return microCoulombs * 1e-6 / (chargeState * ElementaryChargeC);
}

}  // namespace alpharange::ion_beam
