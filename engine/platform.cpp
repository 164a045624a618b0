// The engine's only contact with the operating system: program folder, names, attributes, files.
#ifdef _WIN32
#define _CRT_SECURE_NO_WARNINGS  // _wfopen is what we want; its _s variant locks others out
#endif
#include "platform.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <system_error>
#include <utility>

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

// Windows-1252 bytes 0x80-0x9F and the code points they stand for. The five bytes the code page
// leaves unassigned stand for the C1 controls of the same value, as Windows maps them.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char ToWindows1252(char32_t code) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<char>(code);
    for (std::size_t index = 0; index < kHighControls.size(); ++index) {
        if (kHighControls[index] == code) return static_cast<char>(0x80 + index);
    }
    return '?';
}

// Decodes one UTF-8 sequence at the front of text; gives the code point and the bytes it took,
// or 0 bytes when the sequence is invalid (overlong, a surrogate, out of range, cut short).
std::pair<char32_t, std::size_t> DecodeUtf8(std::u8string_view text) {
    const auto lead = static_cast<std::uint8_t>(text[0]);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t code = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1Fu;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0Fu;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07u;
        smallest = 0x10000;
    } else {
        return {0, 0};
    }
    if (text.size() < length) return {0, 0};
    for (std::size_t index = 1; index < length; ++index) {
        const auto next = static_cast<std::uint8_t>(text[index]);
        if ((next & 0xC0) != 0x80) return {0, 0};
        code = (code << 6) | (next & 0x3Fu);
    }
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {0, 0};
    return {code, length};
}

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

std::string NameInWindows1252(const fs::path& name) {
    const std::u8string utf8 = name.u8string();
    std::u8string_view rest = utf8;
    std::string result;
    result.reserve(rest.size());
    while (!rest.empty()) {
        auto [code, length] = DecodeUtf8(rest);
        if (length == 0) {
            result += '?';
            rest.remove_prefix(1);
            continue;
        }
        result += ToWindows1252(code);
        rest.remove_prefix(length);
    }
    return result;
}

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

}  // namespace vok
