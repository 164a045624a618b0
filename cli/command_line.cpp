// Parsing of vok-convert's arguments and its usage text.
#include "command_line.h"

#include <string_view>
#include <utility>

#include "conversion.h"
#include "file_names.h"
#include "vok_version.h"

namespace vok::cli {

namespace {

// Turns the arguments of vok-convert into one CommandLine value that says what to do: show the
// usage or version text, report a usage error, or convert. ParseCommandLine walks the arguments
// once from left to right, setting options as it meets them and gathering the names, and only
// after the walk splits those into reports and output file. The first wrong option ends the parse
// through Problem, so a --help after it is not reached. The texts for the user are in Swedish and
// UTF-8.
constexpr std::u8string_view kUsage =
    u8"Anv\u00e4ndning: vok-convert [--sdb1|--sdb2] [--gedcom7] [--threads N] RAPPORT... UTFIL\n"
    u8"L\u00e4ser en eller flera rapporter fr\u00e5n D\u00f6dskivan, i den ordning de ges, och "
    u8"skriver\n"
    u8"dem till en och samma UTFIL: en tabell (;-separerad), eller en importfil f\u00f6r\n"
    u8"Fornlid med anteckningsfil (.ant) n\u00e4r UTFIL slutar p\u00e5 frl. En UTFIL som slutar\n"
    u8"p\u00e5 .ged blir en GEDCOM-fil f\u00f6r dagens sl\u00e4ktforskningsprogram.\n"
    u8"Utan --sdb1 och --sdb2 avg\u00f6r varje rapports utseende dess version (SDB2 om det\n"
    u8"inte syns); --sdb1 eller --sdb2 g\u00e4ller alla rapporter.\n"
    u8"\n"
    u8"Med flera rapporter skrivs varje person en g\u00e5ng, d\u00e4r den f\u00f6rst m\u00f6ts, "
    u8"och\n"
    u8"posternas nummer l\u00f6per vidare genom rapporterna. En person i en senare rapport\n"
    u8"\u00e4r en upprepning och utel\u00e4mnas n\u00e4r den har samma hela personnummer\n"
    u8"(\u00c5\u00c5\u00c5\u00c5MMDD-NNNK, de fyra sista inte 0000) och samma namn som en "
    u8"tidigare, eller,\n"
    u8"utan helt personnummer, alla tretton f\u00e4lt lika med en tidigare.\n"
    u8"\n"
    u8"  --sdb1      rapporterna kommer fr\u00e5n SDB version 1\n"
    u8"  --sdb2      rapporterna kommer fr\u00e5n SDB version 2\n"
    u8"  --gedcom7   skriver GEDCOM 7.0 i st\u00e4llet f\u00f6r 5.5.1\n"
    u8"  --threads N l\u00e4ser med N tr\u00e5dar (f\u00f6rval: efter datorns k\u00e4rnor; 1 "
    u8"l\u00e4ser rad f\u00f6r rad)\n"
    u8"  --help      visar den h\u00e4r texten\n"
    u8"  --version   visar programmets version\n"
    u8"\n"
    u8"Varje utfil skrivs hel eller inte alls, importfilen och anteckningsfilen\n"
    u8"tillsammans; ger k\u00f6rningen ingen person alls \u00e4r tidigare utfiler or\u00f6rda.\n"
    u8"\n"
    u8"Slutstatus:\n"
    u8"  0  klart (\u00e4ven n\u00e4r en rapport var tom)\n"
    u8"  1  en rapport saknas, kan inte l\u00e4sas eller \u00e4ndrades medan den l\u00e4stes;\n"
    u8"     inget skrevs\n"
    u8"  2  felaktiga argument\n"
    u8"  3  en utfil kunde inte skrivas (eller \u00e4r en av rapporterna, minnet tog slut)\n"
    u8"  4  en rapport som inte \u00e4r tom gav ingen person (fel version, eller ingen\n"
    u8"     rapport fr\u00e5n D\u00f6dskivan)\n"
    u8"  5  k\u00f6rningen avbr\u00f6ts (Ctrl+C eller en signal); inget skrevs\n";

// Starts from a fresh CommandLine, so options read before the mistake are not carried along with
// the error.
CommandLine Problem(std::u8string problem) {
    CommandLine line;
    line.action = Action::UsageError;
    line.problem = std::move(problem);
    return line;
}

// Options are ASCII: compared character by character, whatever the system's character type.
bool Is(const std::filesystem::path& argument, std::string_view option) {
    // native() is char or wchar_t by platform, so the units are compared without converting the
    // argument, which could fail on a malformed name.
    const auto& text = argument.native();
    if (text.size() != option.size()) return false;
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] != static_cast<unsigned char>(option[index])) return false;
    }
    return true;
}

// A count of threads: decimal digits only, 1 to 1024.
bool ThreadCount(const std::filesystem::path& argument, unsigned& count) {
    const auto& text = argument.native();
    // Four digits at most keep the sum at 9999 or below, so it cannot overflow. Leading zeros
    // count towards the length: 0008 gives 8, but 01024 is refused.
    if (text.empty() || text.size() > 4) return false;
    unsigned value = 0;
    for (const auto character : text) {
        if (character < '0' || character > '9') return false;
        value = value * 10 + static_cast<unsigned>(character - '0');
    }
    if (value < 1 || value > 1024) return false;
    // Written only on success; a refused argument leaves the caller's count as it was.
    count = value;
    return true;
}

