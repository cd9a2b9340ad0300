#include "tools/layer_file.h"

#include "tools/line_reader.h"

namespace alpharange::tools {

std::string ReadLayerFile(const std::string& file, std::vector<calc::LayerSpec>& asked) {
    LineReader in;
    std::string error;
    const std::string name = file == "-" ? "standard input" : file;
    if (!in.Open(file, error)) return name + ": " + error;
    std::string_view line;
    for (;;) {
        const LineReader::Status status = in.Next(line);
        if (status == LineReader::Status::End) break;
        if (status == LineReader::Status::Error) return name + ": " + in.error();
        const std::string where = name + ": line " + std::to_string(in.LineNumber()) + ": ";
        if (status == LineReader::Status::TooLong)
            return where + "longer than " + std::to_string(LineReader::MaxLine) + " bytes";
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') continue;
        calc::Result<calc::LayerSpec> layer = calc::ParseLayerLine(line);
        if (!layer) return where + layer.error();
        asked.push_back(std::move(layer).value());
    }
    if (asked.empty()) return name + ": no layers (one MATERIAL THICKNESS a line)";
    return "";
}

}  // namespace alpharange::tools
