// Where the program finds its table folders when started away from them.
#pragma once

#include <QString>
#include <QStringList>

namespace alpharange {

// The folders, in order of preference, that may hold the bundled qe and qec folders for a
// program whose executable lies in exeDir: the installed set, then the one built beside it.
QStringList BundledTablesFolders(const QString& exeDir);

// The user's own table folder (data/user_tables_folder.h), where alpharange-tables writes.
QString UserTablesFolderPath();

// A folder at viewDir whose qe and qec list the bundled tables and the user's together: a link to
// every table file of bundled/qe, bundled/qec, user/qe and user/qec, a user's table taking the
// place of a bundled one of the same file name. Gives false when it cannot be made.
bool MakeMergedTablesView(const QString& bundled, const QString& user, const QString& viewDir);

// The folders, in order of preference, where merged views are cached: $XDG_RUNTIME_DIR/
// alpharange-tables when the session has a runtime folder, then $XDG_CACHE_HOME/alpharange/
// tables-views, or $HOME/.cache/alpharange/tables-views without it. A variable that does not hold
// an absolute path counts as unset.
QStringList TablesViewCacheFolders();

// The merged view of bundled and user in a folder of cache (made, with the folders above it,
// when missing) named after the four table folders and the times they last changed: made once
// (aside, then renamed into place) and reused while they stay unchanged. The program holds the
// view's ".complete" locked shared until it ends (or takes another view), so that no other
// program prunes it; a program that makes a new view prunes the others no program holds
// (app/tables_view_pruning.h). Gives its path, or "" when it cannot be made.
QString CachedMergedTablesView(const QString& bundled, const QString& user, const QString& cache);

// When the working directory has neither a qe nor a qec folder, makes the first existing
// folder of BundledTablesFolders(exeDir) the working directory; when the user's table folder
// (userFolder, by default UserTablesFolderPath()) has tables, a merged view of the two instead:
// the cached one in the first of TablesViewCacheFolders() where it can be made, otherwise one
// made for this run. Returns the working directory in use afterwards.
QString UseBundledTablesIfNeeded(const QString& exeDir, const QString& userFolder);
QString UseBundledTablesIfNeeded(const QString& exeDir);

}  // namespace alpharange
