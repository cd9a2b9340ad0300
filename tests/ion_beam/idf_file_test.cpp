// IDF files: what this program writes reads back as the same sample, experiment and counts (and
// so the same spectrum, bit for bit); a small file as another program writes it reads as its
// text says; the XML reader refuses what would take unbounded time or memory, and every
// malformed file, naming the line.
#include "ion_beam/idf_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calc/table_catalogue.h"
#include "ion_beam/xml_reader.h"
#include "tests/ion_beam/built_workspace.h"

namespace alpharange::ion_beam {
namespace {

using testing::BuiltTables;

TEST(IdfFile, WrittenFilesReadBackAsTheSameSpectrum) {
    calc::Workspace tables = BuiltTables();
    const std::vector<SampleEntry> entries =
        ParseSampleWords(
            {{"Silicon dioxide[18O]", "123.4tfu", "gold", "7nm", "silicon", "substrate"}})
            .value();
    const Sample sample = MakeSample(tables, entries).value();
    Experiment e;
    e.energyMeV = 1.7;
    e.ionMassNumber = 3;
    e.energySpreadFwhmKeV = 3.3;
    e.ions = 1.234567e13;
    e.geometry = Geometry::General;
    e.phiDeg = 20;
    e.alphaDeg = 7.5;
    e.thetaDeg = 165;
    e.solidAngleMsr = 2.7;
    e.resolutionFwhmKeV = 13.1;
    e.calibration = {31.7, 1.93, 1.1e-5};
    e.channels = 900;
    const Spectrum original = Simulate(sample.layers, e).value();

    const calc::Result<IdfContent> read = ReadIdf(WriteIdf(sample.layers, e, original.total));
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->counts, original.total);
    const Experiment& r = read->setup;
    EXPECT_EQ(r.energyMeV, e.energyMeV);
    EXPECT_EQ(r.ionMassNumber, 3);
    EXPECT_EQ(r.energySpreadFwhmKeV, e.energySpreadFwhmKeV);
    EXPECT_EQ(r.ions, e.ions);
    EXPECT_EQ(r.geometry, Geometry::General);
    EXPECT_EQ(r.phiDeg, e.phiDeg);
    EXPECT_EQ(r.alphaDeg, e.alphaDeg);
    EXPECT_EQ(r.thetaDeg, e.thetaDeg);
    EXPECT_EQ(r.solidAngleMsr, e.solidAngleMsr);
    EXPECT_EQ(r.resolutionFwhmKeV, e.resolutionFwhmKeV);
    EXPECT_EQ(r.calibration.offsetKeV, e.calibration.offsetKeV);
    EXPECT_EQ(r.calibration.slopeKeVPerChannel, e.calibration.slopeKeVPerChannel);
    EXPECT_EQ(r.calibration.quadraticKeV, e.calibration.quadraticKeV);
    EXPECT_EQ(r.channels, 900);
    ASSERT_EQ(read->layers.size(), 3u);
    EXPECT_EQ(read->layers[0].material, "Silicon dioxide[18O]");
    EXPECT_EQ(read->layers[0].tfu, 123.4);
    EXPECT_TRUE(read->layers[2].substrate);
    bool oxygen18 = false;
    for (const IdfElement& x : read->layers[0].elements)
        oxygen18 = oxygen18 || (x.z == 8 && x.massNumber == 18);
    EXPECT_TRUE(oxygen18);

