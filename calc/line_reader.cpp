#include "calc/line_reader.h"

namespace alpharange::calc {

LineReader::Status LineReader::Next(std::string_view& line) {
    switch (in_.ReadLine(line)) {
        case TableFile::LineStatus::Line:
            return line.size() > MaxLine ? Status::TooLong : Status::Line;
        case TableFile::LineStatus::End:
            return Status::End;
        case TableFile::LineStatus::TooLong:
            return Status::TooLong;
        case TableFile::LineStatus::ReadError:
            error_ = in_.ReadErrorText();
            return Status::Error;
    }
    return Status::Error;
}

}  // namespace alpharange::calc
