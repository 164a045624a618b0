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

// What a build fixes for the about line.
struct ProductInfo {
    std::string name;  // shown in the about line; also the file whose date gives the year
    std::string programFileName;  // the program's own file name, looked up too where it differs
    int majorVersion = 0;
    int minorVersion = 0;
    std::string closingNotice;  // "%1" stands for the year
    // Where the program file is when the working folder holds none (a Start-menu shortcut that
    // starts Vok in Documents): its date still gives the about line. Empty: no such fallback.
    std::filesystem::path programFolder{};
};

// The values of this build: "Vok.Exe", the version of vok_version.h, the configured closing notice.
ProductInfo ThisProduct();

// The year of a moment's local calendar date in four digits ("1998"): the about line's year. Taken
// from the date itself, so that it is the year under every regional date format (the first four
// characters of "3/15/1998" are no year, nor are the two digits of "15.03.98").
std::string LocalYearOf(std::chrono::system_clock::time_point moment);

// HelpText for a working folder, in Windows-1252 bytes with CR LF line ends. Both files are
// looked up in workingFolder only, regardless of case; folders, hidden and system files do not
// count. The about line's year is LocalYearOf the product file's last change. Nothing is kept
// between calls.
// The help file is opened with openForReading (tests give one that fails on purpose).
std::string BuildHelpText(
    const std::filesystem::path& workingFolder, const ProductInfo& product,
    const std::function<FileHandle(const std::filesystem::path&)>& openForReading = OpenForReading);

// The help text as a message box shows it: Unicode (UTF-8), each CR LF or lone CR one line
// break ("\n").
std::u8string HelpTextForDisplay(std::string_view helpText);

}  // namespace vok
