#include "tests/calc/built_tables.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace alpharange::calc::testing {

std::string BuiltTable(const std::string& relative) {
    return std::string(ALPHARANGE_BUILT_TABLES_DIR) + "/" + relative;
}

const Table& Built(const std::string& relative) {
    static std::map<std::string, std::unique_ptr<Table>> loaded;
    auto& slot = loaded[relative];
    if (!slot) {
        Result<Table> t = LoadTable(BuiltTable(relative));
        if (!t) {
            ADD_FAILURE() << t.error();
            std::abort();
        }
        slot = std::make_unique<Table>(std::move(t).value());
    }
    return *slot;
}

}  // namespace alpharange::calc::testing
