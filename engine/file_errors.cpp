// The category of Vok's own file errors, so that they compare and print as error codes.
#include "file_errors.h"

#include <string>

namespace vok {
namespace {

class FileErrorCategoryImpl final : public std::error_category {
public:
    const char* name() const noexcept override { return "vok-file"; }
    std::string message(int value) const override {
        switch (static_cast<FileError>(value)) {
            case FileError::ReadOnlyFile:
                return "the file is read-only";
            case FileError::FolderNotWritable:
                return "no file may be made in the folder";
            case FileError::ScratchSpaceFull:
            case FileError::IdentifierSpaceFull:
                return "the temporary space ran out";
            case FileError::NoScratchFile:
                return "no file could be made in the temporary folder";
        }
        return "unknown file error";
    }
    // The first two are a denied access to the system's way of thinking, the scratch files' full
    // disks a full disk, and a temporary folder without a file an I/O error.
    std::error_condition default_error_condition(int value) const noexcept override {
        switch (static_cast<FileError>(value)) {
            case FileError::ScratchSpaceFull:
            case FileError::IdentifierSpaceFull:
                return std::make_error_condition(std::errc::no_space_on_device);
            case FileError::NoScratchFile:
                return std::make_error_condition(std::errc::io_error);
            default:
                return std::make_error_condition(std::errc::permission_denied);
        }
    }
};

}  // namespace

const std::error_category& FileErrorCategory() {
    static const FileErrorCategoryImpl category;
    return category;
}

}  // namespace vok
