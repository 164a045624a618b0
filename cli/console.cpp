// The one system call of vok-convert's own: text to a Windows console as UTF-16.
#include "console.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <io.h>
#include <windows.h>

#include <string>
#endif

namespace vok::cli {

namespace {

void WriteBytes(std::FILE* stream, std::u8string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

#ifdef _WIN32
// The console behind stream, or null when the stream goes to a file or a pipe.
HANDLE ConsoleOf(std::FILE* stream) {
    const intptr_t handle = _get_osfhandle(_fileno(stream));
    if (handle == -1) return nullptr;
    DWORD mode = 0;
    return GetConsoleMode(reinterpret_cast<HANDLE>(handle), &mode) != 0
               ? reinterpret_cast<HANDLE>(handle)
               : nullptr;
}

// Redirected output stays UTF-8, not the ANSI code page: every character survives, and the
// texts are the same bytes as on Linux. Only a console, which shows UTF-16, gets converted.
bool WriteToConsole(HANDLE console, std::u8string_view text) {
    if (text.empty()) return true;
    const char* bytes = reinterpret_cast<const char*>(text.data());
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, bytes, size, nullptr, 0);
    if (length <= 0) return false;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes, size, wide.data(), length);
    DWORD written = 0;
    return WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written,
                         nullptr) != 0;
}
#endif

}  // namespace

void WriteText(std::FILE* stream, std::u8string_view text) {
#ifdef _WIN32
    if (HANDLE console = ConsoleOf(stream)) {
        std::fflush(stream);  // nothing written before may come after
        if (WriteToConsole(console, text)) return;
    }
#endif
    WriteBytes(stream, text);
}

}  // namespace vok::cli
