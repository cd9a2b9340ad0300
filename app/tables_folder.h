// The folder the main window lists: the catalogue's tables (calc/table_catalogue.h) as one folder
// with qe and qec, a cached view of links where they come from two.
#pragma once

#include <QString>
#include <QStringList>

namespace alpharange {

// A folder at viewDir whose qe and qec list the bundled tables and the user's together: a link to
// every table calc::MergedTables(bundled, user) lists, under its file name. Gives false when it
// cannot be made.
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

// The folder whose qe and qec the main window lists, for a program whose executable lies in exeDir
// and a user's table folder userFolder (by default data/user_tables_folder.h's): the one folder
// the catalogue takes its tables from ("." for the working directory's), else, when the user's
// folder has tables, a merged view of it and the bundled set (the cached one in the first of
// TablesViewCacheFolders() where it can be made, otherwise one made for this run). The working
// directory is left as it is.
QString WindowTablesFolder(const QString& exeDir, const QString& userFolder);
QString WindowTablesFolder(const QString& exeDir);

// What the main window says of the tables it lists, for a program whose executable lies in exeDir
// and a user's table folder userFolder: line names the folders ("Listed: the user's table folder
// and the bundled tables"), folders gives each one's path, a line each, and why the bundled tables
// are left out where they are.
struct TablesSources {
    QString line;
    QString folders;
};
TablesSources WindowTablesSources(const QString& exeDir, const QString& userFolder);
TablesSources WindowTablesSources(const QString& exeDir);

// Both of the above from one look at the folders, for the program's start.
struct WindowTables {
    QString folder;
    TablesSources sources;
};
WindowTables WindowTablesOf(const QString& exeDir);

// The folders a save dialog never starts in: the view caches and the bundled sets.
QStringList FoldersNotToSaveIn(const QString& exeDir);

}  // namespace alpharange
