// Turns a run's summary into vok-convert's exit status and its Swedish message line.
#include "outcome.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace vok::cli {

namespace {

constexpr std::u8string_view kProgram = u8"vok-convert: ";

std::u8string Number(std::uint64_t count) {
    const std::string digits = std::to_string(count);
    return std::u8string(digits.begin(), digits.end());
}

std::u8string RecordCount(std::uint32_t count) {
    return Number(count) + (count == 1 ? u8" post skriven" : u8" poster skrivna");
}

// Report number index (0: the first) as shown. An index beyond the request names nothing.
std::u8string ShownReport(const ConversionRequest& request, const NameDisplay& display,
                          std::size_t index) {
    if (index >= request.reports.size()) return {};
    const bool relative =
        index < display.reportTypedRelative.size() && display.reportTypedRelative[index];
    return ShownName(request.reports[index].name, relative, display.currentFolder);
}

// "a.txt", "a.txt och b.txt", "a.txt, b.txt och c.txt".
std::u8string Listed(const std::vector<std::u8string>& names) {
    std::u8string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? u8" och " : u8", ";
        text += names[i];
    }
    return text;
}

int StatusOf(const Problem& problem, const ConversionSummary& summary) {
    switch (problem.kind) {
        case ProblemKind::ReportMissing:
        case ProblemKind::ReportUnreadable:
        case ProblemKind::ReportChanged:
            return kInputUnusable;
        case ProblemKind::RunStopped:
            return kStopped;
        case ProblemKind::FileNamesAReport:
        case ProblemKind::NotesNamesOutput:
        case ProblemKind::FileNotWritten:
        case ProblemKind::PartnerNotWritten:
            return kOutputUnusable;
        case ProblemKind::ReportWithoutPersons:
            // An empty report has nothing to give: warned of, and no failure.
            return summary.reports.at(problem.report).empty ? kConverted : kNoPersons;
        case ProblemKind::TemporaryLeftBehind:
            break;  // told beside the failure that left it
    }
    return kConverted;
}

// One notice of a report, as a part of the line. The report is named when there are several.
std::u8string NoticeText(const ConversionRequest& request, const ConversionSummary& summary,
                         const NameDisplay& display, const Notice& notice) {
    const std::u8string which = summary.reports.size() <= 1
                                    ? std::u8string(u8"rapporten")
                                    : u8"rapporten " + ShownReport(request, display, notice.report);
    return DescribeNotice(notice, summary.reports.at(notice.report), which);
}

}  // namespace

std::u8string ShownName(const fs::path& name, bool typedRelative, const fs::path& currentFolder) {
    if (!typedRelative) return name.u8string();
    fs::path relative = name.lexically_relative(currentFolder);
    return (relative.empty() ? name : relative).u8string();
}

