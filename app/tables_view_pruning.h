// Clearing a folder of cached table views of those no running program uses.
#pragma once

#include <QString>

namespace alpharange {

// How long a half-made view (a "building-" folder, or a view without its ".complete") is left
// alone before it counts as left over by a program that stopped while making or removing it.
constexpr long LeftoverViewAgeSeconds = 3600;

// Removes from cache (a folder of views made by CachedMergedTablesView) every view but the one
// named keep whose ".complete" no program holds locked, and the half-made ones older than
// LeftoverViewAgeSeconds. A view is taken apart under an exclusive lock on its ".complete": its
// links, its qe and qec, then ".complete", then the folder. Only what the program makes there
// goes: links are removed themselves, never followed, so the tables they lead to are never
// touched; a regular file or a folder it did not make (a file a user saved there, say) stays,
// and so does the view holding it, reported once on standard error. Only real folders named as
// views are looked into.
void PruneTablesViews(const QString& cache, const QString& keep);

// Removes the view folder at path (made by this program and used by none) as PruneTablesViews
// takes a view apart, without the lock, leaving what the program did not make.
void RemoveTablesView(const QString& path);

}  // namespace alpharange
