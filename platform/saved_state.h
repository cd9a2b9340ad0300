// What the program keeps from one start to the next: text values by key ("range/layers"), in one
// small file of the user's configuration folder. Any window may keep its own keys there.
//
// Nothing is read or written until a file is named (SetSavedStateFile): the program names the
// user's, a test a file of its own, and a window made without one keeps nothing. The file is
// written as every file the program saves (WriteFileAtomically: never half written, never
// through a link); a file that cannot be read, or is not one of these, is taken as empty and
// replaced at the next save.
#pragma once

#include <QString>
#include <optional>

namespace alpharange::platform {

// The file values are kept in; "" keeps nothing (the default).
void SetSavedStateFile(const QString& path);
QString SavedStateFile();
// The user's file: state.json in the program's folder of the user's configuration.
QString DefaultSavedStateFile();

// The value saved under key; none when nothing is (or no file is named).
std::optional<QString> SavedValue(const QString& key);
// Keeps value under key: the file is written at once. "" when it is (or no file is named), else
// why not, naming the file.
QString SaveValue(const QString& key, const QString& value);

}  // namespace alpharange::platform
