// Everything the engine needs from the operating system: names, files, errors. What its callers
// need of it too is in file_names.h.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

// A new file in folder (the system's temporary folder when folder is empty), for reading and
// writing, that the system removes once it is closed or the program ends, and that no other name
// in the folder is ever given to; none when it cannot be made there.
FileHandle CreateScratchFile(const std::filesystem::path& folder);
inline FileHandle CreateScratchFile() { return CreateScratchFile(std::filesystem::path()); }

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

// Reads up to capacity bytes; 0 at the end of the file or on a failure, which error then tells.
std::size_t ReadBytes(std::FILE* file, char* buffer, std::size_t capacity, std::error_code& error);
// Writes all the bytes; the reason when they were not all written.
std::error_code WriteBytes(std::FILE* file, std::string_view bytes);
// Writes the bytes over those at offset of a file opened for writing, without moving anything
// after them (pwrite; WriteFile at an OVERLAPPED offset); the reason when they were not all
// written. What the C library buffers for the file is written first.
std::error_code WriteBytesAt(std::FILE* file, std::uint64_t offset, std::string_view bytes);
// Reads size bytes from offset of a file opened for reading, without moving its position, from
// any number of threads at once (pread; ReadFile at an OVERLAPPED offset); the reason when they
// were not all read (io_error at the file's end). What the C library buffers is written first
// only by a call on one thread: flush the file before reading it so.
std::error_code ReadBytesAt(std::FILE* file, std::uint64_t offset, void* buffer, std::size_t size);
// Puts the bytes of a file being written on the disk as the writing goes on, rather than all at
// the flush at its end: starts writing out [from, to), and waits until [settledFrom, settledTo)
// is there, which was started a while before. A hint: where the system has no such call, or the
// file is no ordinary one, nothing happens, and the flush at the end tells any failure.
void WriteOutAlong(std::FILE* file, std::uint64_t from, std::uint64_t to, std::uint64_t settledFrom,
                   std::uint64_t settledTo);
// Back to the file's start; false where the file cannot go back (a pipe).
bool RewindFile(std::FILE* file);

// What a file was at one moment: its size and, where the system gives it, the time it was last
// written. Two stamps of one open file that differ mean it changed in between.
struct FileStamp {
    std::uint64_t size = 0;
    bool hasTime = false;
    std::uint64_t time = 0;  // in the system's own units: only compared with another stamp

    bool operator==(const FileStamp&) const = default;
};
// The stamp of an open file, asked of the file itself, not of its name (which may lead to
// another file by then); none for a file the system gives none of (a pipe, a device).
std::optional<FileStamp> StampOfOpenFile(std::FILE* file);

// Why a platform call failed is given back by the calls below themselves, never through errno
// read afterwards.

// How a run makes a new file for writing (tests inject failures through this). It must create a
// new file (O_EXCL / CREATE_NEW) and fail with file_exists when the name is taken.
using FileCreator =
    std::function<FileHandle(const std::filesystem::path& name, std::error_code& error)>;
// The system's way: on Windows with the share mode and the access that TemporaryFile needs
// (others may only read it, and it can be renamed and deleted through its handle).
FileHandle CreateNewForWriting(const std::filesystem::path& name, std::error_code& error);
// OpenForReading with the reason. (Not an overload of it: FileOpener's default takes the address
// of OpenForReading, which a second function of that name would make ambiguous.)
FileHandle OpenForReadingWithReason(const std::filesystem::path& name, std::error_code& error);

// A file an output is written into until it is whole: made beside its final name, marked as in
// use by a lock held for as long as this object lives, so that a later run can tell a leftover of
// a killed run (no lock held) from the file of a run still going.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(TemporaryFile&& other) noexcept;
    TemporaryFile& operator=(TemporaryFile&& other) noexcept;
    ~TemporaryFile();  // closes and removes the file unless it was put in place

    std::FILE* File() const { return file_.get(); }  // unbuffered, for writing (nullptr when none)
    // Empty when there is none, and once the file is in place.
    const std::filesystem::path& Name() const { return name_; }

    // Writes what the C library holds and makes the bytes reach the disk (fflush + fsync on
    // POSIX, FlushFileBuffers on Windows); the reason when they did not.
    std::error_code FlushToDisk();
    // Puts the file in the place of finalName in one step, keeping an earlier file's access
    // rights, then flushes the folder's entry and closes. On failure before the rename the file is
    // still there (and removed by the destructor) and the earlier file untouched; an error after
    // it (the folder's entry or the close failed) leaves the file in place, Name() empty.
    std::error_code PutInPlace(const std::filesystem::path& finalName);
    // Closes and removes it now; the error when it could not be removed (Name() still names it
    // then), none when it is gone.
    std::error_code Discard();

