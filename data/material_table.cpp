// The program's one material table and the shared state beside it.
#include "data/material_table.h"

namespace alpharange::Module1 {

std::string MaterialFile;
std::string MaterialTitle;
MaterialTableData MaterialTable;

}  // namespace alpharange::Module1
