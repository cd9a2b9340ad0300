#include "physics/bessel.h"

#include <cmath>

namespace alpharange::physics {
namespace {

double BesselI1(double x) {
    const double t = x / 3.75;
    const double t2 = t * t;
    return x * (0.5 + t2 * (0.87890594 +
                            t2 * (0.51498869 +
                                  t2 * (0.15084934 +
                                        t2 * (0.02658733 + t2 * (0.00301532 + t2 * 0.00032411))))));
}

}  // namespace

double BesselK1(double x) {
    if (x <= 2.0) {
        const double y = x * x / 4.0;
        return std::log(x / 2.0) * BesselI1(x) +
               (1.0 / x) *
                   (1.0 +
                    y * (0.15443144 +
                         y * (-0.67278579 +
                              y * (-0.18156897 +
                                   y * (-0.01919402 + y * (-0.00110404 + y * (-0.00004686)))))));
    }
    const double y = 2.0 / x;
    return std::exp(-x) / std::sqrt(x) *
           (1.25331414 +
            y * (0.23498619 + y * (-0.03655620 +
                                   y * (0.01504268 + y * (-0.00780353 +
                                                          y * (0.00325614 + y * (-0.00068245)))))));
}

}  // namespace alpharange::physics
