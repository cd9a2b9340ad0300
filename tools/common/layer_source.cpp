#include "tools/common/layer_source.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "tools/common/text_output.h"

namespace alpharange::tools {

std::string LayerSource::FromWords(const std::vector<std::string>& words) {
    std::vector<std::string_view> rest(words.begin() + 1, words.end());
    calc::Result<std::vector<calc::LayerEntry>> all = calc::ParseLayerList(rest);
    if (!all) return all.error();
    words_ = std::move(all).value();
    return "";
}

std::string LayerSource::FromFile(const std::string& file) {
    name_ = file == "-" ? "standard input" : TerminalText(file);
    if (const Result<void> opened = in_.Open(file); !opened) return name_ + ": " + opened.error();
    file_ = true;
    return "";
}

void LayerSource::Next(std::vector<calc::LayerEntry>& block, std::string& refusal) {
    block.clear();
    if (!file_) {
        if (!given_) block = std::move(words_);
        given_ = true;
        return;
    }
    std::string_view line;
    while (block.size() < BlockSize) {
        const LineReader::Status status = in_.Next(line);
        if (status == LineReader::Status::End) break;
        if (status == LineReader::Status::Error) {
            refusal = name_ + ": " + in_.error();
            return;
        }
        const auto where = [&] {
            return name_ + ": line " + std::to_string(in_.LineNumber()) + ": ";
        };
        if (status == LineReader::Status::TooLong) {
            refusal = where() + "longer than " + std::to_string(LineReader::MaxLine) + " bytes";
            return;
        }
        if (calc::IsLayerRemark(line)) continue;
        calc::Result<calc::LayerEntry> layer = calc::ParseLayerLine(line);
        if (!layer) {
            refusal = where() + layer.error();
            return;
        }
        block.push_back(std::move(layer).value());
    }
    if (block.empty() && !any_) refusal = name_ + ": no layers (one MATERIAL THICKNESS a line)";
    any_ = any_ || !block.empty();
}

std::string LayerSource::ReadAll(std::vector<calc::LayerEntry>& layers, std::size_t most,
                                 const std::string& tooMany) {
    std::vector<calc::LayerEntry> block;
    for (;;) {
        std::string refusal;
        Next(block, refusal);
        if (!refusal.empty()) return refusal;
        if (block.empty()) return "";
        if (block.size() > most - std::min(most, layers.size())) return name_ + ": " + tooMany;
        for (calc::LayerEntry& l : block) layers.push_back(std::move(l));
    }
}

}  // namespace alpharange::tools
