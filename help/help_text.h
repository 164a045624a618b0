// Building the help and about text: the usage text from "vokhelp.txt" or built in, then the about
// line.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "file_names.h"

namespace vok {

// Writes the local calendar date of a moment in the user's short date format, as Windows-1252
// bytes. Passed in so that the regional format stays outside the text building.
using DateToText = std::function<std::string(std::chrono::system_clock::time_point)>;

// What a build fixes for the about line.
struct ProductInfo {
    std::string name;  // shown in the about line; also the file whose date gives the year
    std::string programFileName;  // the program's own file name, looked up too where it differs
    int majorVersion = 0;
    int minorVersion = 0;
    std::string closingNotice;  // "%1" stands for the year
};

// The values of this build: "Vok.Exe", 3.0, the configured closing notice.
ProductInfo ThisProduct();

// HelpText for a working folder, in Windows-1252 bytes with CR LF line ends. Both files are
// looked up in workingFolder only, regardless of case; folders, hidden and system files do not
// count. Nothing is kept between calls.
// The help file is opened with openForReading (tests give one that fails on purpose).
std::string BuildHelpText(
    const std::filesystem::path& workingFolder, const ProductInfo& product,
    const DateToText& shortDate,
    const std::function<FileHandle(const std::filesystem::path&)>& openForReading = OpenForReading);

// The help text as a message box shows it: Unicode (UTF-8), each CR LF or lone CR one line
// break ("\n").
std::u8string HelpTextForDisplay(std::string_view helpText);

}  // namespace vok
