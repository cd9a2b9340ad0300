// alpharange-columns-timing TABLE_FILE [COUNT]: nanoseconds per ColumnsAt, natively, by the same
// loop as the WebAssembly module's columnsAtNanoseconds.
#include <cstdio>
#include <cstdlib>

#include "calc/table.h"
#include "web/core/columns_timing.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: alpharange-columns-timing TABLE_FILE [COUNT]\n", stderr);
        return 2;
    }
    const alpharange::calc::Result<alpharange::calc::Table> t =
        alpharange::calc::LoadTable(argv[1]);
    if (!t) {
        std::fprintf(stderr, "alpharange-columns-timing: %s\n", t.error().c_str());
        return 1;
    }
    const int count = argc > 2 ? std::atoi(argv[2]) : 1000000;
    std::printf("%.3f\n", alpharange::web::ColumnsAtNanoseconds(*t, count));
    return 0;
}
