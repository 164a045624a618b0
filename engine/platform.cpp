// The engine's only contact with the operating system: program folder, names, attributes, files.
#ifdef _WIN32
#define _CRT_SECURE_NO_WARNINGS  // _wfopen is what we want; its _s variant locks others out
#endif
#include "platform.h"
#include "running_mark.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "failure_reason.h"
#include "file_errors.h"
#include "text.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace vok {

namespace {

fs::path CurrentFolder() {
    std::error_code error;
    fs::path folder = fs::current_path(error);
    return error ? fs::path(".") : folder;
}

#ifdef _WIN32
fs::path ProgramFile() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return fs::path(buffer);
        }
        buffer.resize(buffer.size() * 2);  // the name was cut: try a larger buffer
    }
}
#else
fs::path ProgramFile() {
    std::error_code error;
    fs::path file = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : file;
}
#endif

#ifdef _WIN32
// An open handle that only asks for a file's identity and attributes: it needs no right to read,
// shares everything, so that a file another program holds open is still seen, and opens folders.
class FileInfoHandle {
public:
    explicit FileInfoHandle(const fs::path& name)
        : handle_(CreateFileW(name.c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)) {}
    ~FileInfoHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    FileInfoHandle(const FileInfoHandle&) = delete;
    FileInfoHandle& operator=(const FileInfoHandle&) = delete;

    // The handle's file on a disk; false for devices ("NUL", "CON"), pipes and names not found.
    bool Info(BY_HANDLE_FILE_INFORMATION& info) const {
        return handle_ != INVALID_HANDLE_VALUE && GetFileType(handle_) == FILE_TYPE_DISK &&
               GetFileInformationByHandle(handle_, &info) != 0;
    }

private:
    HANDLE handle_;
};

// Whether a name has a drive designation, "C:" before anything else.
bool HasDrive(const fs::path::string_type& name) {
    if (name.size() < 2 || name[1] != L':') return false;
    const wchar_t drive = name[0];
    return (drive >= L'A' && drive <= L'Z') || (drive >= L'a' && drive <= L'z');
}

bool HasFolder(const fs::path::string_type& name) {
    return name.find_first_of(L"\\/") != fs::path::string_type::npos || HasDrive(name);
}
#else
bool HasFolder(const fs::path::string_type& name) {
    return name.find('/') != fs::path::string_type::npos;
}
#endif

// The engine reads and writes in large blocks of its own: a second buffer in the C library would
// only copy every byte once more, so the blocks go straight to the system.
FileHandle Unbuffered(std::FILE* file) {
    if (file != nullptr) std::setvbuf(file, nullptr, _IONBF, 0);
    return FileHandle(file);
}

}  // namespace

fs::path ProgramFolder() {
    fs::path file = ProgramFile();
    if (file.empty() || !file.has_parent_path()) return CurrentFolder();
    return file.parent_path();
}

fs::path ResolveReportName(const fs::path& typed, const fs::path& programFolder) {
    const fs::path::string_type& name = typed.native();
    if (HasFolder(name)) return typed;
    if (programFolder.empty()) return typed;  // no folder known: the name stays relative
    fs::path::string_type resolved = programFolder.native();
    // A folder that already ends in a separator (a drive or the root) does not get a second one.
    if (!HasFolder(fs::path::string_type(1, resolved.back()))) {
        resolved += static_cast<fs::path::value_type>(kFolderSeparator);
    }
    resolved += name;
    return fs::path(resolved);
}

// A name whose listing fails counts as missing, so that no output is emptied for nothing.
#ifdef _WIN32
// Asked by handle, as the same-file test is, so that both take every name the same way; devices
// ("NUL", "CON") are no files.
bool IsOrdinaryFile(const fs::path& name) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!FileInfoHandle(name).Info(info)) return false;
    constexpr DWORD kNotListed =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    return (info.dwFileAttributes & kNotListed) == 0;
}

// One file has one volume serial number and file index, whatever name reached it.
// std::filesystem::equivalent of mingw's library takes "\\?\C:\x" and "C:\x" for two files.
bool SameFile(const fs::path& a, const fs::path& b) {
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    if (!FileInfoHandle(a).Info(first) || !FileInfoHandle(b).Info(second)) return false;
    return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}
#else
bool IsOrdinaryFile(const fs::path& name) {
    std::error_code error;
    if (!fs::is_regular_file(fs::status(name, error)) || error) return false;
    const fs::path::string_type file = name.filename().native();
    return file.empty() || file.front() != '.';
}

bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code error;
    const bool same = fs::equivalent(a, b, error);
    return !error && same;
}
#endif

