// The table of a material a user describes, as every tool, the module and the page make it: the
// description checked, the table computed, checked as the readers would read it, and written to
// a file, into the user's table folder under its title, or kept in memory only.
#pragma once

#include <string>

#include "data/material_table.h"
#include "data/table_value.h"
#include "physics/material_description.h"

namespace alpharange::physics {

struct UserTable {
    MaterialTableData rows;
    // The whole file, or why the model gives no usable table, e.g. "row 12: ...".
    Result<std::string> text = Error{"not computed"};
};

// Computes the rows of m from its composition and formats the file: the method note of its
// phase on line 1 and the composition note (mean excitation energy's source, expected error)
// on line 5.
UserTable ComputeUserTable(const DescribedMaterial& m);

// The refusal of a table the model gives no usable rows for (why: CheckRows's reason), to be
// written at path ("" when it is kept in memory): "w.qec: not written, the model gives no usable
// table for WATER: row 12: nuclear stopping power is 0".
std::string NoUsableTable(const std::string& path, const std::string& title,
                          const std::string& why);

// Where a user's table goes.
enum class TableDestination {
    File,        // the file the user names
    UserFolder,  // the user's table folder, named after the title (UserTableFileFor)
    Memory,      // nowhere: the table is only given back
};

struct UserTableRequest {
    MaterialDescription description;
    TableDestination destination = TableDestination::Memory;
    std::string file;      // for File: the path
    bool replace = false;  // an existing file is replaced
    // How the front end asks to replace a file and to name one, ending the refusals that need
    // them: "give --force", "give --output FILE".
    std::string replaceHint;
    std::string fileHint;
};

// Which step refused, for each front end to turn into its kind of refusal (an exit code, an
// exception class).
enum class UserTableStep {
    Description,  // the description, or a table the readers would refuse (a title too long)
    Destination,  // no file to write to: an existing one not to be replaced, no folder
    Model,        // the model gives no usable table
    Write,        // the file could not be written
};

struct MadeUserTable {
    DescribedMaterial described;
    std::string text;  // the file's text
    TableValue table;  // the text as the table readers read it
    std::string path;  // where it was written; "" in memory
};

struct UserTableOutcome {
    Result<MadeUserTable> made = Error{"not made"};
    UserTableStep refusedAt = UserTableStep::Description;  // when !made
};

// Makes the table request asks for. Nothing is written unless the whole table is one every
// reader takes (refused with the reader's words otherwise, e.g. "x.qec: not written: line 2:
// longer than 65536 bytes"), and a file is replaced whole (WriteFileAtomically).
UserTableOutcome MakeUserTable(const UserTableRequest& request);

}  // namespace alpharange::physics
