// The material catalogue: its own consistency, and its facts against materials.csv and
// composition.csv where the published tables are present.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "physics/energy_grid.h"
#include "physics/material_catalogue.h"
#include "tests/physics/reference_dir.h"

using namespace alpharange::physics;

TEST(Catalogue, SeventyFourMaterialsWithUsableNames) {
    const auto& all = MaterialCatalogue();
    ASSERT_EQ(all.size(), 74u);
    int elements = 0;
    std::set<std::string> names;
    for (const auto& m : all) {
        elements += m.isElement;
        EXPECT_TRUE(names.insert(m.fileName).second) << m.fileName;
        EXPECT_LE(m.fileName.size(), 26u) << m.fileName;  // the file list shows it whole
        EXPECT_EQ(m.fileName.ends_with(m.isElement ? ".qe" : ".qec"), true) << m.fileName;
        for (char c : m.title) EXPECT_FALSE(std::islower(static_cast<unsigned char>(c))) << m.title;
        double sum = 0;
        for (const auto& c : m.composition) sum += c.weight;
        EXPECT_NEAR(sum, 1.0, 2e-4) << m.key;
        EXPECT_GT(m.density, 0);
        EXPECT_GT(m.meanExcitationEnergy, 0);
    }
    EXPECT_EQ(elements, 26);
    EXPECT_EQ(FindCatalogueMaterial("water_liquid")->fileName, "Water, liquid.qec");
    EXPECT_EQ(FindCatalogueMaterial("amorphous_carbon")->fileName, "06-C-amorph.qe");
    EXPECT_EQ(FindCatalogueMaterial("oxygen")->fileName, "08-O.qe");
}

TEST(Catalogue, EnergyGridRunsFromOneKeVToOneGeV) {
    const auto& g = EnergyGrid();
    EXPECT_DOUBLE_EQ(g.front(), 0.001);
    EXPECT_DOUBLE_EQ(g.back(), 1000.0);
    for (int i = 1; i < alpharange::TableRows; ++i) EXPECT_GT(g[i], g[i - 1]);
    EXPECT_DOUBLE_EQ(g[11], 0.01);
    EXPECT_DOUBLE_EQ(g[12], 0.0125);
}

TEST(Catalogue, AgreesWithThePublishedMaterialFacts) {
    const std::string dir = ReferenceDirOrEmpty();
    if (dir.empty()) GTEST_SKIP() << "published tables not found at " << ALPHARANGE_REFERENCE_DIR;
    std::ifstream materials(dir + "/materials.csv");
    std::string line;
    std::getline(materials, line);
    int seen = 0;
    while (std::getline(materials, line)) {
        // key,kind,Z,title,density,I  (the title may be quoted and hold commas)
        std::string key = line.substr(0, line.find(','));
        const std::size_t lastComma = line.rfind(',');
        const std::size_t densityComma = line.rfind(',', lastComma - 1);
        const double density = std::stod(line.substr(densityComma + 1));
        const double iValue = std::stod(line.substr(lastComma + 1));
        const Material* m = FindCatalogueMaterial(key);
        ASSERT_NE(m, nullptr) << key;
        EXPECT_DOUBLE_EQ(m->density, density) << key;
        EXPECT_DOUBLE_EQ(m->meanExcitationEnergy, iValue) << key;
        ++seen;
    }
    EXPECT_EQ(seen, 74);
    std::ifstream composition(dir + "/composition.csv");
    std::getline(composition, line);
    std::map<std::string, std::map<int, double>> published;
    while (std::getline(composition, line)) {
        std::stringstream s(line);
        std::string key, z, w;
        std::getline(s, key, ',');
        std::getline(s, z, ',');
        std::getline(s, w, ',');
        published[key][std::stoi(z)] = std::stod(w);
    }
    for (const auto& m : MaterialCatalogue()) {
        ASSERT_EQ(published[m.key].size(), m.composition.size()) << m.key;
        for (const auto& c : m.composition)
            EXPECT_DOUBLE_EQ(published[m.key][c.z], c.weight) << m.key;
    }
}