namespace {

using NameView = std::basic_string_view<fs::path::value_type>;

// A name cut into its characters: a UTF-16 pair on Windows and a UTF-8 sequence elsewhere is one
// character; a lone half of a pair, or a byte that starts no sequence, stands for itself.
std::vector<NameView> CharactersOf(NameView text) {
    std::vector<NameView> characters;
    characters.reserve(text.size());
    while (!text.empty()) {
        std::size_t length = 1;
#ifdef _WIN32
        if (text.size() >= 2 && text[0] >= 0xD800 && text[0] <= 0xDBFF && text[1] >= 0xDC00 &&
            text[1] <= 0xDFFF) {
            length = 2;
        }
#else
        const std::u8string_view bytes(reinterpret_cast<const char8_t*>(text.data()), text.size());
        const std::size_t sequence = DecodeUtf8(bytes).second;
        if (sequence > 0) length = sequence;
#endif
        characters.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return characters;
}

bool IsThe(NameView character, char wildcard) {
    return character.size() == 1 && character[0] == static_cast<fs::path::value_type>(wildcard);
}

bool SameCharacter(NameView a, NameView b) {
#ifdef _WIN32
    // Windows' own comparison of file names without regard to case, by the system's table of
    // capitals.
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
#else
    return a == b;
#endif
}

// "*" any run, "?" any one; on a mismatch the last "*" takes one more character.
bool MatchesCharacters(std::span<const NameView> name, std::span<const NameView> pattern) {
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t star = pattern.size();
    std::size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && IsThe(pattern[p], '*')) {
            star = p++;
            starName = n;
        } else if (p < pattern.size() &&
                   (IsThe(pattern[p], '?') || SameCharacter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (star < pattern.size()) {
            p = star + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && IsThe(pattern[p], '*')) ++p;
    return p == pattern.size();
}

// Windows' order of names: without regard to case, then exactly; elsewhere the exact order of
// the bytes, as "ls" lists them in the C locale.
bool ComesBefore(const fs::path& a, const fs::path& b) {
#ifdef _WIN32
    const int order = CompareStringOrdinal(a.c_str(), static_cast<int>(a.native().size()),
                                           b.c_str(), static_cast<int>(b.native().size()), TRUE);
    if (order != CSTR_EQUAL) return order == CSTR_LESS_THAN;
#endif
    return a.native() < b.native();
}

}  // namespace

bool MatchesNamePattern(const fs::path& name, const fs::path& pattern) {
    const std::vector<NameView> characters = CharactersOf(name.native());
    const std::vector<NameView> wanted = CharactersOf(pattern.native());
    if (MatchesCharacters(characters, wanted)) return true;
#ifdef _WIN32
    // "rapport.*" also finds "rapport", and "*.*" every name, as Windows' own listing does.
    const std::size_t size = wanted.size();
    if (size >= 2 && IsThe(wanted[size - 2], '.') && IsThe(wanted[size - 1], '*')) {
        return MatchesCharacters(characters, std::span(wanted).first(size - 2));
    }
#endif
    return false;
}

namespace {

std::vector<fs::path> ListFilesMatching(const fs::path& pattern) {
    const fs::path::string_type& spelt = pattern.native();
    const fs::path::string_type last = pattern.filename().native();
    if (last.empty()) return {};
    // The folder part exactly as typed ("C:", "C:\", "/data/" or nothing), so that each file is
    // spelt as the pattern was.
    const fs::path::string_type folder = spelt.substr(0, spelt.size() - last.size());
    std::vector<fs::path> files;
#ifdef _WIN32
    // The folder is listed whole and matched here: given the pattern, Windows would match the
    // short 8.3 names too, so that "*.tex" found "rapport.text".
    WIN32_FIND_DATAW found{};
    const fs::path::string_type everything = folder + L"*";
    HANDLE search = FindFirstFileExW(everything.c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) return {};
    constexpr DWORD kNotListed =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    do {
        const fs::path name(found.cFileName);
        if ((found.dwFileAttributes & kNotListed) == 0 && MatchesNamePattern(name, last)) {
            files.emplace_back(folder + found.cFileName);
        }
    } while (FindNextFileW(search, &found) != 0);
    const bool whole = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(search);
    if (!whole) return {};
#else
    std::error_code error;
    fs::directory_iterator entry(folder.empty() ? fs::path(".") : fs::path(folder), error);
    for (const fs::directory_iterator end; !error && entry != end; entry.increment(error)) {
        const fs::path name = entry->path().filename();
        if (MatchesNamePattern(name, last)) files.emplace_back(folder + name.native());
    }
    if (error) return {};
#endif
    // The existence test itself for each file found, so that the listing and the run agree on
    // links, devices and the like.
    std::erase_if(files, [](const fs::path& file) { return !IsOrdinaryFile(file); });
    std::ranges::sort(files, ComesBefore);
    return files;
}

}  // namespace

std::vector<fs::path> FilesMatching(const fs::path& pattern) {
    // Memory running out while listing counts as a folder that cannot be listed.
    try {
        return ListFilesMatching(pattern);
    } catch (const std::exception&) {
        return {};
    }
}

std::string NameInWindows1252(const fs::path& name) { return Windows1252FromUtf8(name.u8string()); }

void FileCloser::operator()(std::FILE* file) const {
    if (file != nullptr) std::fclose(file);
}

FileHandle OpenForReading(const fs::path& name) {
#ifdef _WIN32
    return Unbuffered(_wfopen(name.c_str(), L"rb"));
#else
    return Unbuffered(std::fopen(name.c_str(), "rb"));
#endif
}

FileHandle OpenForWriting(const fs::path& name) {
#ifdef _WIN32
    return Unbuffered(_wfopen(name.c_str(), L"wb"));
#else
    return Unbuffered(std::fopen(name.c_str(), "wb"));
#endif
}

std::size_t ReadBytes(std::FILE* file, char* buffer, std::size_t capacity, std::error_code& error) {
    errno = 0;
    const std::size_t count = std::fread(buffer, 1, capacity, file);
    if (count == 0 && std::ferror(file) != 0) {
        error = {errno != 0 ? errno : EIO, std::generic_category()};
    }
    return count;
}

std::error_code WriteBytes(std::FILE* file, std::string_view bytes) {
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size()) return {};
    return {errno != 0 ? errno : EIO, std::generic_category()};
}

std::error_code WriteBytesAt(std::FILE* file, std::uint64_t offset, std::string_view bytes) {
    errno = 0;
    if (std::fflush(file) != 0) return {errno != 0 ? errno : EIO, std::generic_category()};
#ifdef _WIN32
    const int descriptor = _fileno(file);
    const auto handle = descriptor < 0 ? INVALID_HANDLE_VALUE
                                       : reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    if (handle == INVALID_HANDLE_VALUE) return std::make_error_code(std::errc::bad_file_descriptor);
    while (!bytes.empty()) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
        DWORD written = 0;
        if (WriteFile(handle, bytes.data(), wanted, &written, &at) == 0) return LastSystemError();
        if (written == 0) return std::make_error_code(std::errc::io_error);
        bytes.remove_prefix(written);
        offset += written;
    }
#else
    const int descriptor = ::fileno(file);
    if (descriptor < 0) return std::make_error_code(std::errc::bad_file_descriptor);
    while (!bytes.empty()) {
        const ssize_t written =
            ::pwrite(descriptor, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return {errno, std::generic_category()};
        if (written == 0) return std::make_error_code(std::errc::io_error);
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += static_cast<std::uint64_t>(written);
    }
#endif
    return {};
}

std::error_code ReadBytesAt(std::FILE* file, std::uint64_t offset, void* buffer, std::size_t size) {
    auto* to = static_cast<char*>(buffer);
#ifdef _WIN32
    const int descriptor = _fileno(file);
    const auto handle = descriptor < 0 ? INVALID_HANDLE_VALUE
                                       : reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    if (handle == INVALID_HANDLE_VALUE) return std::make_error_code(std::errc::bad_file_descriptor);
    while (size > 0) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30));
        DWORD read = 0;
        if (ReadFile(handle, to, wanted, &read, &at) == 0) {
            if (GetLastError() == ERROR_HANDLE_EOF)
                return std::make_error_code(std::errc::io_error);
            return LastSystemError();
        }
        if (read == 0) return std::make_error_code(std::errc::io_error);
        to += read;
        size -= read;
        offset += read;
    }
#else
    const int descriptor = ::fileno(file);
    if (descriptor < 0) return std::make_error_code(std::errc::bad_file_descriptor);
    while (size > 0) {
        const ssize_t read = ::pread(descriptor, to, size, static_cast<off_t>(offset));
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) return {errno, std::generic_category()};
        if (read == 0) return std::make_error_code(std::errc::io_error);
        to += read;
        size -= static_cast<std::size_t>(read);
        offset += static_cast<std::uint64_t>(read);
    }
