// Where the published tables are, or "" when this machine has none (the tests then skip).
#pragma once

#include <filesystem>
#include <string>

inline std::string ReferenceDirOrEmpty() {
    const std::string dir = ALPHARANGE_REFERENCE_DIR;
    return std::filesystem::exists(dir + "/materials.csv") ? dir : std::string();
}
