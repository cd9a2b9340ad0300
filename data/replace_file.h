// Replacing a user's file whole: the one way the libraries and front ends write one.
#pragma once

#include <cstddef>
#include <string>

#include "data/result.h"

namespace alpharange {

// What WriteFileAtomically does with a regular file already at the path.
struct ExistingFile {
    bool replace = true;      // replace it; false: leave it and refuse the write
    std::string replaceHint;  // how to ask for the replacement, in that refusal ("give --force")
};

// Writes text to path through a temporary file that takes path's name only once everything is
// written and flushed to disk, so path keeps either its old content or gets all of the new, also
// when several processes write it at once. Replacing, the last writer wins; keeping, the
// temporary file is linked to path exclusively, so exactly one writer of a new file wins and
// every other is refused as by a file already there.
//
// Only a regular file is ever replaced: a folder, a symbolic link (also one to a regular file or
// to nothing), a FIFO, a device or a socket at path is refused and left as it is, and nothing is
// written through it. An existing file keeps its permissions. The temporary file is created
// exclusively, never through a link, under a hidden name of its own in path's folder:
// ".NAME.alpharange-tmp.PID.RANDOM". Such files left by a writer that was killed are removed at
// the next write in that folder, once no process of that PID runs (a live writer's, a link and a
// file of any other name are never touched). Refused with one line naming path and why; a file
// in the way (kept, or not a regular file) is refused as ErrorClass::Usage.
Result<void> WriteFileAtomically(const std::string& path, const std::string& text,
                                 const ExistingFile& existing = {});

// Why WriteFileAtomically would refuse what is at path now, for a check before the work that
// makes the text: a folder, a link, a device, or a file that existing does not replace. None
// when nothing is there or a regular file that existing replaces.
Result<void> CheckWriteTarget(const std::string& path, const ExistingFile& existing = {});

// The longest file name WriteFileAtomically takes (the folder's limit for a name, which the
// temporary file's name keeps to as well).
inline constexpr std::size_t kMaxFileNameBytes = 255;

}  // namespace alpharange
