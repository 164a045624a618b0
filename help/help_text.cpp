// Building the help and about text from the help file or the built-in lines, with the about line.
#include "help_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>
#include <version>

#include "file_names.h"
#include "text_file_lines.h"
#include "vok_version.h"
#include "windows1252.h"

namespace vok {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHelpFileName = "vokhelp.txt";
constexpr std::string_view kLineEnd = "\r\n";

struct UsageLine {
    std::string_view text;
    bool emptyLineAfter;
};

// The usage text when no help file is found. Windows-1252; literals are split where a hex
// escape would swallow the next letter.
constexpr UsageLine kBuiltInUsage[] = {
    {"Vok \xE4r ett hj\xE4lpprogram som kan anv\xE4ndas f\xF6r att hantera utskrifter till fil "
     "fr\xE5n",
     false},
    {"D\xF6"
     "dskivan (SDB, ver 1 och ver 2) fr\xE5n Sveriges sl\xE4ktforskarf\xF6rbund. F\xF6r att "
     "g\xF6ra",
     false},
    {"utskrifter till fil skapas en virtuell skrivare och utskrifterna g\xF6rs till den. Se till "
     "att",
     false},
    {"ta med alla uppgifter och sortera efter personnummer. V\xE4lj SDB2 eller SDB1 efter skivan.",
     true},
    {"P\xE5 inraden anges den fil som ska bearbetas och p\xE5 utraden namnet p\xE5 den fil som ska",
     false},
    {"inneh\xE5lla resultatet. Via In- och Ut-knapparna kan filer bl\xE4"
     "ddras p\xE5 sedvanligt s\xE4tt;",
     false},
    {"en fil kan ocks\xE5 sl\xE4ppas p\xE5 f\xF6nstret. Med * eller ? i inradens namn (t.ex. "
     "*.txt) l\xE4ses",
     false},
    {"flera utskrifter till samma resultat, varje person en g\xE5ng. Ett namn utan mapp avser",
     false},
    {"mappen som Vok startades fr\xE5n.", true},
    {"Resultatet blir en tabell d\xE4r f\xE4lten avdelats med semikolon. Slutar utnamnet p\xE5 frl "
     "blir",
     false},
    {"det en importfil f\xF6r Fornlid med anteckningar i en ant-fil bredvid; slutar det p\xE5 .ged "
     "blir",
     false},
    {"det en GEDCOM-fil f\xF6r dagens sl\xE4ktforskningsprogram.", false},
};

// Only the ASCII letters fold: the names looked for are ASCII, and folding the bytes of other
// characters could join names that differ.
char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameNameIgnoringCase(std::u8string_view entryName, std::string_view name) {
    return std::ranges::equal(entryName, name, [](char8_t a, char b) {
        return FoldAscii(static_cast<char>(a)) == FoldAscii(b);
    });
}

// An ordinary file of that name in the folder. The exact spelling wins; otherwise the folder is
// scanned, because a file system that tells case apart would miss "VOKHELP.TXT". A folder that
// cannot be listed holds nothing.
std::optional<fs::path> FindOrdinaryFile(const fs::path& folder, std::string_view name) {
    const fs::path exact = folder / fs::path(name);
    if (IsOrdinaryFile(exact)) return exact;

    std::vector<fs::path> matches;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const fs::path& candidate = entry->path();
        if (SameNameIgnoringCase(candidate.filename().u8string(), name) &&
            IsOrdinaryFile(candidate)) {
            matches.push_back(candidate);
        }
    }
    if (matches.empty()) return std::nullopt;
    // Several spellings of one name: take the same one every time, whatever the listing order.
    return *std::ranges::min_element(matches);
}

std::string BuiltInUsageText() {
    std::string usage;
    for (const UsageLine& line : kBuiltInUsage) {
        usage += line.text;
        usage += kLineEnd;
        if (line.emptyLineAfter) usage += kLineEnd;
    }
    return usage;
}

// Lines run together with nothing between them; only an empty line of the file makes a line
// break. The end is tested after each read, so an empty file, or one that cannot be opened,
// still gives the one empty line of its first read.
std::string UsageTextFromFile(const fs::path& helpFile,
                              const std::function<FileHandle(const fs::path&)>& openForReading) {
    const FileHandle file = openForReading(helpFile);
    TextFileLines reader(file.get());
    std::string usage;
    do {
        const std::string_view line = reader.ReadLine();
        usage += line.empty() ? kLineEnd : line;
    } while (!reader.AtEnd());
    return usage;
}