bool LooksLikeOption(const std::filesystem::path& argument) {
    const auto& text = argument.native();
    // A lone "-" and an empty argument count as names, not options.
    return text.size() >= 2 && text.front() == '-';
}

// A name as the system hands it over. On Windows a quote the splitting of the command line left
// in it ("C:\Släkt\" arrives as C:\Släkt and a quote) is no part of it, since no name holds one.
// Elsewhere the shell has taken the quotes away, and what is left is the name, quotes and all.
std::filesystem::path GivenName(const std::filesystem::path& argument) {
    if constexpr (kQuoteInNames) {
        return argument;
    } else {
        return UnquotedName(argument.native());
    }
}

}  // namespace

bool IsWholeUnicode(const std::filesystem::path& name) {
    const auto& text = name.native();
    // Only 16-bit units, as on Windows, can hold surrogate halves. The pair D83D DE00 passes,
    // while either half alone fails.
    if constexpr (sizeof(text[0]) == 2) {
        for (std::size_t index = 0; index < text.size(); ++index) {
            const auto unit = static_cast<char16_t>(text[index]);
            if (unit >= 0xDC00 && unit <= 0xDFFF) return false;  // a second half alone
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                // The length is tested first, so a first half at the very end counts as unpaired
                // and nothing past the end is read.
                const bool paired = index + 1 < text.size() &&
                                    static_cast<char16_t>(text[index + 1]) >= 0xDC00 &&
                                    static_cast<char16_t>(text[index + 1]) <= 0xDFFF;
                if (!paired) return false;
                // Steps over the second half, which the next turn would otherwise refuse as
                // standing alone.
                ++index;
            }
        }
    }
    return true;  // bytes elsewhere: what is not UTF-8 is shown as it is
}

CommandLine ParseCommandLine(const std::vector<std::filesystem::path>& arguments) {
    CommandLine line;
    std::vector<std::filesystem::path> names;
    bool versionGiven = false;
    bool optionsEnded = false;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::filesystem::path& argument = arguments[at];
        // After "--" everything is a name, so a report called -x.txt can be given, and even a
        // second "--" is then a name.
        if (optionsEnded || !LooksLikeOption(argument)) {
            names.push_back(GivenName(argument));
        } else if (Is(argument, "--")) {
            optionsEnded = true;
        } else if (Is(argument, "--help")) {
            line.action = Action::ShowUsage;
            return line;
        } else if (Is(argument, "--threads")) {
            // The test for a last argument must come first, since it guards the read of the one
            // after. The value is taken whatever it looks like, so --threads --gedcom7 is an
            // error.
            if (at + 1 == arguments.size() || !ThreadCount(arguments[at + 1], line.threads)) {
                return Problem(u8"--threads beh\u00f6ver ett antal tr\u00e5dar, 1 till 1024");
            }
            // Skips the number, which would otherwise be gathered as a file name.
            ++at;
        } else if (Is(argument, "--gedcom7")) {
            line.gedcom = GedcomVersion::V70;
        } else if (Is(argument, "--version")) {
            line.action = Action::ShowVersion;
            return line;
        } else if (Is(argument, "--sdb1") || Is(argument, "--sdb2")) {
            const ReportVersion version =
                Is(argument, "--sdb1") ? ReportVersion::Sdb1 : ReportVersion::Sdb2;
            // Repeating the same version is allowed. versionGiven is needed because line.version
            // holds a value before any option has set it.
            if (versionGiven && version != line.version) {
                return Problem(u8"--sdb1 och --sdb2 kan inte anges samtidigt");
            }
            line.version = version;
            versionGiven = true;
        } else if (!IsWholeUnicode(argument)) {
            // The argument is left out of this message because u8string() cannot turn an unpaired
            // half into UTF-8.
            return Problem(u8"ok\u00e4nt val");
        } else {
            return Problem(u8"ok\u00e4nt val " + argument.u8string());
        }
    }
    if (names.size() < 2) return Problem(u8"en rapport och en utfil beh\u00f6vs");
    for (const std::filesystem::path& name : names) {
        if (!IsWholeUnicode(name)) return Problem(u8"ogiltigt tecken i ett filnamn");
    }
    // Windows allows no control character in a name; the export would carry it into its header.
    if (!IsUsableOutputName(names.back())) {
        return Problem(
            u8"utfilens namn inneh\u00e5ller ett styrtecken (som radbrytning eller tabb)");
    }
    line.action = Action::Convert;
    line.versionGiven = versionGiven;
    // The last name is the output and must be copied before pop_back removes it. With a.txt b.txt
    // ut.ged, the reports are a.txt and b.txt, in that order, and the output is ut.ged.
    line.outputName = names.back();
    names.pop_back();
    line.reportNames = std::move(names);
    return line;
}

std::u8string_view UsageText() { return kUsage; }

std::u8string VersionText() {
    const std::string version = VOK_VERSION_TEXT;
    // The iterators copy the text byte by byte, as std::string does not convert to std::u8string
    // by itself.
    return u8"vok-convert (Vok) " + std::u8string(version.begin(), version.end()) + u8"\n";
}

}  // namespace vok::cli
