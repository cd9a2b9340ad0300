// A scratch folder of a test's own. Its name is made unique by mkdtemp, never derived from the
// test's name: two suites running at once on one machine (two clones, two build folders) never
// meet in one.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace alpharange::testing {

// A new folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
  public:
    explicit TempDir(std::string_view prefix = "alpharange-");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string File(const std::string& name) const;
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return std::filesystem::path(path_) / name;
    }

  private:
    std::string path_;
};

}  // namespace alpharange::testing
