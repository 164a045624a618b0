// vok-convert: converts one death index report from the command line, as the window does.
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <system_error>
#include <vector>

#include "command_line.h"
#include "console.h"
#include "conversion.h"
#include "outcome.h"
#include "report_version.h"
#include "stop_signals.h"

namespace fs = std::filesystem;
using namespace vok;

namespace {

// Relative to the current folder: no drive ("C:x.txt"), no root ("/x.txt", "\x.txt", "\\?\...").
bool TypedRelative(const fs::path& typed) {
    return !typed.has_root_name() && !typed.has_root_directory();
}

// Names are taken from the current folder, not the program's: put it in front of a relative one.
// Every other name goes on as typed and means what the system makes of it.
fs::path FromFolder(const fs::path& typed, const fs::path& folder) {
    return TypedRelative(typed) ? folder / typed : typed;
}

int Convert(const std::vector<fs::path>& arguments) {
    const cli::CommandLine line = cli::ParseCommandLine(arguments);
    if (line.action == cli::Action::ShowUsage) {
        cli::WriteText(stdout, cli::UsageText());
        return cli::kConverted;
    }
    if (line.action == cli::Action::ShowVersion) {
        cli::WriteText(stdout, cli::VersionText());
        return cli::kConverted;
    }
    if (line.action == cli::Action::UsageError) {
        cli::WriteText(stderr, u8"vok-convert: " + line.problem + u8" (se vok-convert --help)\n");
        return cli::kUsageError;
    }

    std::error_code error;
    fs::path folder = fs::current_path(error);
    if (error || !cli::IsWholeUnicode(folder)) folder = ".";
    ConversionRequest request{FromFolder(line.inputName, folder),
                              FromFolder(line.outputName, folder), line.version, line.gedcom,
                              line.threads, &cli::StopOnSignals()};
    // The report's shape tells its version; an option that says otherwise is obeyed, with a word.
    const std::optional<ReportVersion> recognised =
        RecogniseReportVersionOfFile(request.inputName);
    if (!line.versionGiven && recognised) request.version = *recognised;
    if (line.versionGiven && recognised && *recognised != line.version) {
        cli::WriteText(stderr, cli::VersionWarning(*recognised) + u8"\n");
    }
    const ConversionSummary summary = RunConversion(request);
    cli::ConversionFinished();

    const cli::NameDisplay display{folder, TypedRelative(line.inputName),
                                   TypedRelative(line.outputName)};
    const cli::Outcome outcome = cli::DescribeOutcome(request, summary, display);
    cli::WriteText(stderr, outcome.message + u8"\n");
    return outcome.exitStatus;
}

}  // namespace

// Windows hands the arguments over as UTF-16, so that names outside the ANSI code page arrive.
#ifdef _WIN32
int wmain(int argc, wchar_t* argv[]) {
#else
int main(int argc, char* argv[]) {
#endif
    // The conversion itself throws nothing; memory may still run out around it (the arguments,
    // the messages), which is said as any other failure is, never by an abort.
    try {
        return Convert(std::vector<fs::path>(argv + 1, argv + argc));
    } catch (const std::bad_alloc&) {
        cli::WriteText(stderr, u8"vok-convert: minnet tog slut\n");
    } catch (const std::exception&) {
        cli::WriteText(stderr, u8"vok-convert: ett ov\u00e4ntat fel intr\u00e4ffade\n");
    }
    return cli::kOutputUnusable;
}