    const Sample again = MakeIdfSample(tables, read->layers).value();
    const Spectrum reread = Simulate(again.layers, read->setup).value();
    EXPECT_EQ(reread.total, original.total);
}

// As another program might write it: a namespace prefix, comments, MeV and radians, a
// concentration in per cent, a layer of a composition without a table, an isotope by name.
TEST(IdfFile, AHandWrittenFileReadsAsItsTextSays) {
    const std::string text = R"(<?xml version="1.0"?>
<!-- two layers on nothing -->
<idf:idf xmlns:idf="http://idf.schemas.itn.pt">
  <idf:sample><idf:structure><idf:layeredstructure><idf:nlayers>2</idf:nlayers><idf:layers>
    <idf:layer><idf:layerthickness units="1e15at/cm2">600</idf:layerthickness>
      <idf:layerelements>
        <idf:layerelement><idf:name>Si</idf:name><idf:concentration units="%">33.3333</idf:concentration></idf:layerelement>
        <idf:layerelement><idf:name>18O</idf:name><idf:concentration units="%">66.6667</idf:concentration></idf:layerelement>
      </idf:layerelements></idf:layer>
    <idf:layer><idf:layerthickness units="1e15at/cm2">2000</idf:layerthickness>
      <idf:layerelements><idf:layerelement><idf:name>Si</idf:name><idf:concentration>1</idf:concentration></idf:layerelement></idf:layerelements>
    </idf:layer>
  </idf:layers></idf:layeredstructure></idf:structure></idf:sample>
  <idf:spectra><idf:spectrum>
    <idf:beam><idf:beamparticle>4He</idf:beamparticle><idf:beamenergy units="MeV">2.2</idf:beamenergy>
      <idf:beamfluence units="#particles">5e12</idf:beamfluence></idf:beam>
    <idf:geometry><idf:geometrytype>Cornell</idf:geometrytype>
      <idf:incidenceangle units="rad">0.1</idf:incidenceangle>
      <idf:scatteringangle units="degree">170</idf:scatteringangle></idf:geometry>
    <idf:detection><idf:detector><idf:solidangle units="msr">3.5</idf:solidangle></idf:detector>
      <idf:calibrations><idf:energycalibrations><idf:energycalibration><idf:calibrationparameters>
        <idf:calibrationparameter units="keV">50</idf:calibrationparameter>
        <idf:calibrationparameter units="keV/channel">2.5</idf:calibrationparameter>
      </idf:calibrationparameters></idf:energycalibration></idf:energycalibrations></idf:calibrations>
    </idf:detection>
    <idf:data><idf:simpledata><idf:x>0 1 2 3</idf:x><idf:y>0 5 &#55; 12</idf:y></idf:simpledata></idf:data>
  </idf:spectrum></idf:spectra>
</idf:idf>
)";
    const calc::Result<IdfContent> read = ReadIdf(text);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->counts, (std::vector<double>{0, 5, 7, 12}));
    EXPECT_EQ(read->setup.energyMeV, 2.2);
    EXPECT_EQ(read->setup.geometry, Geometry::Cornell);
    EXPECT_NEAR(read->setup.alphaDeg, 5.729577951308232, 1e-12);
    EXPECT_EQ(read->setup.solidAngleMsr, 3.5);
    EXPECT_EQ(read->setup.calibration.offsetKeV, 50);
    EXPECT_EQ(read->setup.calibration.slopeKeVPerChannel, 2.5);
    EXPECT_EQ(read->setup.channels, 4);
    ASSERT_EQ(read->layers.size(), 2u);
    EXPECT_NEAR(read->layers[0].elements[0].atomFraction, 1.0 / 3, 1e-6);
    EXPECT_EQ(read->layers[0].elements[1].massNumber, 18);
    calc::Workspace tables = BuiltTables();
    const calc::Result<Sample> sample = MakeIdfSample(tables, read->layers);
    ASSERT_TRUE(sample) << sample.error();
    EXPECT_EQ(sample->layers[0].arealDensityTfu, 600);
    // the compound model's table of the composition
    EXPECT_NE(sample->layers[0].table->value().header[1].find("from the composition"),
              std::string::npos);
    EXPECT_EQ(sample->layers[0].elements[1].isotopes.size(), 1u);
    EXPECT_EQ(sample->layers[1].table->title(), "SILICON");
}

TEST(IdfFile, MalformedFilesAreRefusedNamingTheLine) {
    std::string deep;
    for (int k = 0; k < 70; ++k) deep += "<a>";
    std::string many = "<idf>";
    for (std::size_t k = 0; k < MaxXmlElements; ++k) many += "<b/>";
    many += "</idf>";
    const std::string spectrum = "<idf><spectra><spectrum>";
    const std::string end = "</spectrum></spectra></idf>";
    struct Case {
        std::string text;
        const char* says;
    };
    const Case cases[] = {
        {deep, "line 1: elements nested deeper than 64"},
        {many, "more than 100000 elements"},
        {"<!DOCTYPE idf [<!ENTITY a \"aaaa\">]><idf/>", "a document type declaration is not read"},
        {"<idf>\n<spectra>\n</idf>", "line 3: 'spectra' (line 2) ends as 'idf'"},
        {"<idf>\n<a>x &bogus; y</a></idf>", "line 2: unknown entity '&bogus;'"},
        {"<idf><a b=c/></idf>", "an attribute's value is quoted"},
        {"<idf>", "element 'idf' (line 1) does not end"},
        {"plain text", "not an XML file"},
        {"<html/>", "not an IDF file: its root element is 'html'"},
        {spectrum + "<beam><beamenergy units=\"furlong\">2</beamenergy></beam>" + end,
         "beamenergy: unit 'furlong' not known: give keV, MeV, eV"},
        {spectrum + "<beam><beamenergy>2,5</beamenergy></beam>" + end, "use a decimal point"},
        {spectrum + "<beam><beamparticle>1H</beamparticle></beam>" + end,
         "'1H': the beam is 4He or 3He"},
        {spectrum + "<data><simpledata><y>1 -2 3</y></simpledata></data>" + end,
         "count 1: a count is a finite number of at least 0"},
        {spectrum + "<data><simpledata><y>1 x 3</y></simpledata></data>" + end,
         "count 1 'x': not a number"},
        {"<idf><sample><structure><layeredstructure><layers><layer><layerelements/></layer>"
         "</layers></layeredstructure></structure></sample></idf>",
         "a layer states no layerthickness"},
        {"<idf><sample><structure><layeredstructure><layers><layer><layerthickness>5"
         "</layerthickness><layerelements><layerelement><name>Xx</name><concentration>1"
         "</concentration></layerelement></layerelements></layer></layers></layeredstructure>"
         "</structure></sample></idf>",
         "'Xx' is no element or stable isotope"},
    };
    for (const Case& c : cases) {
        const calc::Result<IdfContent> r = ReadIdf(c.text);
        ASSERT_FALSE(r) << c.says;
        EXPECT_NE(r.error().find(c.says), std::string::npos) << r.error();
        EXPECT_EQ(r.error().find('\n'), std::string::npos) << r.error();
    }
}

}  // namespace
}  // namespace alpharange::ion_beam
