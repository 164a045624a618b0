// The engine's only contact with the operating system: program folder, names, attributes, files.
#ifdef _WIN32
#define _CRT_SECURE_NO_WARNINGS  // _wfopen is what we want; its _s variant locks others out
#endif
#include "platform.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <span>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "text.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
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
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return std::make_error_code(std::errc::permission_denied);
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
    HANDLE handle = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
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
    return FromWindowsError(error);
}

FileHandle CreateScratchFile() {
    std::error_code error;
    const fs::path folder = fs::temp_directory_path(error);
    if (error) return FileHandle();
    const DWORD process = GetCurrentProcessId();
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const fs::path name = folder / (L"vok-" + std::to_wstring(process) + L"-" +
                                        std::to_wstring(GetTickCount64()) + L"-" +
                                        std::to_wstring(attempt) + L".tmp");
        HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW,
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
    return {errno, std::generic_category()};
}

FileHandle CreateScratchFile() {
    std::error_code error;
    const fs::path folder = fs::temp_directory_path(error);
    if (error) return FileHandle();
    std::string name = (folder / "vok-XXXXXX").string();
    const int descriptor = ::mkstemp(name.data());
    if (descriptor == -1) return FileHandle();
    ::unlink(name.c_str());  // gone from the folder now, and from the disk once closed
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

}  // namespace vok