Outcome DescribeOutcome(const ConversionRequest& request, const ConversionSummary& summary,
                        const NameDisplay& display) {
    const auto shown = [&display](const FileOutcome& file) {
        return ShownName(file.name, display.outputTypedRelative, display.currentFolder);
    };
    const auto kept = [](const FileOutcome& file) {
        return file.earlierFile ? std::u8string(u8"; den tidigare filen \u00e4r or\u00f6rd")
                                : std::u8string();
    };
    // The engine tells that an output names a report, not which one.
    const std::u8string_view isInput = summary.reports.size() <= 1
                                           ? u8" \u00e4r samma fil som indatafilen"
                                           : u8" \u00e4r samma fil som en av indatafilerna";

    const std::vector<Problem> problems = ProblemsOf(summary);
    int status = kConverted;
    std::u8string line;
    const auto add = [&line](const std::u8string& told) {
        if (!line.empty()) line += u8"; ";
        line += told;
    };
    std::vector<std::u8string> withoutPersons;
    const Problem* withoutPersonsFiles = nullptr;
    std::vector<std::u8string> leftBehind;
    for (const Problem& problem : problems) {
        if (status == kConverted) status = StatusOf(problem, summary);
        const FileOutcome* file = problem.file;
        switch (problem.kind) {
            case ProblemKind::ReportMissing:
                add(u8"hittar inte indatafilen " + ShownReport(request, display, problem.report));
                break;
            case ProblemKind::ReportUnreadable:
                add(u8"kan inte l\u00e4sa indatafilen " +
                    ShownReport(request, display, problem.report) + u8" (" +
                    DescribeFileError(summary.reports.at(problem.report).reason) + u8")");
                break;
            case ProblemKind::ReportChanged:
                add(u8"indatafilen " + ShownReport(request, display, problem.report) +
                    u8" \u00e4ndrades medan den l\u00e4stes");
                break;
            case ProblemKind::RunStopped:
                add(u8"k\u00f6rningen avbr\u00f6ts");
                break;
            case ProblemKind::FileNamesAReport:
                add(shown(*file) + std::u8string(isInput));
                break;
            case ProblemKind::NotesNamesOutput:
                add(shown(*file) + u8" \u00e4r samma fil som " + shown(summary.output));
                break;
            case ProblemKind::FileNotWritten: {
                const std::u8string reason = file->refusal == FileRefusal::DanglingLink
                                                 ? u8"en symbolisk l\u00e4nk till " +
                                                       file->pointsTo.u8string() +
                                                       u8", vars mapp inte finns"
                                                 : DescribeFileError(file->error);
                add(shown(*file) + u8" skrevs inte (" + reason + u8")" + kept(*file));
                break;
            }
            case ProblemKind::PartnerNotWritten: {
                const FileOutcome& other =
                    file == &summary.output && summary.notes ? *summary.notes : summary.output;
                add(shown(*file) + u8" skrevs inte (" + shown(other) + u8" kunde inte skrivas)" +
                    kept(*file));
                break;
            }
            case ProblemKind::ReportWithoutPersons:
                withoutPersons.push_back(ShownReport(request, display, problem.report));
                if (withoutPersonsFiles == nullptr) withoutPersonsFiles = &problem;
                break;
            case ProblemKind::TemporaryLeftBehind:
                // A name never typed: shown whole, for the user to remove it.
                leftBehind.push_back(u8"den tillf\u00e4lliga filen " + file->leftBehind.u8string() +
                                     u8" kunde inte tas bort");
                break;
        }
    }

    // With its files in place the line starts with the count: "12 poster skrivna till ut.txt".
    if (line.empty() && AllWritten(summary)) {
        line = RecordCount(summary.recordsWritten) + u8" till " + shown(summary.output);
        if (summary.notes) line += u8" och " + shown(*summary.notes);
        if (request.reports.size() > 1) {
            line += u8" (" + Number(summary.repeatsLeftOut) +
                    (summary.repeatsLeftOut == 1 ? u8" upprepning utel\u00e4mnad"
                                                 : u8" upprepningar utel\u00e4mnade") +
                    u8" ur " + Number(request.reports.size()) + u8" rapporter)";
        }
    }
    if (withoutPersonsFiles != nullptr) {
        add((withoutPersons.size() == 1 ? u8"rapporten " : u8"rapporterna ") +
            Listed(withoutPersons) + u8" inneh\u00f6ll inga poster som Vok k\u00e4nner igen");
        // No person at all: the earlier files were kept rather than replaced by empty ones.
        for (const FileOutcome* file : {withoutPersonsFiles->file, withoutPersonsFiles->notes}) {
            if (file != nullptr && file->refusal == FileRefusal::NoPerson) {
                add(shown(*file) + u8" skrevs inte (ingen person att skriva)" + kept(*file));
            }
        }
    }
    // Things to know of a run that wrote its files: told, and no failure.
    for (const Notice& notice : NoticesOf(summary)) {
        add(NoticeText(request, summary, display, notice));
    }
    for (const std::u8string& told : leftBehind) add(told);
    return {status, std::u8string(kProgram) + line};
}

std::u8string VersionWarning(ReportVersion recognised, std::u8string_view report) {
    const bool sdb1 = recognised == ReportVersion::Sdb1;
    const std::u8string named =
        report.empty() ? std::u8string() : std::u8string(report) + std::u8string(u8" ");
    return std::u8string(kProgram) + u8"varning: rapporten " + named +
           u8"ser ut att komma fr\u00e5n " +
           (sdb1 ? u8"SDB1 men omvandlas som SDB2" : u8"SDB2 men omvandlas som SDB1") +
           u8"; ange " + (sdb1 ? u8"--sdb1" : u8"--sdb2") + u8" i st\u00e4llet";
}

std::u8string ThreadsTakenDown(unsigned asked, unsigned taken) {
    return std::u8string(kProgram) + u8"--threads " + Number(asked) +
           u8" \u00e4r fler \u00e4n datorn har k\u00e4rnor f\u00f6r; l\u00e4ser med " +
           Number(taken) + u8" tr\u00e5dar";
}

}  // namespace vok::cli