#endif
    return {};
}

void WriteOutAlong(std::FILE* file, std::uint64_t from, std::uint64_t to, std::uint64_t settledFrom,
                   std::uint64_t settledTo) {
#if defined(__linux__)
    const int descriptor = ::fileno(file);
    if (descriptor < 0) return;
    ::sync_file_range(descriptor, static_cast<off64_t>(from), static_cast<off64_t>(to - from),
                      SYNC_FILE_RANGE_WRITE);
    if (settledTo > settledFrom) {
        ::sync_file_range(
            descriptor, static_cast<off64_t>(settledFrom),
            static_cast<off64_t>(settledTo - settledFrom),
            SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
    }
#else
    (void)file;
    (void)from;
    (void)to;
    (void)settledFrom;
    (void)settledTo;
#endif
}

bool RewindFile(std::FILE* file) {
    std::clearerr(file);
    return std::fseek(file, 0, SEEK_SET) == 0;
}

#ifdef _WIN32
std::optional<FileStamp> StampOfOpenFile(std::FILE* file) {
    const int descriptor = _fileno(file);
    if (descriptor < 0) return std::nullopt;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK) {
        return std::nullopt;
    }
    FileStamp stamp;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(handle, &info) != 0) {
        stamp.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
        stamp.time = (std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                     info.ftLastWriteTime.dwLowDateTime;
        stamp.hasTime = true;
        return stamp;
    }
    // A file system that gives no such information still tells the size.
    LARGE_INTEGER size{};
    if (GetFileSizeEx(handle, &size) == 0 || size.QuadPart < 0) return std::nullopt;
    stamp.size = static_cast<std::uint64_t>(size.QuadPart);
    return stamp;
}
#else
std::optional<FileStamp> StampOfOpenFile(std::FILE* file) {
    const int descriptor = ::fileno(file);
    struct stat info {};
    if (descriptor < 0 || ::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    FileStamp stamp;
    stamp.size = static_cast<std::uint64_t>(info.st_size);
    // Seconds and nanoseconds in one number, wrapping where it must: only compared for equality.
    stamp.time = static_cast<std::uint64_t>(info.st_mtim.tv_sec) * 1'000'000'000U +
                 static_cast<std::uint64_t>(info.st_mtim.tv_nsec);
    stamp.hasTime = true;
    return stamp;
}
#endif

bool CloseFile(FileHandle file) {
    if (!file) return false;
    return std::fclose(file.release()) == 0;
}

void RemoveFile(const fs::path& name) {
    std::error_code ignored;
    fs::remove(name, ignored);
}

#ifdef _WIN32
namespace {

// What the system said, in the portable terms the messages are chosen by.
std::error_code FromWindowsError(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
            return std::make_error_code(std::errc::no_such_file_or_directory);
        case ERROR_ACCESS_DENIED:
            return std::make_error_code(std::errc::permission_denied);
        // Another program has the file open and shares it with nobody (Excel, say): not a
        // question of rights, and closing it there is the cure.
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return std::make_error_code(std::errc::device_or_resource_busy);
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return std::make_error_code(std::errc::file_exists);
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return std::make_error_code(std::errc::no_space_on_device);
        case ERROR_WRITE_PROTECT:
            return std::make_error_code(std::errc::read_only_file_system);
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
            return std::make_error_code(std::errc::invalid_argument);
        case ERROR_FILENAME_EXCED_RANGE:
            return std::make_error_code(std::errc::filename_too_long);
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return std::make_error_code(std::errc::not_enough_memory);
        default:
            return {static_cast<int>(error), std::system_category()};
    }
}

// The C library's file over a handle the system opened; closing it closes the handle.
std::FILE* FileOfHandle(HANDLE handle, int access, const char* mode) {
    const int descriptor =
        _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), access | _O_BINARY);
    if (descriptor == -1) {
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = _fdopen(descriptor, mode);
    if (file == nullptr) _close(descriptor);
    return file;
}

}  // namespace

void ClearSystemError() {
    errno = 0;
    SetLastError(ERROR_SUCCESS);
}

std::error_code LastSystemError() {
    // The C library's calls set errno; the system's own set the last error.
    const DWORD error = GetLastError();
    if (error != ERROR_SUCCESS) return FromWindowsError(error);
    return {errno, std::generic_category()};
}

FileHandle CreateForWriting(const fs::path& name) {
    SetLastError(ERROR_SUCCESS);
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return FileHandle();
    return Unbuffered(FileOfHandle(handle, _O_WRONLY, "wb"));
}

bool IsSpecialFile(const fs::path& name) {
    HANDLE handle =
        CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool special = GetFileType(handle) != FILE_TYPE_DISK;
    CloseHandle(handle);
    return special;
}

std::error_code CheckReplaceable(const fs::path& name) {
    SetLastError(ERROR_SUCCESS);
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        return {};
    }
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
    // A folder cannot be opened for writing either; it is told as such.
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::make_error_code(std::errc::is_a_directory);
    }
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return make_error_code(FileError::ReadOnlyFile);
    }
    return FromWindowsError(error);
}

FileHandle CreateScratchFile(const fs::path& in) {
    std::error_code error;
    const fs::path folder = in.empty() ? fs::temp_directory_path(error) : in;
    if (error) return FileHandle();
    const DWORD process = GetCurrentProcessId();
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const fs::path name = folder / (L"vok-" + std::to_wstring(process) + L"-" +
                                        std::to_wstring(GetTickCount64()) + L"-" +
                                        std::to_wstring(attempt) + L".tmp");
        HANDLE handle =
            CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            return FileHandle();
        }
        return FileHandle(FileOfHandle(handle, _O_RDWR, "w+b"));
    }
    return FileHandle();
}

std::error_code MoveIntoPlace(const fs::path& temporary, const fs::path& name) {
    // A file that another program has open for a moment (a virus scanner, the search indexer,
    // another run putting its own file there) cannot be replaced until it lets go: a second or
    // so is waited for before that is the answer.
    constexpr int kTries = 20;
    DWORD error = ERROR_SUCCESS;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (attempt > 0) Sleep(50);
        if (MoveFileExW(temporary.c_str(), name.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
            return {};
        }
        error = GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) break;
    }
    // Refused though the new file could be made beside it: the earlier file is read-only, or
    // another program holds it open without letting it be replaced.
    if (error == ERROR_ACCESS_DENIED) {
        const DWORD attributes = GetFileAttributesW(name.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
                return make_error_code(FileError::ReadOnlyFile);
            }
            return std::make_error_code(std::errc::device_or_resource_busy);
        }
    }
    return FromWindowsError(error);
}
#else
void ClearSystemError() { errno = 0; }

