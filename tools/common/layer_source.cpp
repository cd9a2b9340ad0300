#include "tools/common/layer_source.h"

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
    const std::string error = in_.Open(file, file == "-" ? "standard input" : TerminalText(file));
    file_ = error.empty();
    return error;
}

void LayerSource::Next(std::vector<calc::LayerEntry>& block, std::string& refusal) {
    block.clear();
    if (!file_) {
        if (!given_) block = std::move(words_);
        given_ = true;
        return;
    }
    in_.Next(block, refusal);
}

std::string LayerSource::ReadAll(std::vector<calc::LayerEntry>& layers, std::size_t most,
                                 const std::string& tooMany) {
    return in_.ReadAll(layers, most, tooMany);
}

}  // namespace alpharange::tools
