// Names and files as the window, the help and the converter see them: the folder bare names come
// from, the existence test, and a file opened for reading.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>

namespace vok {

// The folder separator the system writes: "\" on Windows, "/" elsewhere. On Windows "/" separates
// folders too.
#ifdef _WIN32
inline constexpr char kFolderSeparator = '\\';
#else
inline constexpr char kFolderSeparator = '/';
#endif

// The folder that holds the running program file.
std::filesystem::path ProgramFolder();

// A name without a folder separator is taken from programFolder; any other name stays as typed.
// On Windows a drive designation ("C:lista.txt") also makes a name with a folder: the current
// folder of that drive.
std::filesystem::path ResolveReportName(const std::filesystem::path& typed,
                                        const std::filesystem::path& programFolder);

// The existence test: an ordinary file, not a folder, not hidden (on POSIX: a name starting
// with "."), not a system file, not a device. Wildcards are not expanded; a name that cannot be
// looked up counts as missing.
bool IsOrdinaryFile(const std::filesystem::path& name);

struct FileCloser {
    void operator()(std::FILE* file) const;
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens a file for reading; none when it cannot be opened (errno tells why).
FileHandle OpenForReading(const std::filesystem::path& name);

}  // namespace vok