std::error_code LastSystemError() { return {errno, std::generic_category()}; }

FileHandle CreateForWriting(const fs::path& name) {
    const int descriptor =
        ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (descriptor == -1) return FileHandle();
    std::FILE* file = ::fdopen(descriptor, "wb");
    if (file == nullptr) {
        const int error = errno;
        ::close(descriptor);
        errno = error;
    }
    return Unbuffered(file);
}

bool IsSpecialFile(const fs::path& name) {
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0) return false;
    return !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

std::error_code CheckReplaceable(const fs::path& name) {
    const int descriptor = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor != -1) {
        ::close(descriptor);
        return {};
    }
    if (errno == ENOENT) return {};
    const int error = errno;
    // The file is there (its folder lets it be seen), and its own rights forbid writing it.
    struct stat info {};
    if (error == EACCES && ::stat(name.c_str(), &info) == 0) {
        return make_error_code(FileError::ReadOnlyFile);
    }
    return {error, std::generic_category()};
}

FileHandle CreateScratchFile(const fs::path& in) {
    std::error_code error;
    const fs::path folder = in.empty() ? fs::temp_directory_path(error) : in;
    if (error) return FileHandle();
    int descriptor = -1;
#ifdef O_TMPFILE
    // A file with no name at all, where the file system allows it: nothing ever shows in the
    // folder, however the program ends.
    descriptor = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
    if (descriptor == -1) {
        std::string name = (folder / "vok-XXXXXX").string();
        descriptor = ::mkostemp(name.data(), O_CLOEXEC);  // a name no file has
        if (descriptor == -1) return FileHandle();
        ::unlink(name.c_str());  // gone from the folder now, and from the disk once closed
    }
    std::FILE* file = ::fdopen(descriptor, "w+b");
    if (file == nullptr) ::close(descriptor);
    return FileHandle(file);
}

std::error_code MoveIntoPlace(const fs::path& temporary, const fs::path& name) {
    // The new file gets the earlier one's access rights, as writing into it would have kept.
    struct stat earlier {};
    if (::stat(name.c_str(), &earlier) == 0) ::chmod(temporary.c_str(), earlier.st_mode & 07777);
    if (::rename(temporary.c_str(), name.c_str()) != 0) return {errno, std::generic_category()};
    return {};
}
#endif

// Writing outputs safely: temporary files beside the output, the lock on an output name, links,
// devices and pipes.

namespace {

using NativeString = fs::path::string_type;
using NativeView = std::basic_string_view<fs::path::value_type>;

constexpr unsigned kTemporaryAttempts = 100;
// The longest part of a name the common file systems take (NAME_MAX), and Windows' too.
constexpr std::size_t kLongestNamePart = 255;
constexpr std::string_view kTemporaryMark = ".vok-ej-klar";  // Vok's, not finished
constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr std::string_view kLongestTemporarySuffix = ".vok-ej-klar-100.tmp";
constexpr std::string_view kLockSuffix = ".vok-las.tmp";
constexpr std::string_view kShortStart = "~vok";
constexpr std::size_t kShortDigits = 8;
constexpr auto kLockPatience = std::chrono::seconds(30);
constexpr auto kLockPoll = std::chrono::milliseconds(10);
constexpr auto kReaderPoll = std::chrono::milliseconds(20);
constexpr unsigned kMostLinks = 40;

NativeString Native(std::string_view ascii) { return NativeString(ascii.begin(), ascii.end()); }

bool Stopped(const std::atomic<bool>* stop) {
    return stop != nullptr && stop->load(std::memory_order_relaxed);
}

std::error_code Because(std::errc reason) { return std::make_error_code(reason); }

std::uint32_t ProcessNumber() {
#ifdef _WIN32
    return static_cast<std::uint32_t>(GetCurrentProcessId());
#else
    return static_cast<std::uint32_t>(::getpid());
#endif
}

// Different in every call and every process: the time, the process and a count, mixed
// (splitmix64). Creating with O_EXCL settles the rare clash; std::random_device could throw.
std::uint32_t RandomNumber() {
    static std::atomic<std::uint64_t> serial{0};
    std::uint64_t x =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        (static_cast<std::uint64_t>(ProcessNumber()) << 32) ^
        (serial.fetch_add(1, std::memory_order_relaxed) * 0x9E3779B97F4A7C15ULL);
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBULL;
    x ^= x >> 31;
    return static_cast<std::uint32_t>(x);
}

// FNV-1a over the characters, on Windows of the name in capitals, so that every spelling of one
// output name comes to the same lock.
std::uint32_t NameHash(NativeString name) {
#ifdef _WIN32
    if (!name.empty()) CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
#endif
    std::uint32_t hash = 2166136261U;
    for (const fs::path::value_type c : name) {
        hash ^=
            static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<fs::path::value_type>>(c));
        hash *= 16777619U;
    }
    return hash;
}

fs::path ShortNameBeside(const fs::path& finalName, std::uint32_t number) {
    NativeString name = Native(kShortStart);
    constexpr std::string_view kDigits = "0123456789abcdef";
    for (std::size_t shift = kShortDigits * 4; shift > 0; shift -= 4) {
        name += static_cast<fs::path::value_type>(kDigits[(number >> (shift - 4)) & 0xFU]);
    }
    name += Native(kTemporaryEnd);
    return finalName.parent_path() / fs::path(name);
}

// "lista.txt.vok-ej-klar.tmp", then "lista.txt.vok-ej-klar-2.tmp" and on.
fs::path LongTemporaryName(const fs::path& finalName, unsigned attempt) {
    NativeString name = finalName.native() + Native(kTemporaryMark);
    if (attempt > 0) name += Native("-" + std::to_string(attempt + 1));
    name += Native(kTemporaryEnd);
    return fs::path(name);
}

// Whether a name with suffix beside finalName is too long for the system already before it is
// tried: its last part past the limit, or on Windows the whole name past MAX_PATH (unless it has
// the long-name prefix).
bool TooLongWith(const fs::path& finalName, std::string_view suffix) {
    if (finalName.filename().native().size() + suffix.size() > kLongestNamePart) return true;
#ifdef _WIN32
    const NativeString& spelt = finalName.native();
    if (spelt.rfind(L"\\\\?\\", 0) == 0) return false;
    std::error_code error;
    const fs::path whole = fs::absolute(finalName, error);
    return !error && whole.native().size() + suffix.size() >= MAX_PATH;
#else
    return false;
#endif
}

