#include "physics/user_table.h"

#include <optional>

#include "data/quoted_text.h"
#include "data/table_reader.h"
#include "data/table_writer.h"
#include "data/user_tables_folder.h"
#include "physics/composition_line.h"
#include "physics/table_header.h"
#include "physics/table_model.h"

namespace alpharange::physics {
namespace {

UserTableOutcome Refused(UserTableStep step, std::string message) {
    return {Error{std::move(message)}, step};
}

}  // namespace

std::string NoUsableTable(const std::string& path, const std::string& title,
                          const std::string& why) {
    return (path.empty() ? "" : QuotedText(path, 200) + ": not written, ") +
           "the model gives no usable table for " + QuotedText(title, 200) + ": " + why;
}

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

UserTableOutcome MakeUserTable(const UserTableRequest& request) {
    const MaterialResult described = MaterialFromDescription(request.description);
    if (!described) return Refused(UserTableStep::Description, described.error());
    const Material& material = described->material;

    std::string path;
    switch (request.destination) {
        case TableDestination::File:
            path = request.file;
            if (path.empty()) return Refused(UserTableStep::Destination, "the file name is empty");
            break;
        case TableDestination::UserFolder: {
            const Result<std::string> file = UserTableFileFor(material.title, material.isElement);
            if (!file) {
                return Refused(
                    UserTableStep::Destination,
                    file.error() + (request.fileHint.empty() ? "" : "; " + request.fileHint));
            }
            path = *file;
            break;
        }
        case TableDestination::Memory:
            break;
    }
    if (!path.empty()) {
        if (const Result<void> ready =
                PrepareTableTarget(path, request.replace, request.replaceHint);
            !ready) {
            return Refused(UserTableStep::Destination, ready.error());
        }
    }

    UserTable computed = ComputeUserTable(*described);
    if (!computed.text) {
        return Refused(UserTableStep::Model,
                       NoUsableTable(path, material.title, computed.text.error()));
    }
    // What a reader would refuse is never written: the text is read back as a file of it, and
    // its composition line as straggling reads it.
    const std::string name = path.empty() ? "the table" : path + ": not written";
    TableReadResult read = ReadTableText(*computed.text, name);
    if (!read.status) return Refused(UserTableStep::Description, read.status.error());
    const std::optional<CompositionResult> stated =
        ReadCompositionLine(read.table.header[CompositionLine]);
    if (stated && !*stated)
        return Refused(UserTableStep::Description, name + ": " + stated->error());

    if (!path.empty()) {
        const ExistingFile existing{request.replace, request.replaceHint};
        if (const Result<void> written = WriteFileAtomically(path, *computed.text, existing);
            !written) {
            // a file that came to the path meanwhile is refused as one there before
            return Refused(written.errorClass() == ErrorClass::Usage ? UserTableStep::Destination
                                                                     : UserTableStep::Write,
                           written.error());
        }
    }
    return {
        MadeUserTable{*described, std::move(computed.text).value(), std::move(read.table), path},
        UserTableStep::Description};
}

}  // namespace alpharange::physics
