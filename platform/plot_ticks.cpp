#include "platform/plot_ticks.h"

#include <cmath>

namespace alpharange::platform {

std::vector<double> EvenTicks(double lo, double hi, int intervals) {
    const double raw = (hi - lo) / intervals;
    const double decade = std::pow(10.0, std::floor(std::log10(raw)));
    double step = decade;
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * decade >= raw) {
            step = m * decade;
            break;
        }
    std::vector<double> ticks;
    for (double v = std::ceil(lo / step) * step; v <= hi + step * 1e-9; v += step)
        ticks.push_back(std::abs(v) < step * 1e-9 ? 0.0 : v);
    return ticks;
}

}  // namespace alpharange::platform
