// What the drive, folder and file lists show and where their entries lead, without any toolkit.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vok {

// One drive of the drive list: what it shows, and the designation the folder list takes.
struct DriveEntry {
    std::u8string label;        // "c: [SYSTEM]", "/home"
    std::u8string designation;  // "C:" on Windows, the volume's mount folder elsewhere
};

// One row of the folder list: the folder shown, the way up, or a folder inside it.
enum class FolderRowKind { Here, Up, Subfolder };
struct FolderRow {
    FolderRowKind kind = FolderRowKind::Here;
    std::u8string text;    // what the row shows
    std::u8string target;  // the folder it opens; empty for the folder shown

    friend bool operator==(const FolderRow&, const FolderRow&) = default;
};

// What the browse lists read of the file system. Names and folders are UTF-8, folders in the
// platform's own spelling ("C:\DATA", "/home/anna"). BrowseFileSystemOfThisMachine() is the
// real one; tests bring their own.
class BrowseFileSystem {
public:
    virtual ~BrowseFileSystem() = default;
    virtual std::vector<DriveEntry> Drives() = 0;
    // The process's current folder.
    virtual std::u8string CurrentFolder() = 0;
    // The designation of the drive that holds a folder.
    virtual std::u8string DriveOf(std::u8string_view folder) = 0;
    // The folder a path names, absolute and cleaned; a drive designation gives that drive's
    // current folder. Nothing when it is not a folder that can be read.
    virtual std::optional<std::u8string> ReadableFolder(std::u8string_view path) = 0;
    // The folder above, or nothing at the root of a drive.
    virtual std::optional<std::u8string> ParentFolder(std::u8string_view folder) = 0;
    // The names of the folders in a folder that are not hidden, in any order.
    virtual std::vector<std::u8string> Subfolders(std::u8string_view folder) = 0;
    // The names of the files in a folder that a conversion accepts as its input: ordinary
    // files, not hidden, not system files. In any order.
    virtual std::vector<std::u8string> OrdinaryFiles(std::u8string_view folder) = 0;
    // The full name of an entry of a folder.
    virtual std::u8string Join(std::u8string_view folder, std::u8string_view name) = 0;
    // Whether a full name is a file a conversion accepts as its input, as OrdinaryFiles lists
    // them; a name dropped on the window must be one. The machine's own test unless replaced.
    virtual bool IsOrdinaryFile(std::u8string_view name);
    // The full names of the files a name with wildcards in its last part stands for, as
    // IsOrdinaryFile counts files, in any order; none when nothing matches or the folder cannot
    // be listed. The machine's own listing unless replaced.
    virtual std::vector<std::u8string> FilesMatching(std::u8string_view pattern);
};

// The file system of the machine the program runs on.
BrowseFileSystem& BrowseFileSystemOfThisMachine();

// True when name matches one of the ";"-separated wildcard patterns ("*" any run of characters,
// "?" any one), letters compared without regard to case. "*.*" matches every name, with or
// without an extension, as on the DOS prompt.
bool MatchesFilePattern(std::u8string_view name, std::u8string_view patterns);

// Orders names as the lists show them: letters without regard to case, then exactly.
void SortNames(std::vector<std::u8string>& names);

// The rows of the folder list for a folder: the folder itself, ".." unless it is a root, then
// its folders by name.
std::vector<FolderRow> FolderRowsOf(BrowseFileSystem& files, std::u8string_view folder);

// The names of the file list: the ordinary files of the folder that match the pattern, by name.
std::vector<std::u8string> FileNamesOf(BrowseFileSystem& files, std::u8string_view folder,
                                       std::u8string_view pattern);

}  // namespace vok
