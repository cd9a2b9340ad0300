#include "ion_beam/experiment_text.h"

#include <cmath>
#include <string>

#include "calc/message_text.h"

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

calc::Result<double> IonsOfCharge(double microCoulombs, int chargeState) {
    if (!(chargeState == 1 || chargeState == 2))
        return calc::Error{"the charge state is 1 (He+) or 2 (He++)"};
    if (!(std::isfinite(microCoulombs) && microCoulombs > 0))
        return calc::Error{"the charge must be a number above 0 (uC)"};
    return microCoulombs * 1e-6 / (chargeState * ElementaryChargeC);
}

}  // namespace alpharange::ion_beam
