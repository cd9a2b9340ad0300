// The sample, the experiment and the spectrum of a file in the IBA data format (IDF, an XML
// exchange format of ion beam analysis codes; Barradas, Mayer and Thompson 2010), read and
// written in the parts a backscattering spectrum needs:
//   idf/sample/structure/layeredstructure/layers/layer: layerthickness (1e15at/cm2) and
//       layerelements/layerelement with name (a symbol, or an isotope "18O") and concentration
//       (a fraction of the atoms, or %);
//   idf/spectra/spectrum (the first): beam (beamparticle 4He or 3He, beamenergy keV or MeV,
//       beamFWHM, beamfluence), geometry (geometrytype IBM, Cornell or general, incidenceangle,
//       scatteringangle, in degree or rad), detection/detector/solidangle (msr),
//       calibrations/detectorresolutions/detectorresolution (FWHM, keV) and
//       calibrations/energycalibrations/energycalibration/calibrationparameters (offset, slope,
//       quadratic term: keV, keV/channel, keV/channel2), data/simpledata/y (the counts, one a
//       channel from channel 0).
// This program's own files carry two attributes of a layer that the format has no place for:
// material (the table it was made of, as typed) and substrate ("true": the last layer goes on for
// ever). A calibration's energy of channel ch is the lower boundary of the channel, as
// everywhere in this program. Everything else in a file is left as it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "calc/result.h"
#include "calc/workspace.h"
#include "ion_beam/isotopes.h"
#include "ion_beam/sample_text.h"
#include "ion_beam/spectrum.h"

namespace alpharange::ion_beam {

struct IdfElement {
    int z = 0;
    double atomFraction = 0;
    int massNumber = 0;  // 0: natural isotopes
};

struct IdfLayer {
    std::string material;  // the table as typed, when the file names one
    std::vector<IdfElement> elements;
    double tfu = 0;
    bool substrate = false;
};

struct IdfContent {
    std::vector<IdfLayer> layers;
    Experiment setup;                // what the file states over the defaults
    std::vector<double> counts;      // of the spectrum; empty when it has none
    std::string countsWhere;         // where they are, for a refusal of them ("line 45: y: ")
    std::vector<std::string> notes;  // what was left out ("only the first of 3 spectra is read")
};

// Reads text, refusing with the words of ReadXml and, naming the element and its line: a root
// that is not idf, a number that is not one, a unit not known, a layer without thickness or
// elements, an element not known, a particle other than 4He or 3He, a count that is not a finite
// number of at least 0 (a simulated spectrum's need not be whole; a fit checks its own).
calc::Result<IdfContent> ReadIdf(std::string_view text);

// The file of a sample, an experiment and a spectrum's counts (measured, or simulated: then not
// whole numbers), every number in shortest round-trip form.
std::string WriteIdf(const std::vector<SampleLayer>& sample, const Experiment& setup,
                     const std::vector<double>& counts);

// The sample of a file's layers: a layer that names a material is made as MakeSample makes it;
// one of a single element is that element's table (ElementTable); one of several elements is
// the compound model's table of that composition, computed in memory. Refused as MakeSample
// refuses.
calc::Result<Sample> MakeIdfSample(calc::Workspace& tables, const std::vector<IdfLayer>& layers,
                                   std::vector<std::string>* notes = nullptr,
                                   StoppingRule stopping = StoppingRule::Own);

// Whether text looks like XML (its first character not a blank is '<'), so that a measured
// file is read as IDF rather than as columns of counts.
bool LooksLikeXml(std::string_view text);

}  // namespace alpharange::ion_beam
