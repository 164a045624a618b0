// Names and files as the window, the help and the converter see them: the folder bare names come
// from, the existence test, names with wildcards, and a file opened for reading.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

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

// Whether a file name (one part, no folder) matches a pattern: "*" stands for any run of
// characters, "?" for any one character, anything else for itself. Letters are compared as the
// system compares file names: on Windows without regard to case (by the system's own table of
// capitals), and a pattern ending in ".*" also matches the name without it, so that "*.*" matches
// every name, as in Explorer and on the command prompt; elsewhere exactly, as the shell matches,
// since "Rapport.txt" and "rapport.txt" are two files there.
bool MatchesNamePattern(const std::filesystem::path& name, const std::filesystem::path& pattern);

// The files a name with wildcards in its last part stands for: the ordinary files (as
// IsOrdinaryFile counts them) of its folder whose names match that part, each spelt as the folder
// part followed by the name, in name order (on Windows without regard to case first). Wildcards
// in a folder part are not expanded. None when nothing matches, or when the folder cannot be
// listed to its end, so that a run never reads only part of what was asked for.
std::vector<std::filesystem::path> FilesMatching(const std::filesystem::path& pattern);

struct FileCloser {
    void operator()(std::FILE* file) const;
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens a file for reading; none when it cannot be opened (errno tells why).
FileHandle OpenForReading(const std::filesystem::path& name);

}  // namespace vok
