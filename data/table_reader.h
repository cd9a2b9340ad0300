// Reading table files: the title line, and the whole table into Module1.
#pragma once

#include <functional>
#include <string>

namespace alpharange {

// The outcome of reading a table file. On failure, message names the file and, where it
// applies, the line: "qe/26-Fe.qe: line 57: expected 7 numbers, found 6".
struct ReadStatus {
    bool ok = true;
    std::string message;
};

struct TitleResult {
    ReadStatus status;
    std::string title;  // line 2 of the file; "" for a file of fewer than two lines
};

// Line 2 of the table file at path. Changes nothing in Module1.
TitleResult ReadMaterialTitle(const std::string& path);

// Reads the file named by Module1::MaterialFile into Module1::MaterialTable and
// Module1::MaterialTitle, in two passes with one yield to the event loop between them.
// On failure nothing of Module1 changes and the status says what is wrong.
ReadStatus LoadMaterialTable();

// The yield between the two passes. The windows set it to run waiting events; without
// them it does nothing.
void SetYieldHook(std::function<void()> hook);

}  // namespace alpharange
