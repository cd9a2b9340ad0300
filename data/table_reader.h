// Reading table files: the title line, a whole table as a value, and a whole table into Module1.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "data/result.h"
#include "data/table_value.h"

namespace alpharange {

// The outcome of reading a table file. On failure, the message names the file and, where it
// applies, the line: "qe/26-Fe.qe: line 57: expected 7 numbers, found 6".
using ReadStatus = Result<void>;

struct TitleResult {
    ReadStatus status;
    std::string title;  // line 2 of the file; "" for a file of fewer than two lines
};

// Line 2 of the table file at path, decoded to UTF-8. Changes nothing in Module1. Fails
// only when the file cannot be opened or read (a FIFO, a folder or a device is refused).
TitleResult ReadMaterialTitle(const std::string& path);

struct TableReadResult {
    ReadStatus status;
    TableValue table;  // empty unless status.ok
};

// Reads the table file at path into a value, with the same checks as LoadMaterialTable and in
// one pass (nothing else runs while it reads). Touches no shared state; messages name the file
// as path gives it.
TableReadResult ReadTableFile(const std::string& path);

// Reads text as the bytes of a table file, with the same checks and messages as ReadTableFile,
// naming it name: what a file of this text would give.
TableReadResult ReadTableText(std::string_view text, const std::string& name);

// Reads the file named by Module1::MaterialFile into Module1::MaterialTable and
// Module1::MaterialTitle, in two passes with betweenPasses (when given) run between them:
// the numbers first, then the row texts. The windows let waiting events run there. Both go into a
// staging table that replaces the one in use only when both passes succeeded, so the table in use
// stays whole throughout (while betweenPasses runs too). The file must have 132 lines of at most 64
// KiB; each data line (11 to 132) must hold exactly seven numbers, energies above 0 and ascending,
// stopping powers above 0, no field infinite or out of the doubles' range; nothing after line 132
// is read. The second pass must find the lines the first pass read, else the load fails
// (the file changed in between). On failure nothing of Module1 changes and the status says
// what is wrong, naming the file as MaterialFile gives it and the line.
ReadStatus LoadMaterialTable(const std::function<void()>& betweenPasses = {});

}  // namespace alpharange
