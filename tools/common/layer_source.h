// The layers of a stack as a command reads them: all of them from its command line, or a block at
// a time from a layers file or standard input (calc/layer_file.h).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "calc/layer_file.h"
#include "calc/layer_list.h"

namespace alpharange::tools {

class LayerSource {
  public:
    static constexpr std::size_t BlockSize = calc::LayerFile::BlockSize;

    // From the command line: words[1] on (words[0] is the entry energy). Fails like
    // ParseLayerList: "" when read, else the message.
    std::string FromWords(const std::vector<std::string>& words);
    // From a file ("-": standard input): "" when it opens, else the message naming it.
    std::string FromFile(const std::string& file);
    bool IsFile() const { return file_; }

    // The next block of layers into block (empty at the end of the stack); the layers before a
    // bad line are given with its message, the refusal, naming the file and the line.
    void Next(std::vector<calc::LayerEntry>& block, std::string& refusal);

    // Every layer left of the file, into layers (for a stack that must be held whole), at most most
    // of them;
    // "" or the refusal (tooMany, after the file's name, when there are more).
    std::string ReadAll(std::vector<calc::LayerEntry>& layers, std::size_t most,
                        const std::string& tooMany);

  private:
    bool file_ = false;
    std::vector<calc::LayerEntry> words_;
    bool given_ = false;
    calc::LayerFile in_;
};

}  // namespace alpharange::tools
