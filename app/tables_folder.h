// Where the program finds its table folders when started away from them.
#pragma once

#include <QString>
#include <QStringList>

namespace alpharange {

// The folders, in order of preference, that may hold the bundled qe and qec folders for a
// program whose executable lies in exeDir: the installed set, then the one built beside it.
QStringList BundledTablesFolders(const QString& exeDir);

// When the working directory has neither a qe nor a qec folder, makes the first existing
// folder of BundledTablesFolders(exeDir) the working directory. Returns the working directory
// in use afterwards.
QString UseBundledTablesIfNeeded(const QString& exeDir);

}  // namespace alpharange
