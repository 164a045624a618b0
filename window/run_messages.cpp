// What the window tells the user about a run, in Swedish.
#include "run_messages.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shortened_name.h"

namespace vok {

namespace {

// A name as long as a folder tree many levels deep would make the box wider than the screen.
std::u8string Shown(const std::filesystem::path& name) { return ShortenedName(name.u8string()); }

std::u8string Number(std::uint64_t number) {
    const std::string digits = std::to_string(number);
    return {digits.begin(), digits.end()};
}

// Only exactly 1 takes the singular: 1 gives "1 person", while 0 gives "0 personer" and 12 "12
// personer".
std::u8string Count(std::uint32_t records) {
    return Number(records) + (records == 1 ? u8" person" : u8" personer");
}

// Which report of several: "Rapport 2 av 3"; of one, plainly "Rapporten".
std::u8string WhichReport(const ConversionSummary& summary, std::size_t index) {
    if (summary.reports.size() <= 1) return u8"Rapporten";
    return u8"Rapport " + Number(index + 1) + u8" av " + Number(summary.reports.size());
}

// The same within a sentence: "rapport 2 av 3", "rapporten".
std::u8string WhichReportWithin(const ConversionSummary& summary, std::size_t index) {
    if (summary.reports.size() <= 1) return u8"rapporten";
    return u8"rapport " + Number(index + 1) + u8" av " + Number(summary.reports.size());
}

// One notice of a report, as a sentence.
std::u8string NoticeSentence(const ConversionSummary& summary, const Notice& notice) {
    std::u8string text = DescribeNotice(notice, summary.reports.at(notice.report),
                                        WhichReportWithin(summary, notice.report));
    // Every clause starts with a lower-case ASCII letter or a digit.
    if (!text.empty() && text.front() >= u8'a' && text.front() <= u8'z') {
        text.front() = static_cast<char8_t>(text.front() - u8'a' + u8'A');
    }
    return text + u8".";
}

// What there is to tell of the reports of a run that wrote its files: one paragraph, each
// report's notices on a line of their own; empty when there is nothing.
std::u8string NoticesOfRun(const ConversionSummary& summary) {
    std::u8string text;
    std::size_t last = 0;
    for (const Notice& notice : NoticesOf(summary)) {
        if (!text.empty()) text += notice.report == last ? u8" " : u8"\n";
        text += NoticeSentence(summary, notice);
        last = notice.report;
    }
    return text;
}

// After a good run of several reports: how many were read, and how many persons were met again.
std::u8string RepeatsOf(const ConversionSummary& summary) {
    std::u8string text = Number(summary.reports.size()) + u8" rapporter l\u00e4stes. ";
    if (summary.repeatsLeftOut == 0) return text + u8"Ingen person fanns i mer \u00e4n en av dem.";
    if (summary.repeatsLeftOut == 1) {
        return text +
               u8"1 upprepning utel\u00e4mnades: en person som redan fanns i en tidigare "
               u8"rapport.";
    }
    return text + Number(summary.repeatsLeftOut) +
           u8" upprepningar utel\u00e4mnades: personer som redan fanns i en tidigare rapport.";
}

// An output file as a sentence names it: at its start ("Tabellen") and within it ("tabellen").
struct FileWords {
    std::u8string_view first;
    std::u8string_view within;
};

FileWords WordsFor(const ConversionSummary& summary, const FileOutcome& file) {
    if (&file != &summary.output) return {u8"Anteckningsfilen", u8"anteckningsfilen"};
    switch (summary.kind) {
        case OutputKind::Export:
            return {u8"Importfilen", u8"importfilen"};
        case OutputKind::Gedcom:
            return {u8"GEDCOM-filen", u8"GEDCOM-filen"};
        case OutputKind::Table:
            break;
    }
    return {u8"Tabellen", u8"tabellen"};
}

// The other file of the export pair.
const FileOutcome& PartnerOf(const ConversionSummary& summary, const FileOutcome& file) {
    return &file == &summary.output && summary.notes ? *summary.notes : summary.output;
}

// One output that was not written: which, where, why, and that an earlier file of its name is
// kept as it was (an output is written whole or not at all).
std::u8string NotWritten(std::u8string_view what, const FileOutcome& file) {
    const std::u8string reason = file.refusal == FileRefusal::DanglingLink
                                     ? u8"den \u00e4r en symbolisk l\u00e4nk till " +
                                           Shown(file.pointsTo) + u8", vars mapp inte finns"
                                     : DescribeFileError(file.error);
    std::u8string text = std::u8string(what) + u8" kunde inte skrivas:\n" + Shown(file.name) +
                         u8"\nOrsak: " + reason + u8".";
    if (file.earlierFile) text += u8"\nDen skrevs inte; den tidigare filen \u00e4r or\u00f6rd.";
    return text;
}

// The reports that gave no person, each by name, and what to check.
std::u8string WithoutPersons(const ConversionRequest& request, const ConversionSummary& summary,
                             const std::vector<std::size_t>& reports) {
    const auto versionOf = [&request](std::size_t index) -> std::optional<ReportVersion> {
        if (index >= request.reports.size()) return std::nullopt;
        return request.reports[index].version;
    };
    const std::optional<ReportVersion> first = versionOf(reports.front());
    const bool oneVersion = std::all_of(reports.begin(), reports.end(), [&](std::size_t index) {
        return versionOf(index) == first;
    });
    // Read as versions of their own (answered one by one), each name says its version.
    std::u8string names;
    for (const std::size_t index : reports) {
        names += u8"\n" + Shown(summary.reports[index].name);
        if (const std::optional<ReportVersion> version = versionOf(index); version && !oneVersion) {
            names += u8" (" + std::u8string(VersionName(*version)) + u8")";
        }
    }
    const std::u8string check =
        u8" kommer fr\u00e5n D\u00f6dskivan och att r\u00e4tt version \u00e4r vald" +
        (oneVersion && first ? u8" (nu " + std::u8string(VersionName(*first)) + u8")." : u8".");
    const std::size_t all = summary.reports.size();
    if (all == 1) {
        return u8"Rapporten inneh\u00f6ll inga poster som Vok k\u00e4nner igen:" + names +
               u8"\n\nKontrollera att rapporten" + check;
    }
    if (reports.size() == 1) {
        return WhichReport(summary, reports.front()) +
               u8" inneh\u00f6ll inga poster som Vok k\u00e4nner igen:" + names +
               u8"\n\nKontrollera att den" + check;
    }
    if (reports.size() == all) {
        return u8"Ingen av de " + Number(all) +
               u8" rapporterna inneh\u00f6ll poster som Vok k\u00e4nner igen:" + names +
               u8"\n\nKontrollera att rapporterna" + check;
    }
    return Number(reports.size()) + u8" av de " + Number(all) +
           u8" rapporterna inneh\u00f6ll inga poster som Vok k\u00e4nner igen:" + names +
           u8"\n\nKontrollera att de" + check;
}

// What became of the files of a run that found no person at all: kept as they were where there
// were earlier files, otherwise written without persons.
std::u8string FilesWithoutPersons(const ConversionSummary& summary, const FileOutcome& output,
                                  const FileOutcome* notes) {
    const FileWords words = WordsFor(summary, output);
    if (output.refusal == FileRefusal::NoPerson) {
        std::u8string text =
            u8"Ingen person fanns att skriva till " + std::u8string(words.within) + u8":\n" +
            Shown(output.name) + u8"\nDen skrevs inte" +
            (output.earlierFile ? u8"; den tidigare filen \u00e4r or\u00f6rd." : u8".");
        if (notes != nullptr && notes->refusal == FileRefusal::NoPerson) {
            text += u8"\n\nAnteckningsfilen skrevs inte heller:\n" + Shown(notes->name);
            if (notes->earlierFile) text += u8"\nDen tidigare filen \u00e4r or\u00f6rd.";
        }
        return text;
    }
    if (notes != nullptr && notes->Written()) {
        return std::u8string(words.first) +
               u8" och anteckningsfilen skrevs \u00e4nd\u00e5, utan "
               u8"personer:\n" +
               Shown(output.name) + u8"\n" + Shown(notes->name);
    }
    return std::u8string(words.first) + u8" skrevs \u00e4nd\u00e5, utan personer:\n" +
           Shown(output.name);
}

// After a run that wrote its files: how many persons went where, and after several reports how
// many persons met again were left out.
std::u8string Written(const ConversionSummary& summary) {
    std::u8string text =
        Count(summary.recordsWritten) + u8" skrevs till\n" + Shown(summary.output.name);
    if (summary.notes) text += u8"\noch anteckningarna till\n" + Shown(summary.notes->name);
    text += u8".";
    if (summary.reports.size() > 1) text += u8"\n\n" + RepeatsOf(summary);
    return text;
}

}  // namespace

// Any value other than Sdb2 reads as SDB1. The view points at a literal and so stays valid, but it
// must be copied into a std::u8string before it can be joined with + below.
std::u8string_view VersionName(ReportVersion version) {
    return version == ReportVersion::Sdb2 ? u8"SDB2" : u8"SDB1";
}

// Decides whether the user must be asked before converting, and with what words. An empty report
// path selects the wording for a single report; a path selects the one that names which of several
// is meant.
std::optional<std::u8string> VersionQuestion(ReportVersion chosen,
                                             std::optional<ReportVersion> recognised,
                                             const std::filesystem::path& report) {
    // No question when the version could not be recognised, or when it agrees with the one chosen.
    if (!recognised || *recognised == chosen) return std::nullopt;
    if (!report.empty()) {
        // The answer holds for this report only.
        return u8"En av rapporterna ser ut att komma fr\u00e5n " +
               std::u8string(VersionName(*recognised)) + u8", men " +
               std::u8string(VersionName(chosen)) + u8" \u00e4r valt:\n" + Shown(report) +
               u8"\n\nVill du omvandla just den som " + std::u8string(VersionName(*recognised)) +
               u8"?";
    }
    return u8"Rapporten ser ut att komma fr\u00e5n " + std::u8string(VersionName(*recognised)) +
           u8", men " + std::u8string(VersionName(chosen)) +
           u8" \u00e4r valt.\n\nVill du omvandla den som " +
           std::u8string(VersionName(*recognised)) + u8"?";
}

RunMessage DescribeRun(const ConversionRequest& request, const ConversionSummary& summary) {
    const std::vector<Problem> problems = ProblemsOf(summary);
    const std::u8string notices = NoticesOfRun(summary);
    if (problems.empty()) {
        return {MessageKind::Information,
                Written(summary) + (notices.empty() ? u8"" : u8"\n\n" + notices)};
    }

    std::u8string text;
    const auto add = [&text](const std::u8string& paragraph) {
        if (!text.empty()) text += u8"\n\n";
        text += paragraph;
    };
    const bool several = summary.reports.size() > 1;
    const std::u8string_view theReport = several ? u8"en av rapporterna" : u8"rapporten";
    bool nothingWritten = false;  // the run failed as a whole: no file was put in place
    bool fileRefused = false;
    std::vector<std::size_t> withoutPersons;
    const Problem* withoutPersonsFiles = nullptr;
    std::vector<const FileOutcome*> leftBehind;
    for (const Problem& problem : problems) {
        const FileOutcome* file = problem.file;
        switch (problem.kind) {
            case ProblemKind::ReportMissing:
                // Nothing was begun: the only thing to tell.
                return {MessageKind::Warning,
                        WhichReport(summary, problem.report) + u8" finns inte:\n" +
                            Shown(summary.reports.at(problem.report).name) +
                            u8"\n\nSkriv rapportens namn p\u00e5 raden In, eller tryck p\u00e5 In "
                            u8"och v\u00e4lj den i listorna. Inget har skrivits."};
            case ProblemKind::ReportUnreadable: {
                const ReportOutcome& report = summary.reports.at(problem.report);
                add(WhichReport(summary, problem.report) + u8" kan inte l\u00e4sas:\n" +
                    Shown(report.name) + u8"\nOrsak: " + DescribeFileError(report.reason) + u8".");
                nothingWritten = true;
                break;
            }
            case ProblemKind::ReportChanged:
                add(WhichReport(summary, problem.report) +
                    u8" \u00e4ndrades medan den l\u00e4stes:\n" +
                    Shown(summary.reports.at(problem.report).name) +
                    u8"\nOmvandla den igen n\u00e4r den \u00e4r f\u00e4rdigskriven.");
                nothingWritten = true;
                break;
            case ProblemKind::RunStopped:
                add(u8"K\u00f6rningen avbr\u00f6ts.");
                nothingWritten = true;
                break;
            case ProblemKind::FileNamesAReport:
                add(std::u8string(WordsFor(summary, *file).first) + u8" skulle skrivas \u00f6ver " +
                    std::u8string(theReport) + u8":\n" + Shown(file->name) +
                    u8"\nDen har inte skrivits. Skriv ett annat namn p\u00e5 raden Ut.");
                fileRefused = true;
                break;
            case ProblemKind::NotesNamesOutput:
                add(u8"Anteckningsfilen skulle bli samma fil som importfilen:\n" +
                    Shown(file->name) +
                    u8"\nDen har inte skrivits. Skriv ett annat namn p\u00e5 raden Ut.");
                fileRefused = true;
                break;
            case ProblemKind::FileNotWritten:
                add(NotWritten(WordsFor(summary, *file).first, *file));
                fileRefused = true;
                break;
            case ProblemKind::PartnerNotWritten:
                add(std::u8string(WordsFor(summary, *file).first) + u8" skrevs inte, eftersom " +
                    std::u8string(WordsFor(summary, PartnerOf(summary, *file)).within) +
                    u8" inte kunde skrivas:\n" + Shown(file->name) +
                    (file->earlierFile ? u8"\nDen tidigare filen \u00e4r or\u00f6rd." : u8""));
                fileRefused = true;
                break;
            case ProblemKind::ReportWithoutPersons:
                withoutPersons.push_back(problem.report);
                if (withoutPersonsFiles == nullptr) withoutPersonsFiles = &problem;
                break;
            case ProblemKind::TemporaryLeftBehind:
                leftBehind.push_back(file);
                break;
        }
    }
    if (withoutPersonsFiles != nullptr) {
        add(WithoutPersons(request, summary, withoutPersons));
        // Persons from the other reports: the files were written as after any good run.
        add(summary.recordsWritten > 0 ? Written(summary)
                                       : FilesWithoutPersons(summary, *withoutPersonsFiles->file,
                                                             withoutPersonsFiles->notes));
        if (!notices.empty()) add(notices);
    }
    if (nothingWritten) {
        add(u8"Inget har skrivits.");
    } else if (fileRefused) {
        add(several ? u8"Rapporterna \u00e4r or\u00f6rda." : u8"Rapporten \u00e4r or\u00f6rd.");
    }
    for (const FileOutcome* file : leftBehind) {
        add(u8"En tillf\u00e4llig fil kunde inte tas bort:\n" + Shown(file->leftBehind) +
            u8"\nDen beh\u00f6vs inte; ta bort den.");
    }
    return {MessageKind::Warning, text};
}

}  // namespace vok
