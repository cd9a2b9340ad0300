// A build without MPI: one process.
#include "tools/mc/mc_ranks.h"

namespace alpharange::tools::mc {

Ranks StartRanks(int&, char**&) { return {}; }

std::vector<std::string> GatherOnFirst(const Ranks&, const std::string& text) { return {text}; }

void EndRanks(const Ranks&) {}

}  // namespace alpharange::tools::mc
