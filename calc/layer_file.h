// The layers file that alpharange-calc and alpharange-mc read (--layers) and the range window
// opens: one "MATERIAL THICKNESS" a line (calc/layer_list.h), blank lines and lines that begin
// with "#" left out. Read a block at a time, so that a stack of any length is held a block at a
// time; every refusal names the file and, for a line that cannot be used, the line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "calc/layer_list.h"
#include "calc/line_reader.h"
#include "calc/result.h"

namespace alpharange::calc {

class LayerFile {
  public:
    static constexpr std::size_t BlockSize = 4096;

    // Opens path ("-": standard input), named as shown in every message. "" when it opens, else
    // the message ("shown: cannot open: No such file or directory").
    std::string Open(const std::string& path, const std::string& shown);
    // Reads text as the file named shown holds it (a file read whole first, so that nothing
    // waits on a FIFO); text must outlive the reading.
    void OpenText(std::string_view text, const std::string& shown);

    // The next block of layers (empty at the end of the file), and the line each came from when
    // lines is given. The layers before a bad line are given with refusal set to its message
    // ("shown: line 3: ..."); a file without layers is refused ("shown: no layers (...)").
    void Next(std::vector<LayerEntry>& block, std::string& refusal,
              std::vector<std::int64_t>* lines = nullptr);

    // Every layer left, at most most of them, and their lines when asked for: "" or the
    // refusal (tooMany, after the file's name, when there are more).
    std::string ReadAll(std::vector<LayerEntry>& layers, std::size_t most,
                        const std::string& tooMany, std::vector<std::int64_t>* lines = nullptr);

    // "shown: line N: " for line N of the file, as the refusals begin.
    std::string Where(std::int64_t line) const;

  private:
    LineReader in_;
    std::string shown_;
    bool any_ = false;
};

// The layers file of entries: header as remark lines ("# " before each), then one
// "MATERIAL THICKNESS" a line, the thickness in its shortest exact form with the unit's printed
// symbol ("Mylar (PET) 12um"), so that LayerFile reads back the same entries bit for bit. Refused
// for an entry that would not read back ("layer 2: ..."): a material that is empty, holds a line
// end or begins with "#".
Result<std::string> LayerFileText(const std::vector<LayerEntry>& entries,
                                  const std::string& header);

}  // namespace alpharange::calc