bool StartsWithName(NativeView name, NativeView start) {
    if (name.size() < start.size()) return false;
#ifdef _WIN32
    const int length = static_cast<int>(start.size());
    return CompareStringOrdinal(name.data(), length, start.data(), length, TRUE) == CSTR_EQUAL;
#else
    return name.substr(0, start.size()) == start;
#endif
}

bool AllOf(NativeView text, bool (*wanted)(fs::path::value_type)) {
    return !text.empty() && std::all_of(text.begin(), text.end(), wanted);
}
bool IsDigit(fs::path::value_type c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(fs::path::value_type c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A temporary name that a run onto finalName makes: "<final>.vok-ej-klar[-N].tmp", or in its
// folder "~vok" and eight hex digits ".tmp". Nothing looser, so that no file of the user's
// ("~vokabular.tmp") is ever taken for one.
bool IsTemporaryNameOf(NativeView name, NativeView finalPart) {
    const NativeString shortStart = Native(kShortStart);
    const NativeString end = Native(kTemporaryEnd);
    if (name.size() == shortStart.size() + kShortDigits + end.size() &&
        name.substr(0, shortStart.size()) == shortStart &&
        name.substr(name.size() - end.size()) == end &&
        AllOf(name.substr(shortStart.size(), kShortDigits), IsHexDigit)) {
        return true;
    }
    if (!StartsWithName(name, finalPart)) return false;
    NativeView rest = name.substr(finalPart.size());
    const NativeString mark = Native(kTemporaryMark);
    if (rest.substr(0, mark.size()) != mark) return false;
    rest.remove_prefix(mark.size());
    if (rest.size() < end.size() || rest.substr(rest.size() - end.size()) != end) return false;
    rest.remove_suffix(end.size());
    return rest.empty() || (rest.front() == '-' && AllOf(rest.substr(1), IsDigit));
}

#ifdef _WIN32
HANDLE HandleOf(std::FILE* file) { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))); }

std::error_code ErrnoOr(std::errc otherwise) {
    return errno != 0 ? std::error_code(errno, std::generic_category()) : Because(otherwise);
}

// A live run holds its temporary open without FILE_SHARE_DELETE, so that deleting it fails; what
// can be deleted is a leftover.
std::error_code RemoveUnlessHeld(const fs::path& name) {
    if (DeleteFileW(name.c_str()) != 0) return {};
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
    return FromWindowsError(error);
}

// A file the C library opens, with the reason the system or the library left when it did not.
template <typename Open>
FileHandle OpenedWithReason(Open open, std::error_code& error) {
    ClearSystemError();
    FileHandle file = open();
    if (!file) {
        error = LastSystemError();
        if (!error) error = Because(std::errc::io_error);
    }
    return file;
}
#else
std::error_code Errno() { return {errno, std::generic_category()}; }

// The C library's unbuffered file over an open descriptor, which is closed when that fails.
FileHandle FileOfDescriptor(int descriptor, const char* mode, std::error_code& error) {
    std::FILE* file = ::fdopen(descriptor, mode);
    if (file == nullptr) {
        error = Errno();
        ::close(descriptor);
    }
    return Unbuffered(file);
}

template <typename Call>
int RetryInterrupted(Call call) {
    int result;
    while ((result = call()) == -1 && errno == EINTR) {
    }
    return result;
}

// True when the lock was got now, false when another holds it or the file system has no locks.
bool LockAtOnce(int descriptor) {
    return RetryInterrupted([descriptor] { return ::flock(descriptor, LOCK_EX | LOCK_NB); }) == 0;
}

