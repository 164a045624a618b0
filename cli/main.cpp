// vok-convert: converts one death index report from the command line, as the window does.
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "command_line.h"
#include "outcome.h"
#include "run_conversion.h"

namespace fs = std::filesystem;
using namespace vok;

namespace {

void Print(std::FILE* stream, std::u8string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

// Names are taken from the current folder, not the program's: put it in front of a relative one.
fs::path FromFolder(const fs::path& typed, const fs::path& folder) {
    return typed.is_relative() ? folder / typed : typed;
}

}  // namespace

int main(int argc, char* argv[]) {
    const cli::CommandLine line =
        cli::ParseCommandLine(std::vector<std::string_view>(argv + 1, argv + argc));
    if (line.action == cli::Action::ShowUsage) {
        Print(stdout, cli::UsageText());
        return cli::kConverted;
    }
    if (line.action == cli::Action::UsageError) {
        Print(stderr, u8"vok-convert: " + line.problem + u8" (se vok-convert --help)\n");
        return cli::kUsageError;
    }

    std::error_code error;
    fs::path folder = fs::current_path(error);
    if (error) folder = ".";
    const ConversionRequest request{FromFolder(line.inputName, folder),
                                    FromFolder(line.outputName, folder), line.version};
    const ConversionSummary summary = RunConversion(request);

    const cli::NameDisplay display{folder, line.inputName.is_relative(),
                                   line.outputName.is_relative()};
    const cli::Outcome outcome = cli::DescribeOutcome(request, summary, display);
    Print(stderr, outcome.message + u8"\n");
    return outcome.exitStatus;
}
