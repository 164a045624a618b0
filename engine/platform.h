// Everything the engine needs from the operating system: names, files, errors. What its callers
// need of it too is in file_names.h.
#pragma once

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "file_names.h"

namespace vok {

// True when both names lead to the same existing file, however they are spelt: links, and on
// Windows case, either separator, ".", short 8.3 names and long-name prefixes.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// The name in Windows-1252 for writing into a file; characters the code page lacks become "?".
std::string NameInWindows1252(const std::filesystem::path& name);

FileHandle OpenForWriting(const std::filesystem::path& name);  // created, or emptied when it exists
// Creates a file that did not exist, for writing; none when the name exists already (EEXIST),
// so that two runs never write into one file.
FileHandle CreateForWriting(const std::filesystem::path& name);
// Closes the file; false when it was not open or when flushing or closing it failed.
bool CloseFile(FileHandle file);

// A new file in the system's temporary folder, for reading and writing, that the system removes
// once it is closed (or the program ends); none when it cannot be made.
FileHandle CreateScratchFile();

// True for a name that exists and is no ordinary file or folder: a device or a pipe, which is
// written as it is, never replaced.
bool IsSpecialFile(const std::filesystem::path& name);

// Whether the file of that name may be replaced by a new one: the error opening it for writing
// would give (no right to it, a read-only file, in use, a folder); none when it does not exist.
std::error_code CheckReplaceable(const std::filesystem::path& name);

// Puts the whole file temporary in the place of name in one step: whoever opens name finds the
// earlier file or the new one, never a part of either. An earlier file's access rights are kept.
std::error_code MoveIntoPlace(const std::filesystem::path& temporary,
                            const std::filesystem::path& name);

// Deletes a file; nothing when it is not there.
void RemoveFile(const std::filesystem::path& name);

// The error the last failed call of this thread left, as the system told it; cleared before the
// call, so that an earlier call's error is not taken for it.
std::error_code LastSystemError();
void ClearSystemError();

// Reads up to capacity bytes; 0 at the end of the file or on a failure, which error then tells.
std::size_t ReadBytes(std::FILE* file, char* buffer, std::size_t capacity, std::error_code& error);
// Writes all the bytes; the reason when they were not all written.
std::error_code WriteBytes(std::FILE* file, std::string_view bytes);
// Back to the file's start; false where the file cannot go back (a pipe).
bool RewindFile(std::FILE* file);

using FileCreator =
    std::function<FileHandle(const std::filesystem::path& name, std::error_code& error)>;

// A file an output is written into until it is whole: made beside its final name, marked as in
// use by a lock held for as long as this object lives, so that a later run can tell a leftover of
// a killed run (no lock held) from the file of a run still going.
class TemporaryFile {
public:
    TemporaryFile();
    TemporaryFile(TemporaryFile&&) noexcept;
    TemporaryFile& operator=(TemporaryFile&&) noexcept;
    ~TemporaryFile();  // closes and removes the file unless it was put in place
    std::FILE* File() const;
    const std::filesystem::path& Name() const;
    std::error_code FlushToDisk();
    std::error_code PutInPlace(const std::filesystem::path& finalName);
    std::error_code Discard();

private:
    friend std::error_code CreateTemporaryBeside(const std::filesystem::path&, const FileCreator&,
                                                 TemporaryFile&);
    struct State;
    std::unique_ptr<State> state_;
};

FileHandle CreateNewForWriting(const std::filesystem::path& name, std::error_code& error);
FileHandle OpenForReading(const std::filesystem::path& name, std::error_code& error);
std::error_code CreateTemporaryBeside(const std::filesystem::path& finalName,
                                      const FileCreator& create, TemporaryFile& made);
std::error_code CreateTemporaryBeside(const std::filesystem::path& finalName, TemporaryFile& made);

class OutputNameLock {
public:
    OutputNameLock();
    OutputNameLock(OutputNameLock&&) noexcept;
    OutputNameLock& operator=(OutputNameLock&&) noexcept;
    ~OutputNameLock();
    void Release();

private:
    struct State;
    std::unique_ptr<State> state_;
};
std::error_code LockOutputName(const std::filesystem::path& finalName,
                               const std::atomic<bool>* stop, OutputNameLock& lock);
std::filesystem::path OutputTarget(const std::filesystem::path& name,
                                   std::filesystem::path& pointsTo, std::error_code& error);
FileHandle OpenSpecialForWriting(const std::filesystem::path& name, const std::atomic<bool>* stop,
                                 std::error_code& error);
void IgnoreFileSizeSignal();

}  // namespace vok
