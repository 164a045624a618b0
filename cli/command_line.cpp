// Parsing of vok-convert's arguments and its usage text.
#include "command_line.h"

#include <utility>

namespace vok::cli {

namespace {

constexpr std::u8string_view kUsage =
    u8"Anv\u00e4ndning: vok-convert [--sdb1|--sdb2] INDATAFIL UTFIL\n"
    u8"L\u00e4ser en rapport fr\u00e5n D\u00f6dskivan och skriver en tabell (;-separerad),\n"
    u8"eller en importfil f\u00f6r Fornlid med anteckningsfil (.ant) n\u00e4r UTFIL slutar p\u00e5 "
    u8"frl.\n"
    u8"\n"
    u8"  --sdb1   rapporten kommer fr\u00e5n SDB version 1\n"
    u8"  --sdb2   rapporten kommer fr\u00e5n SDB version 2 (f\u00f6rval)\n"
    u8"  --help   visar den h\u00e4r texten\n"
    u8"\n"
    u8"Slutstatus: 0 klart, 1 indatafilen saknas eller kan inte l\u00e4sas,\n"
    u8"2 felaktiga argument, 3 en utfil kunde inte skrivas (eller \u00e4r indatafilen).\n";

std::u8string AsUtf8(std::string_view text) { return std::u8string(text.begin(), text.end()); }

CommandLine Problem(std::u8string problem) {
    CommandLine line;
    line.action = Action::UsageError;
    line.problem = std::move(problem);
    return line;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string_view>& arguments) {
    CommandLine line;
    std::vector<std::string_view> names;
    bool versionGiven = false;
    bool optionsEnded = false;
    for (std::string_view argument : arguments) {
        if (optionsEnded || argument.size() < 2 || argument.front() != '-') {
            names.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help") {
            line.action = Action::ShowUsage;
            return line;
        } else if (argument == "--sdb1" || argument == "--sdb2") {
            const ReportVersion version =
                argument == "--sdb1" ? ReportVersion::Sdb1 : ReportVersion::Sdb2;
            if (versionGiven && version != line.version) {
                return Problem(u8"--sdb1 och --sdb2 kan inte anges samtidigt");
            }
            line.version = version;
            versionGiven = true;
        } else {
            return Problem(u8"ok\u00e4nt val " + AsUtf8(argument));
        }
    }
    if (names.size() != 2) {
        return Problem(names.size() < 2 ? u8"indatafil och utfil beh\u00f6vs"
                                        : u8"f\u00f6r m\u00e5nga filnamn");
    }
    line.action = Action::Convert;
    line.inputName = std::filesystem::path(names[0]);
    line.outputName = std::filesystem::path(names[1]);
    return line;
}

std::u8string_view UsageText() { return kUsage; }

}  // namespace vok::cli