private:
    friend std::error_code CreateTemporaryBeside(const std::filesystem::path& finalName,
                                                 const FileCreator& create, TemporaryFile& made);
    FileHandle file_;
    std::filesystem::path name_;
};

// Makes the temporary file for an output of name finalName (an ordinary file's name, whose folder
// exists). First removes the leftovers of earlier runs onto the same final name that no running
// process holds ("<final>.vok-ej-klar[-N].tmp", and any short "~vok<8 hex digits>.tmp" in the
// folder); then creates "<final>.vok-ej-klar.tmp", or on a name taken "<final>.vok-ej-klar-2.tmp"
// and so on, 100 attempts, through create; where that name is too long for the system it is
// "~vok" and 8 random hex digits ".tmp" in the same folder. The lock is taken at once. The name is
// kept in made before anything else can fail, so that the file is removed however this ends.
// The reason when no file could be made.
std::error_code CreateTemporaryBeside(const std::filesystem::path& finalName,
                                      const FileCreator& create, TemporaryFile& made);
std::error_code CreateTemporaryBeside(const std::filesystem::path& finalName, TemporaryFile& made);

// Serialises the runs that put files in place under one output name, so that two runs at once
// never leave the export of one beside the notes of the other: a lock file beside the output,
// "<final>.vok-las.tmp" (where too long, "~vok" and 8 hex digits of the name's hash ".tmp"), held
// from the first rename of a run to its last and removed on release.
class OutputNameLock {
public:
    OutputNameLock() = default;
    OutputNameLock(OutputNameLock&& other) noexcept;
    OutputNameLock& operator=(OutputNameLock&& other) noexcept;
    ~OutputNameLock() { Release(); }
    bool Held() const;
    void Release();

private:
    friend std::error_code LockOutputName(const std::filesystem::path& finalName,
                                          const std::atomic<bool>* stop, OutputNameLock& lock);
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int descriptor_ = -1;
    std::filesystem::path name_;
#endif
};

// Waits for the lock of finalName (the name as OutputTarget gives it): timed_out after 30 s,
// operation_canceled at once when *stop becomes true (stop may be null). A leftover lock file of
// a killed run is taken over.
std::error_code LockOutputName(const std::filesystem::path& finalName,
                               const std::atomic<bool>* stop, OutputNameLock& lock);

// Where an output name really writes: through symbolic links (followed one hop at a time,
// relative to each link's folder, at most 40 hops, else too_many_symbolic_link_levels) to the file
// they lead to. A link whose target does not exist gives that target when the target's folder
// exists (the target is then written, the link kept), else the error no_such_file_or_directory
// with pointsTo set to the target, so that the message can say where it points. A name that is
// no link gives itself.
std::filesystem::path OutputTarget(const std::filesystem::path& name,
                                   std::filesystem::path& pointsTo, std::error_code& error);

// A device or pipe (IsSpecialFile) opened for writing as it is, never created nor emptied, and
// without blocking forever: a FIFO with no reader yet is tried again every 20 ms until one comes,
// or until *stop becomes true (operation_canceled; stop may be null). An interrupted call is
// tried again, or told as operation_canceled once the stop is set.
FileHandle OpenSpecialForWriting(const std::filesystem::path& name, const std::atomic<bool>* stop,
                                 std::error_code& error);

// Makes a write past the process's file size limit fail with EFBIG (file_too_large) instead of
// ending the program with SIGXFSZ. Nothing on Windows, which has no such signal; safe to call
// many times.
void IgnoreFileSizeSignal();

// The error the last failed call of this thread left, as the system told it; cleared before the
// call, so that an earlier call's error is not taken for it.
std::error_code LastSystemError();
void ClearSystemError();

}  // namespace vok
