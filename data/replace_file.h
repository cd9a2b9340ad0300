// Replacing a user's file whole: the one way the libraries and front ends write one.
#pragma once

#include <cstddef>
#include <string>

namespace alpharange {

// Writes text to path through a temporary file that replaces path only once everything is
// written and flushed to disk, so path keeps either its old content or gets all of the new, also
// when several processes write it at once (the last rename wins). The temporary file is created
// exclusively, under a name of its own in path's folder, and never through a link; a path that
// is a symbolic link is replaced by the file, the link's target is never written. An existing
// file keeps its permissions. Gives "" on success, otherwise one line naming path and why.
std::string WriteFileAtomically(const std::string& path, const std::string& text);

// The longest file name WriteFileAtomically takes (the folder's limit for a name, which the
// temporary file's name keeps to as well).
inline constexpr std::size_t kMaxFileNameBytes = 255;

}  // namespace alpharange
