// UTF-8, UTF-16 and Windows-1252 through the system's own converters.
#include "text_conversion.h"

#include <windows.h>

#include <climits>

namespace vok::win32 {

namespace {

// The API counts in int; longer texts than that never reach a window.
int Length(std::size_t size) { return size > INT_MAX ? INT_MAX : static_cast<int>(size); }

std::string NarrowFromWide(std::wstring_view text, UINT codePage) {
    if (text.empty()) return {};
    const int inLength = Length(text.size());
    const int outLength =
        WideCharToMultiByte(codePage, 0, text.data(), inLength, nullptr, 0, nullptr, nullptr);
    if (outLength <= 0) return {};
    std::string out(static_cast<std::size_t>(outLength), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), inLength, out.data(), outLength, nullptr,
                        nullptr);
    return out;
}

}  // namespace

std::wstring WideFromUtf8(std::u8string_view text) {
    if (text.empty()) return {};
    const auto* bytes = reinterpret_cast<const char*>(text.data());
    const int inLength = Length(text.size());
    const int outLength = MultiByteToWideChar(CP_UTF8, 0, bytes, inLength, nullptr, 0);
    if (outLength <= 0) return {};
    std::wstring out(static_cast<std::size_t>(outLength), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes, inLength, out.data(), outLength);
    return out;
}

std::u8string Utf8FromWide(std::wstring_view text) {
    const std::string bytes = NarrowFromWide(text, CP_UTF8);
    return {bytes.begin(), bytes.end()};
}

std::string Windows1252FromWide(std::wstring_view text) { return NarrowFromWide(text, 1252); }

}  // namespace vok::win32
