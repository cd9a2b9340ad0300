// Reading a whole file the user names, in bounded memory: the one way the libraries and front
// ends read a file at once (table files are read line by line, table_file.h).
#pragma once

#include <cstddef>
#include <string>

#include "data/result.h"

namespace alpharange {

// Opens path for reading when it is a regular file (or a link to one), without ever blocking: a
// FIFO, a folder or a device is refused. The descriptor is the caller's to close. Refused with a
// plain-English reason without the file name: "cannot open: No such file or directory", "not a
// regular file (it is a folder)", "not a regular file".
Result<int> OpenRegularFile(const std::string& path);

// The whole of the regular file at path, when it holds at most limit bytes. Its kind and size are
// looked at before anything is read, and it is read in pieces, never more than limit bytes (a
// file that grows while it is read is refused too). Refused as OpenRegularFile, or "larger than
// 512 MiB (2147483648 bytes)", "cannot read: ...".
Result<std::string> ReadWholeFile(const std::string& path, std::size_t limit);

}  // namespace alpharange