std::chrono::system_clock::time_point SystemTime(fs::file_time_type time) {
#if defined(__cpp_lib_chrono) && __cpp_lib_chrono >= 201907L
    return std::chrono::floor<std::chrono::system_clock::duration>(
        std::chrono::clock_cast<std::chrono::system_clock>(time));
#else
    return std::chrono::floor<std::chrono::system_clock::duration>(
        std::chrono::file_clock::to_sys(time));
#endif
}

std::optional<fs::path> FindProductFile(const fs::path& folder, const ProductInfo& product) {
    if (auto file = FindOrdinaryFile(folder, product.name)) return file;
    // Where the program is not called by the product name (vok on Linux), its own file stands
    // in, so the about line shows when Vok is started from its own folder.
    if (product.programFileName.empty()) return std::nullopt;
    if (auto file = FindOrdinaryFile(folder, product.programFileName)) return file;
    // Started elsewhere than in its own folder, the program's own file gives the date.
    if (product.programFolder.empty() || product.programFolder == folder) return std::nullopt;
    return FindOrdinaryFile(product.programFolder, product.programFileName);
}

// Every "%1" in the notice becomes the year, in one pass, so a year cannot bring in a new "%1".
std::string WithYear(std::string_view notice, std::string_view year) {
    constexpr std::string_view kMarker = "%1";
    std::string result;
    for (std::size_t at = notice.find(kMarker); at != std::string_view::npos;
         at = notice.find(kMarker)) {
        result += notice.substr(0, at);
        result += year;
        notice.remove_prefix(at + kMarker.size());
    }
    result += notice;
    return result;
}

// Built whole or not at all: without the product file, or without its date, there is none.
std::string AboutLine(const fs::path& folder, const ProductInfo& product) {
    const std::optional<fs::path> productFile = FindProductFile(folder, product);
    if (!productFile) return {};
    std::error_code error;
    const fs::file_time_type changed = fs::last_write_time(*productFile, error);
    if (error) return {};

    const std::string year = LocalYearOf(SystemTime(changed));

    std::string line(kLineEnd);
    line += ">>> ";
    line += product.name;
    line += " version ";
    line += std::to_string(product.majorVersion);
    line += '.';
    line += std::to_string(product.minorVersion);
    line += ' ';
    line += WithYear(product.closingNotice, year);
    line += " <<<";
    return line;
}

}  // namespace

ProductInfo ThisProduct() {
    return ProductInfo{VOK_PRODUCT_NAME,  VOK_PROGRAM_FILE_NAME, VOK_VERSION_MAJOR,
                       VOK_VERSION_MINOR, VOK_CLOSING_NOTICE,    ProgramFolder()};
}

std::string LocalYearOf(std::chrono::system_clock::time_point moment) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
#ifdef _WIN32
    const bool converted = localtime_s(&local, &seconds) == 0;
#else
    const bool converted = localtime_r(&seconds, &local) != nullptr;
#endif
    // Where the local date cannot be had, the universal one is at most a day away.
    const std::chrono::year_month_day universal(std::chrono::floor<std::chrono::days>(moment));
    const int year = converted ? local.tm_year + 1900 : static_cast<int>(universal.year());
    char digits[16] = {};
    std::snprintf(digits, sizeof digits, "%04d", year);
    return digits;
}

std::string BuildHelpText(const fs::path& workingFolder, const ProductInfo& product,
                          const std::function<FileHandle(const fs::path&)>& openForReading) {
    const std::optional<fs::path> helpFile = FindOrdinaryFile(workingFolder, kHelpFileName);
    std::string text = helpFile ? UsageTextFromFile(*helpFile, openForReading) : BuiltInUsageText();
    text += AboutLine(workingFolder, product);
    return text;
}

std::u8string HelpTextForDisplay(std::string_view helpText) {
    std::u8string text = Utf8FromWindows1252(helpText);
    std::u8string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != u8'\r') {
            shown += text[at];
            continue;
        }
        shown += u8'\n';
        if (at + 1 < text.size() && text[at + 1] == u8'\n') ++at;
    }
    return shown;
}

}  // namespace vok
