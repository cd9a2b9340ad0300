// Arbitrary bytes as a table file, through ReadMaterialTitle and LoadMaterialTable. A load
// either succeeds with a table that keeps the readers' invariants, or fails with a message
// naming the file, leaving the table in use exactly as it was, during the yield too.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/material_table.h"
#include "data/table_reader.h"
#include "fuzz/fuzz_checks.h"
#include "tests/data/table_fixture.h"

namespace {

using namespace alpharange;

std::string& InputPath() {
    static std::string path;
    return path;
}

void CheckInvariants(const std::string& title) {
    if (!fuzz::IsValidUtf8(Module1::MaterialTitle)) fuzz::Fail("title is not valid UTF-8");
    if (Module1::MaterialTitle != title) fuzz::Fail("title differs from ReadMaterialTitle's");
    for (int i = 1; i <= TableRows; ++i) {
        if (!(Module1::Energy[i] > 0)) fuzz::Fail("energy not above 0 was kept");
        if (i > 1 && !(Module1::Energy[i] > Module1::Energy[i - 1]))
            fuzz::Fail("energies not ascending");
        for (int c = 1; c <= 3; ++c) {
            if (!(Module1::StoppingPower[c][i] > 0))
                fuzz::Fail("stopping power not above 0 was kept");
        }
        for (int c = 1; c <= 2; ++c) {
            if (!std::isfinite(Module1::Range[c][i])) fuzz::Fail("range not finite");
        }
        const std::string& text = Module1::RowText[i];
        if (!fuzz::IsValidUtf8(text)) fuzz::Fail("row text is not valid UTF-8");
        if (fuzz::CharacterCount(text) > static_cast<std::size_t>(RowTextWidth))
            fuzz::Fail("row text too long");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::filesystem::path dir = fuzz::ScratchFolder("table");
    InputPath() = (dir / "x.qe").string();
    // The table in use before every input: a good synthetic one.
    const std::string good = (dir / "good.qe").string();
    testing::WriteFile(good, testing::JoinLines(testing::SyntheticTableLines("GOOD", 3)));
    if (!testing::LoadFile(good).ok()) fuzz::Fail("the good table does not load");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = InputPath();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const TitleResult title = ReadMaterialTitle(path);
    if (!title.status.ok())
        fuzz::Fail("ReadMaterialTitle failed on a regular file: " + title.status.error());
    if (!fuzz::IsValidUtf8(title.title)) fuzz::Fail("ReadMaterialTitle gave invalid UTF-8");

    const testing::TableSnapshot before = testing::TakeSnapshot();
    bool unchangedDuringYield = true;
    Module1::MaterialFile = path;
    const ReadStatus status =
        LoadMaterialTable([&] { unchangedDuringYield = testing::TakeSnapshot() == before; });
    if (!unchangedDuringYield) fuzz::Fail("the table in use changed before the load was complete");
    if (status.ok()) {
        CheckInvariants(title.title);
    } else {
        if (status.error().rfind(path + ": ", 0) != 0)
            fuzz::Fail("message does not name the file: " + status.error());
        if (!fuzz::IsValidUtf8(status.error())) fuzz::Fail("message is not valid UTF-8");
        if (!(testing::TakeSnapshot() == before))
            fuzz::Fail("a failed load changed the table in use");
    }
    return 0;
}
