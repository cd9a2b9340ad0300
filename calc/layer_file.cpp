#include "calc/layer_file.h"

#include <algorithm>

#include "calc/message_text.h"
#include "data/number_format.h"

namespace alpharange::calc {

std::string LayerFile::Open(const std::string& path, const std::string& shown) {
    shown_ = shown;
    any_ = false;
    if (const Result<void> opened = in_.Open(path); !opened) return shown_ + ": " + opened.error();
    return "";
}

void LayerFile::OpenText(std::string_view text, const std::string& shown) {
    shown_ = shown;
    any_ = false;
    in_.OpenText(text);
}

std::string LayerFile::Where(std::int64_t line) const {
    return shown_ + ": line " + std::to_string(line) + ": ";
}

void LayerFile::Next(std::vector<LayerEntry>& block, std::string& refusal,
                     std::vector<std::int64_t>* lines) {
    block.clear();
    if (lines) lines->clear();
    std::string_view line;
    while (block.size() < BlockSize) {
        const LineReader::Status status = in_.Next(line);
        if (status == LineReader::Status::End) break;
        if (status == LineReader::Status::Error) {
            refusal = shown_ + ": " + in_.error();
            return;
        }
        if (status == LineReader::Status::TooLong) {
            refusal = Where(in_.LineNumber()) + "longer than " +
                      std::to_string(LineReader::MaxLine) + " bytes";
            return;
        }
        if (IsLayerRemark(line)) continue;
        Result<LayerEntry> layer = ParseLayerLine(line);
        if (!layer) {
            refusal = Where(in_.LineNumber()) + layer.error();
            return;
        }
        block.push_back(std::move(layer).value());
        if (lines) lines->push_back(in_.LineNumber());
    }
    if (block.empty() && !any_) refusal = shown_ + ": no layers (one MATERIAL THICKNESS a line)";
    any_ = any_ || !block.empty();
}

std::string LayerFile::ReadAll(std::vector<LayerEntry>& layers, std::size_t most,
                               const std::string& tooMany, std::vector<std::int64_t>* lines) {
    std::vector<LayerEntry> block;
    std::vector<std::int64_t> blockLines;
    for (;;) {
        std::string refusal;
        Next(block, refusal, lines ? &blockLines : nullptr);
        if (!refusal.empty()) return refusal;
        if (block.empty()) return "";
        if (block.size() > most - std::min(most, layers.size())) return shown_ + ": " + tooMany;
        for (LayerEntry& l : block) layers.push_back(std::move(l));
        if (lines) lines->insert(lines->end(), blockLines.begin(), blockLines.end());
    }
}

Result<std::string> LayerFileText(const std::vector<LayerEntry>& entries,
                                  const std::string& header) {
    std::string text;
    std::size_t from = 0;
    while (from < header.size()) {
        std::size_t end = header.find('\n', from);
        if (end == std::string::npos) end = header.size();
        text += "# " + header.substr(from, end - from) + "\n";
        from = end + 1;
    }
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const LayerEntry& e = entries[k];
        const std::string line = e.material + " " + FormatShortest(e.thickness.value) +
                                 std::string(e.thickness.unit.symbol);
        const Result<LayerEntry> back =
            IsLayerRemark(line) ? Result<LayerEntry>(Error{""}) : ParseLayerLine(line);
        if (!back || back->material != e.material ||
            line.find_first_of("\r\n") != std::string::npos)
            return Error{"layer " + std::to_string(k + 1) + ": '" + Quoted(e.material) +
                         "' cannot be written as a layer's material"};
        text += line + "\n";
    }
    return text;
}

}  // namespace alpharange::calc
