// A build with MPI: the ranks of a launch, found from the launcher's environment, so that the
// same program started alone never initialises MPI.
#include <mpi.h>

#include <cstdlib>

#include "tools/mc/mc_ranks.h"

namespace alpharange::tools::mc {
namespace {

bool Launched() {
    for (const char* v : {"OMPI_COMM_WORLD_SIZE", "PMI_SIZE", "PMIX_RANK"})
        if (std::getenv(v)) return true;
    return false;
}

}  // namespace

Ranks StartRanks(int& argc, char**& argv) {
    if (!Launched()) return {};
    MPI_Init(&argc, &argv);
    Ranks r;
    MPI_Comm_rank(MPI_COMM_WORLD, &r.rank);
    MPI_Comm_size(MPI_COMM_WORLD, &r.size);
    if (r.size == 1) {
        MPI_Finalize();
        return {};
    }
    return r;
}

std::vector<std::string> GatherOnFirst(const Ranks& ranks, const std::string& text) {
    if (ranks.size == 1) return {text};
    int length = static_cast<int>(text.size());
    std::vector<int> lengths(static_cast<std::size_t>(ranks.size));
    MPI_Gather(&length, 1, MPI_INT, lengths.data(), 1, MPI_INT, 0, MPI_COMM_WORLD);
    std::vector<int> offsets(lengths.size());
    int total = 0;
    for (std::size_t k = 0; k < lengths.size(); ++k) {
        offsets[k] = total;
        total += lengths[k];
    }
    std::string all(ranks.rank == 0 ? static_cast<std::size_t>(total) : 0, '\0');
    MPI_Gatherv(text.data(), length, MPI_CHAR, all.data(), lengths.data(), offsets.data(), MPI_CHAR,
                0, MPI_COMM_WORLD);
    std::vector<std::string> out;
    if (ranks.rank == 0)
        for (std::size_t k = 0; k < lengths.size(); ++k)
            out.push_back(all.substr(static_cast<std::size_t>(offsets[k]),
                                     static_cast<std::size_t>(lengths[k])));
    return out;
}

void EndRanks(const Ranks& ranks) {
    if (ranks.size > 1) MPI_Finalize();
}

}  // namespace alpharange::tools::mc
