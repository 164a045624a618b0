// The reasons a file could not be written that the system's own codes do not tell apart: an
// earlier file marked read-only and a folder without the right to make files in it both come
// as "access denied", and what the user must do differs.
#pragma once

#include <system_error>
#include <type_traits>

namespace vok {

enum class FileError {
    ReadOnlyFile = 1,   // the file of that name is there and may not be written
    FolderNotWritable,  // no file may be made in its folder
    // The scratch file that holds a record too long for memory could not grow: the temporary
    // folder's disk is full (or a limit on file sizes was reached), not the output's.
    ScratchSpaceFull,
    // The same for the scratch file that holds a GEDCOM file's identifiers until it is whole.
    IdentifierSpaceFull,
    // No scratch file could be made in the temporary folder (none there, or no right to it).
    NoScratchFile,
};

const std::error_category& FileErrorCategory();

inline std::error_code make_error_code(FileError error) {
    return {static_cast<int>(error), FileErrorCategory()};
}

}  // namespace vok

template <>
struct std::is_error_code_enum<vok::FileError> : std::true_type {};
