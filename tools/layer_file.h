// A layer file: one "MATERIAL THICKNESS" a line, blank lines and lines that begin with "#" left
// out, read in bounded memory (a file or standard input).
#pragma once

#include <string>
#include <vector>

#include "calc/layer_list.h"

namespace alpharange::tools {

// Adds the layers of file ("-": standard input) to layers. Gives "" when read, else the message,
// naming the file and the line ("layers.txt: line 3: 'Mylar' has no thickness").
std::string ReadLayerFile(const std::string& file, std::vector<calc::LayerSpec>& layers);

}  // namespace alpharange::tools