// Whether name still leads to the file the descriptor has open.
bool NameLeadsTo(const fs::path& name, int descriptor) {
    struct stat held {};
    struct stat named {};
    return ::fstat(descriptor, &held) == 0 && ::lstat(name.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// A file no running process holds the lock of is a leftover: it is removed while this process
// holds its lock, and only when the name still leads to the file locked, so that a newer file
// made under the same name meanwhile is never removed. Nothing is done to a file held (or on a
// file system without locks), and none is an error then.
std::error_code RemoveUnlessHeld(const fs::path& name) {
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    int descriptor = RetryInterrupted([&name] { return ::open(name.c_str(), O_RDONLY | kFlags); });
    if (descriptor == -1 && errno == EACCES) {
        descriptor = RetryInterrupted([&name] { return ::open(name.c_str(), O_WRONLY | kFlags); });
    }
    if (descriptor == -1) return errno == ENOENT ? std::error_code() : Errno();
    std::error_code error;
    struct stat info {};
    if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && LockAtOnce(descriptor) &&
        NameLeadsTo(name, descriptor) && ::unlink(name.c_str()) != 0 && errno != ENOENT) {
        error = Errno();
    }
    ::close(descriptor);
    return error;
}

// The folder's entry of a file renamed into it reaches the disk. A folder that may be written
// but not read cannot be opened for that, and some file systems have nothing to flush for
// folders: the entry then goes to the disk in the system's own time, which is no failure.
std::error_code FlushFolderOf(const fs::path& name) {
    const fs::path folder = name.parent_path();
    const char* spelt = folder.empty() ? "." : folder.c_str();
    const int descriptor =
        RetryInterrupted([spelt] { return ::open(spelt, O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (descriptor == -1) return {};
    std::error_code error;
    if (RetryInterrupted([descriptor] { return ::fsync(descriptor); }) != 0 && errno != EINVAL &&
        errno != EROFS && errno != ENOTSUP && errno != EOPNOTSUPP) {
        error = Errno();
    }
    ::close(descriptor);
    return error;
}

// Takes the new file's lock and makes sure its name is still the file's: a run clearing away
// leftovers may have got the lock of the file between its making and this, and removed it. False
// when the name is not this file's any more; then the file is not this run's to remove either.
bool TakeLockOfNew(std::FILE* file, const fs::path& name) {
    const int descriptor = ::fileno(file);
    // The other run holds it only while it removes it: a moment.
    constexpr int kTries = 1000;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (LockAtOnce(descriptor)) return NameLeadsTo(name, descriptor);
        // A file system without locks: the file is written without.
        if (errno != EWOULDBLOCK) return NameLeadsTo(name, descriptor);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;  // held on: whoever holds it takes it for theirs
}
#endif

// Removes the temporary files that earlier runs onto finalName left and that no running process
// holds. A folder that cannot be listed keeps them: making the new file tells what is wrong.
void RemoveLeftovers(const fs::path& finalName) {
    const fs::path folder = finalName.parent_path();
    const NativeString finalPart = finalName.filename().native();
    std::vector<fs::path> leftovers;
    // Listed by the system's own calls: the C++ library's directory iterator ends the program
    // when memory runs out while it steps (its step is noexcept), where this throws, as
    // everything here may.
#ifdef _WIN32
    WIN32_FIND_DATAW found{};
    const NativeString everything = (folder.empty() ? fs::path(".") : folder).native() + L"\\*";
    HANDLE search = FindFirstFileExW(everything.c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) return;
    struct SearchCloser {
        HANDLE handle;
        ~SearchCloser() { FindClose(handle); }
    } closer{search};
    do {
        if (IsTemporaryNameOf(found.cFileName, finalPart)) {
            leftovers.push_back(folder / found.cFileName);
        }
    } while (FindNextFileW(search, &found) != 0);
#else
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(
        ::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
    if (!listing) return;
    while (const dirent* entry = ::readdir(listing.get())) {
        if (IsTemporaryNameOf(entry->d_name, finalPart))
            leftovers.push_back(folder / entry->d_name);
    }
#endif
    for (const fs::path& leftover : leftovers) RemoveUnlessHeld(leftover);
}

}  // namespace

FileHandle CreateNewForWriting(const fs::path& name, std::error_code& error) {
    error.clear();
#ifdef _WIN32
    // Others may read it, but neither write nor delete nor rename it while it is open; DELETE
    // lets it be put in place and removed through its own handle.
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = FromWindowsError(GetLastError());
        return FileHandle();
    }
    errno = 0;
    std::FILE* file = FileOfHandle(handle, _O_WRONLY, "wb");
    if (file == nullptr) {
        error = ErrnoOr(std::errc::too_many_files_open);
        DeleteFileW(name.c_str());  // made here: nobody else's
    }
    return Unbuffered(file);
#else
    const int descriptor = RetryInterrupted([&name] {
        return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    });
    if (descriptor == -1) {
        error = Errno();
        return FileHandle();
    }
    FileHandle file = FileOfDescriptor(descriptor, "wb", error);
    if (!file) ::unlink(name.c_str());  // made here: nobody else's
    return file;
#endif
}

FileHandle OpenForReadingWithReason(const fs::path& name, std::error_code& error) {
    error.clear();
#ifdef _WIN32
    return OpenedWithReason([&name] { return OpenForReading(name); }, error);
#else
    const int descriptor =
        RetryInterrupted([&name] { return ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY); });
    if (descriptor == -1) {
        error = Errno();
        return FileHandle();
    }
    return FileOfDescriptor(descriptor, "rb", error);
#endif
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : file_(std::move(other.file_)), name_(std::move(other.name_)) {
    other.name_.clear();
}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
    if (this != &other) {
        Discard();
        file_ = std::move(other.file_);
        name_ = std::move(other.name_);
        other.name_.clear();
    }
    return *this;
}

TemporaryFile::~TemporaryFile() {
    Discard();  // what could not be removed now, nothing later will
}

std::error_code TemporaryFile::FlushToDisk() {
    if (!file_) return Because(std::errc::bad_file_descriptor);
    if (std::fflush(file_.get()) != 0) {
#ifdef _WIN32
        return ErrnoOr(std::errc::io_error);
#else
        return Errno();
#endif
    }
#ifdef _WIN32
    if (FlushFileBuffers(HandleOf(file_.get())) == 0) return FromWindowsError(GetLastError());
#else
    if (RetryInterrupted([this] { return ::fsync(::fileno(file_.get())); }) != 0) return Errno();
#endif
    return {};
}

#ifdef _WIN32
std::error_code TemporaryFile::PutInPlace(const fs::path& finalName) {
    if (!file_ || name_.empty()) return Because(std::errc::bad_file_descriptor);
    errno = 0;
    if (std::fflush(file_.get()) != 0) return ErrnoOr(std::errc::io_error);
    // Renamed through the handle, which keeps the file held (and so no leftover) until it is in
    // place. The name is a whole one: the system takes no name relative to the current folder.
    DWORD failure = ERROR_INVALID_PARAMETER;
    try {
        std::error_code error;
        const fs::path whole = fs::absolute(finalName, error);
        if (error) return error;
        const std::size_t bytes = whole.native().size() * sizeof(wchar_t);
        const std::size_t size = offsetof(FILE_RENAME_INFO, FileName) + bytes + sizeof(wchar_t);
        std::vector<std::uint64_t> buffer((size + sizeof(std::uint64_t) - 1) /
                                          sizeof(std::uint64_t));
        auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
        info->ReplaceIfExists = TRUE;
        info->RootDirectory = nullptr;
        info->FileNameLength = static_cast<DWORD>(bytes);
        std::memcpy(info->FileName, whole.c_str(), bytes);
        // Another program holding the earlier file for a moment (a virus scanner, the indexer)
        // is waited for a second or so, as MoveIntoPlace waits.
        constexpr int kTries = 20;
        for (int attempt = 0; attempt < kTries; ++attempt) {
            if (attempt > 0) Sleep(50);
            if (SetFileInformationByHandle(
                    HandleOf(file_.get()), FileRenameInfo, info,
                    static_cast<DWORD>(buffer.size() * sizeof(std::uint64_t))) != 0) {
                failure = ERROR_SUCCESS;
                break;
            }
            failure = GetLastError();
            if (failure != ERROR_SHARING_VIOLATION) break;
        }
    } catch (...) {
        return ReasonOfThrow();
    }
    if (failure == ERROR_SUCCESS) {
        name_.clear();
        errno = 0;
        if (std::fclose(file_.release()) != 0) return ErrnoOr(std::errc::io_error);
        return {};
    }
    // Where renaming through the handle is refused (wine, some network drives and file systems
    // do not have it; a handle opened without DELETE cannot), the file is closed and moved by
    // name, as MoveIntoPlace does; its answer is then the reason told.
    errno = 0;
    if (std::fclose(file_.release()) != 0) return ErrnoOr(std::errc::io_error);
    const std::error_code error = MoveIntoPlace(name_, finalName);
    if (!error) name_.clear();
    return error;
}

std::error_code TemporaryFile::Discard() {
    if (file_) {
        // Deleted through its own handle, so that it is gone when the handle is.
        FILE_DISPOSITION_INFO info{};
        info.DeleteFile = TRUE;
        const bool marked = SetFileInformationByHandle(HandleOf(file_.get()), FileDispositionInfo,
                                                       &info, sizeof info) != 0;
        file_.reset();
        if (marked) name_.clear();
    }
    if (name_.empty()) return {};
    const std::error_code error = RemoveUnlessHeld(name_);
    if (!error) name_.clear();
    return error;
}
#else
std::error_code TemporaryFile::PutInPlace(const fs::path& finalName) {
    if (!file_ || name_.empty()) return Because(std::errc::bad_file_descriptor);
    if (std::fflush(file_.get()) != 0) return Errno();
    const int descriptor = ::fileno(file_.get());
    // The new file gets the earlier one's access rights, as writing into it would have kept. A
    // file system that has none to give (FAT) refuses, and the file keeps the usual ones.
    struct stat earlier {};
    if (::stat(finalName.c_str(), &earlier) == 0 && S_ISREG(earlier.st_mode)) {
        ::fchmod(descriptor, earlier.st_mode & 07777);
    }
    if (::rename(name_.c_str(), finalName.c_str()) != 0) return Errno();
    // In place: the name is no longer this object's to remove. Closed only now, so that the
    // file stays held until it is.
    name_.clear();
    std::error_code error;
    try {
        error = FlushFolderOf(finalName);
    } catch (...) {
        error = ReasonOfThrow();
    }
    if (std::fclose(file_.release()) != 0 && !error) error = Errno();
    return error;
}

std::error_code TemporaryFile::Discard() {
    std::error_code error;
    if (file_) {
        // Removed while still held, so that no other run can take it for a leftover first.
        if (!name_.empty() && ::unlink(name_.c_str()) != 0 && errno != ENOENT) error = Errno();
        file_.reset();
    } else if (!name_.empty()) {
        error = RemoveUnlessHeld(name_);
    }
    if (!error) name_.clear();
    return error;
}
#endif

std::error_code CreateTemporaryBeside(const fs::path& finalName, TemporaryFile& made) {
    return CreateTemporaryBeside(finalName, CreateNewForWriting, made);
}

std::error_code CreateTemporaryBeside(const fs::path& finalName, const FileCreator& create,
                                      TemporaryFile& made) {
    made = TemporaryFile();
    if (!create) return Because(std::errc::invalid_argument);
    try {
        RemoveLeftovers(finalName);
        bool tooLong = TooLongWith(finalName, kLongestTemporarySuffix);
        std::error_code error = Because(std::errc::file_exists);
        for (unsigned attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
            fs::path name = tooLong ? ShortNameBeside(finalName, RandomNumber())
                                    : LongTemporaryName(finalName, attempt);
            // Kept before the file is made, so that it is removed however this ends.
            made.name_ = std::move(name);
            error.clear();
            FileHandle file = create(made.name_, error);
            if (!file) {
                made.name_.clear();
                if (!error) error = Because(std::errc::io_error);  // the creator gave no reason
                if (error == std::errc::filename_too_long && !tooLong) {
                    tooLong = true;
                    continue;
                }
                if (error == std::errc::file_exists) continue;  // a name taken: the next one
                // A new name refused: the folder is the one that may not be written.
                if (error == std::errc::permission_denied) {
                    return make_error_code(FileError::FolderNotWritable);
                }
                return error;
            }
            made.file_ = std::move(file);
#ifndef _WIN32
            // On Windows the share mode the file was made with is its lock.
            if (!TakeLockOfNew(made.file_.get(), made.name_)) {
                made.file_.reset();
                made.name_.clear();
                error = Because(std::errc::file_exists);
                continue;
            }
#endif
            return {};
        }
        return error;
    } catch (...) {
        return ReasonOfThrow();
    }
}

namespace {

fs::path LockNameFor(const fs::path& finalName, bool tooLong) {
    if (tooLong) return ShortNameBeside(finalName, NameHash(finalName.filename().native()));
    return fs::path(finalName.native() + Native(kLockSuffix));
}

}  // namespace

OutputNameLock::OutputNameLock(OutputNameLock&& other) noexcept {
#ifdef _WIN32
    std::swap(handle_, other.handle_);
#else
    std::swap(descriptor_, other.descriptor_);
    name_.swap(other.name_);
#endif
}

OutputNameLock& OutputNameLock::operator=(OutputNameLock&& other) noexcept {
    if (this != &other) {
        Release();
#ifdef _WIN32
        std::swap(handle_, other.handle_);
#else
        std::swap(descriptor_, other.descriptor_);
        name_.swap(other.name_);
#endif
    }
    return *this;
}

#ifdef _WIN32
bool OutputNameLock::Held() const { return handle_ != nullptr; }

void OutputNameLock::Release() {
    if (handle_ == nullptr) return;
    CloseHandle(handle_);  // the file goes with the handle
    handle_ = nullptr;
}

std::error_code LockOutputName(const fs::path& finalName, const std::atomic<bool>* stop,
                               OutputNameLock& lock) {
    lock.Release();
    try {
        bool tooLong = TooLongWith(finalName, kLockSuffix);
        fs::path name = LockNameFor(finalName, tooLong);
        const auto deadline = std::chrono::steady_clock::now() + kLockPatience;
        // A file being deleted refuses access for a moment; refused for longer, the folder or the
        // file itself does not let it be made.
        constexpr int kMostRefusals = 100;
        int refusals = 0;
        for (;;) {
            // Nobody else can open it while it is open here, and it is gone once it is closed
            // (or the process ends): no leftover can hold up a later run.
            HANDLE handle = CreateFileW(
                name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
            if (handle != INVALID_HANDLE_VALUE) {
                lock.handle_ = handle;
                return {};
            }
            const DWORD error = GetLastError();
            if (error == ERROR_FILENAME_EXCED_RANGE && !tooLong) {
                tooLong = true;
                name = LockNameFor(finalName, tooLong);
                continue;
            }
            if (error == ERROR_SHARING_VIOLATION) {
                refusals = 0;
            } else if (error != ERROR_ACCESS_DENIED || ++refusals > kMostRefusals) {
                return FromWindowsError(error);
            }
            if (Stopped(stop)) return Because(std::errc::operation_canceled);
            if (std::chrono::steady_clock::now() >= deadline) return Because(std::errc::timed_out);
            std::this_thread::sleep_for(kLockPoll);
        }
    } catch (...) {
        return ReasonOfThrow();
    }
}
#else
bool OutputNameLock::Held() const { return descriptor_ != -1; }

void OutputNameLock::Release() {
    if (descriptor_ == -1) return;
    // Removed before it is unlocked: a run waiting then finds that the name no longer leads to
    // the file it locks, and makes a new one.
    ::unlink(name_.c_str());
    ::close(descriptor_);
    descriptor_ = -1;
    name_.clear();
}

std::error_code LockOutputName(const fs::path& finalName, const std::atomic<bool>* stop,
                               OutputNameLock& lock) {
    lock.Release();
    try {
        bool tooLong = TooLongWith(finalName, kLockSuffix);
        fs::path name = LockNameFor(finalName, tooLong);
        const auto deadline = std::chrono::steady_clock::now() + kLockPatience;
        for (;;) {
            const int descriptor = RetryInterrupted([&name] {
                return ::open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                              0666);
            });
            if (descriptor == -1) {
                if (errno == ENAMETOOLONG && !tooLong) {
                    tooLong = true;
                    name = LockNameFor(finalName, tooLong);
                    continue;
                }
                return Errno();
            }
            // Polled rather than waited for, so that a stop is seen.
            std::error_code failure;
            while (!LockAtOnce(descriptor)) {
                // A file system without locks cannot serialise runs: this one goes on unlocked.
                if (errno != EWOULDBLOCK) break;
                if (Stopped(stop)) {
                    failure = Because(std::errc::operation_canceled);
                } else if (std::chrono::steady_clock::now() >= deadline) {
                    failure = Because(std::errc::timed_out);
                }
                if (failure) break;
                std::this_thread::sleep_for(kLockPoll);
            }
            if (failure) {
                ::close(descriptor);
                return failure;
            }
            if (NameLeadsTo(name, descriptor)) {
                lock.descriptor_ = descriptor;
                lock.name_ = std::move(name);
                return {};
            }
            ::close(descriptor);  // the run that held it removed it: a new one is made
        }
    } catch (...) {
        return ReasonOfThrow();
    }
}
#endif

fs::path OutputTarget(const fs::path& name, fs::path& pointsTo, std::error_code& error) {
    error.clear();
    pointsTo.clear();
    try {
        fs::path current = name;
        for (unsigned hops = 0;; ++hops) {
            std::error_code ignored;  // a name that cannot be looked up is written as it is
            const fs::file_type type = fs::symlink_status(current, ignored).type();
            if (type == fs::file_type::not_found && hops > 0) {
                const fs::path folder = current.parent_path();
                if (folder.empty() || fs::is_directory(folder, ignored)) return current;
                error = Because(std::errc::no_such_file_or_directory);
                pointsTo = current;
                return {};
            }
            if (type != fs::file_type::symlink) return current;
            if (hops == kMostLinks) {
                error = Because(std::errc::too_many_symbolic_link_levels);
                return {};
            }
            const fs::path target = fs::read_symlink(current, error);
            if (error) return {};
            // Relative to the link's folder; "/" on the right starts afresh.
            current = current.parent_path() / target;
        }
    } catch (...) {
        error = ReasonOfThrow();
        return {};
    }
}

FileHandle OpenSpecialForWriting(const fs::path& name, const std::atomic<bool>* stop,
                                 std::error_code& error) {
    error.clear();
#ifdef _WIN32
    (void)stop;
    return OpenedWithReason([&name] { return OpenForWriting(name); }, error);
#else
    for (;;) {
        // Without O_NONBLOCK a pipe nobody reads would hold the open until somebody does.
        const int descriptor = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (descriptor != -1) {
            const int flags = ::fcntl(descriptor, F_GETFL);
            if (flags == -1 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == -1) {
                error = Errno();
                ::close(descriptor);
                return FileHandle();
            }
            return FileOfDescriptor(descriptor, "wb", error);
        }
        const int reason = errno;
        if (reason == ENXIO) {
            // A FIFO without a reader yet is waited for; any other name giving ENXIO (a socket, a
            // device without its driver) never opens, and that is the answer.
            struct stat info {};
            if (::stat(name.c_str(), &info) != 0 || !S_ISFIFO(info.st_mode)) {
                error = {reason, std::generic_category()};
                return FileHandle();
            }
        } else if (reason != EINTR) {
            error = {reason, std::generic_category()};
            return FileHandle();
        }
        if (Stopped(stop)) {
            error = Because(std::errc::operation_canceled);
            return FileHandle();
        }
        if (reason == ENXIO) std::this_thread::sleep_for(kReaderPoll);
    }
#endif
}

void IgnoreFileSizeSignal() {
#ifndef _WIN32
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
#endif
}

// The running mark (running_mark.h): two named mutexes on Windows, nothing elsewhere.
#ifdef _WIN32
namespace {

// The name installer/vok.nsi asks for: change them together.
constexpr char kVokMark[] = "Vok.Running";

std::wstring MarkName(std::string_view name, bool everySession) {
    std::wstring wide = everySession ? L"Global\\" : L"";
    for (const char c : name) wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return wide;
}

// Every user may wait on the mutex (SYNCHRONIZE), which is all that anyone asks of it: so an
// administrator's installer finds the mark of another user's Vok, and a second Vok of any user
// opens the mark that the first made.
HANDLE MakeMark(const wchar_t* name) {
    SECURITY_DESCRIPTOR descriptor;
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), nullptr, FALSE};
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    alignas(ACL) unsigned char aclBytes[128];
    ACL* acl = reinterpret_cast<ACL*>(aclBytes);
    if (AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone) &&
        InitializeAcl(acl, sizeof(aclBytes), ACL_REVISION) &&
        AddAccessAllowedAce(acl, ACL_REVISION, SYNCHRONIZE, everyone) &&
        InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
        SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE)) {
        attributes.lpSecurityDescriptor = &descriptor;
    }
    // A second Vok opens the same mutex: each holds a handle, and the mark lasts while any runs.
    HANDLE mark = CreateMutexExW(&attributes, name, 0, SYNCHRONIZE);
    if (!mark && attributes.lpSecurityDescriptor) {
        mark = CreateMutexExW(nullptr, name, 0, SYNCHRONIZE);  // with the default rights, then
    }
    if (everyone) FreeSid(everyone);
    return mark;
}

}  // namespace

RunningMark::RunningMark() : RunningMark(kVokMark) {}

RunningMark::RunningMark(std::string_view name)
    : own_(MakeMark(MarkName(name, false).c_str())),
      global_(MakeMark(MarkName(name, true).c_str())) {}

RunningMark::~RunningMark() {
    if (own_) CloseHandle(static_cast<HANDLE>(own_));
    if (global_) CloseHandle(static_cast<HANDLE>(global_));
}

bool MarkHeld(std::string_view name, bool everySession) {
    HANDLE mark = OpenMutexW(SYNCHRONIZE, FALSE, MarkName(name, everySession).c_str());
    if (mark) {
        CloseHandle(mark);
        return true;
    }
    return GetLastError() == ERROR_ACCESS_DENIED;  // there, but not ours to open
}
#else
RunningMark::RunningMark() = default;
RunningMark::RunningMark(std::string_view) {}
RunningMark::~RunningMark() = default;

bool MarkHeld(std::string_view, bool) { return false; }
#endif

}  // namespace vok
