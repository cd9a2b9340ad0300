// The processes of one run: one alone, or the ranks of an MPI launch (mpirun -n P alpharange-mc
// ...), where each rank follows a slice of the ions and rank 0 merges their records. Built with
// MPI when the build finds it; without, every run is one process.
#pragma once

#include <string>
#include <vector>

namespace alpharange::tools::mc {

struct Ranks {
    int rank = 0, size = 1;
};

// Joins the MPI launch when the program was started by one; else one process.
Ranks StartRanks(int& argc, char**& argv);

// Every rank's text, in rank order, on rank 0; nothing on the others.
std::vector<std::string> GatherOnFirst(const Ranks& ranks, const std::string& text);

// Leaves the launch (every rank, once, before it exits).
void EndRanks(const Ranks& ranks);

}  // namespace alpharange::tools::mc
