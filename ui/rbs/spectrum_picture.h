// A backscattering spectrum as a plain value to draw: counts against detected energy, the total
// and the partial spectra by element, a measured spectrum as points over them and its residuals
// in a band below; and the one drawing of it for the screen, the clipboard, PNG and SVG.
#pragma once

#include <optional>
#include <string>
#include <vector>

class QPainter;
class QRectF;

namespace alpharange {

struct SpectrumCurve {
    std::string name;            // the legend's text: "Total", "Au", "Fit"
    std::vector<double> counts;  // one a channel
};

struct SpectrumPicture {
    std::vector<double> edgesKeV;       // the channels' boundaries, ascending (channels + 1)
    std::vector<SpectrumCurve> curves;  // the total (or the fit) first, then the elements
    std::vector<double> measured;       // one a channel; empty: none
    std::vector<double> residuals;      // (measured - model) / sqrt(model); empty: none
    int width = 640;                    // logical pixels of the picture
    int height = 400;
    std::string message;  // shown instead of the spectrum when there is none ("" otherwise)
};

// Where the spectrum and the residuals lie in a picture of the model's size; the residuals'
// rectangle is empty when there are none.
struct SpectrumAreas {
    double left = 0, right = 0, spectrumTop = 0, spectrumBottom = 0, residualTop = 0,
           residualBottom = 0;
};
SpectrumAreas AreasOf(const SpectrumPicture& picture, double fontHeight);

// The channel drawn at x (logical pixels), none outside the axis or without channels.
std::optional<int> ChannelAtX(const SpectrumPicture& picture, double fontHeight, double x);

// Draws picture into (0, 0, width, height) of p: a white background, the axes with their numbers
// and titles (energy in keV, counts a channel; residuals in standard deviations), each curve as
// steps over its channels, the measured counts as points, and the legend.
void RenderSpectrum(QPainter& p, const SpectrumPicture& picture);

}  // namespace alpharange
