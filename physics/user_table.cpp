#include "physics/user_table.h"

#include "data/table_writer.h"
#include "physics/table_header.h"
#include "physics/table_model.h"

namespace alpharange::physics {

UserTable ComputeUserTable(const DescribedMaterial& m) {
    UserTable table;
    table.rows = ComputeTable(m.material, ParameterSource::ElementsOnly);
    if (const Result<void> usable = CheckRows(table.rows); !usable) {
        table.text = usable.failure();
        return table;
    }
    TableHeader header = HeaderFor(m.material, MethodNoteFor(m.material));
    header.note = CompositionNote(m.material, m.meanExcitationSource);
    table.text = FormatTable(header, table.rows);
    return table;
}

}  // namespace alpharange::physics
