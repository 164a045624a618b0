// What the window tells the user about a run, in Swedish.
#include "run_messages.h"

#include <string>
#include <string_view>

namespace vok {

namespace {

// The path's own UTF-8 form, so that names with å, ä and ö join the u8 message texts without
// passing through a local code page.
std::u8string Shown(const std::filesystem::path& name) { return name.u8string(); }

// Copies the characters one by one, since a std::string does not convert to a std::u8string;
// decimal digits are ASCII, so each char is a whole UTF-8 character.
std::u8string Number(std::size_t number) {
    const std::string digits = std::to_string(number);
    return {digits.begin(), digits.end()};
}

// Only exactly 1 takes the singular: 1 gives "1 person", while 0 gives "0 personer" and 12 "12
// personer".
std::u8string Count(std::uint32_t records) {
    return Number(records) + (records == 1 ? u8" person" : u8" personer");
}

// Which report of several: "Rapport 2 av 3"; of one, "Rapporten" as always.
std::u8string WhichReport(const ConversionSummary& summary) {
    // A count of 0 also lands here, so a summary without a count still reads as a single report.
    if (summary.reportCount <= 1) return u8"Rapporten";
    // reportIndex counts from 0 and the user from 1: index 1 with a count of 3 gives "Rapport 2 av
    // 3".
    return u8"Rapport " + Number(summary.reportIndex + 1) + u8" av " + Number(summary.reportCount);
}

// After a good run of several reports: how many were read, and how many persons were met again.
std::u8string RepeatsOf(const ConversionSummary& summary) {
    // The lead sentence ends in a space because one of three endings follows, for no repeat, one,
    // or more; 3 reports without repeats give "3 rapporter lästes. Ingen person fanns i mer än en
    // av dem."
    std::u8string text = Number(summary.reportCount) + u8" rapporter l\u00e4stes. ";
    if (summary.repeatsLeftOut == 0) return text + u8"Ingen person fanns i mer \u00e4n en av dem.";
    if (summary.repeatsLeftOut == 1) {
        return text + u8"1 upprepning utel\u00e4mnades: en person som redan fanns i en tidigare "
                      u8"rapport.";
    }
    return text + Number(summary.repeatsLeftOut) +
           u8" upprepningar utel\u00e4mnades: personer som redan fanns i en tidigare rapport.";
}

// One output that was not written: which, where, why, and that an earlier file of its name is
// kept as it was (an output is written whole or not at all).
std::u8string NotWritten(std::u8string_view what, const std::filesystem::path& name,
                         bool existed, std::error_code error) {
    // what opens the sentence, so callers pass it capitalised and in the definite form, as
    // "Tabellen".
    std::u8string text = std::u8string(what) + u8" kunde inte skrivas:\n" + Shown(name) +
                         u8"\nOrsak: " + DescribeFileError(error) + u8".";
    if (existed) text += u8"\nDen skrevs inte; den tidigare filen \u00e4r or\u00f6rd.";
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

// Turns the summary into one message, in stages whose order matters: an input that could not be
// read returns at once, then output troubles are gathered into one warning, then a run without
// records is reported, and only what passes all of these is told as a success.
RunMessage DescribeRun(const ConversionRequest& request, const ConversionSummary& summary) {
    const std::u8string input = Shown(summary.inputName);
    const bool several = summary.reportCount > 1;
    if (!summary.inputFound) {
        return {MessageKind::Warning,
                WhichReport(summary) + u8" finns inte:\n" + input +
                    u8"\n\nSkriv rapportens namn p\u00e5 raden In, eller tryck p\u00e5 In och "
                    u8"v\u00e4lj den i listorna. Inget har skrivits."};
    }
    // Failing to open and failing midway through reading share one text; inputError supplies the
    // cause for both.
    if (!summary.inputOpened || summary.inputReadFailed) {
        return {MessageKind::Warning, WhichReport(summary) + u8" kan inte l\u00e4sas:\n" + input +
                                          u8"\nOrsak: " + DescribeFileError(summary.inputError) +
                                          u8"."};
    }

    const bool exporting = summary.kind == OutputKind::Export;
    const std::u8string_view outputWhat = exporting                               ? u8"Importfilen"
                                          : summary.kind == OutputKind::Gedcom ? u8"GEDCOM-filen"
                                                                               : u8"Tabellen";
    std::u8string problems;
    // Joins the problems with a blank line between them and none before the first, so problems
    // stays empty exactly as long as nothing has been added; the tests below rely on that.
    const auto add = [&problems](const std::u8string& problem) {
        if (!problems.empty()) problems += u8"\n\n";
        problems += problem;
    };
    // For use in the middle of a sentence, hence lower case, unlike WhichReport, which begins one.
    const std::u8string_view theReport = several ? u8"en av rapporterna" : u8"rapporten";
    // Tested before outputWritten, so that a name clash gets advice to choose another name instead
    // of a file error as its cause.
    if (summary.outputIsInput) {
        add(std::u8string(outputWhat) + u8" skulle skrivas \u00f6ver " + std::u8string(theReport) +
            u8":\n" + Shown(summary.outputName) +
            u8"\nDen har inte skrivits. Skriv ett annat namn p\u00e5 raden Ut.");
    } else if (!summary.outputWritten) {
        add(NotWritten(outputWhat, summary.outputName, summary.outputExisted, summary.outputError));
    }
    // The notes fields count only for an export. The chain gives at most one notes problem, a
    // clash with a report going before a clash with the import file, and either before a plain
    // write error.
    if (exporting) {
        if (summary.notesIsInput) {
            add(u8"Anteckningsfilen skulle skrivas \u00f6ver " + std::u8string(theReport) +
                u8":\n" + Shown(summary.notesName) +
                u8"\nDen har inte skrivits. Skriv ett annat namn p\u00e5 raden Ut.");
        } else if (summary.notesIsOutput) {
            add(u8"Anteckningsfilen skulle bli samma fil som importfilen:\n" +
                Shown(summary.notesName) +
                u8"\nDen har inte skrivits. Skriv ett annat namn p\u00e5 raden Ut.");
        } else if (!summary.notesWritten) {
            add(NotWritten(u8"Anteckningsfilen", summary.notesName, summary.notesExisted,
                           summary.notesError));
        }
    }
    // The export goes on without a notes file that could not even be begun: say that it did.
    if (!problems.empty() && exporting && summary.outputWritten) {
        // Added last, so it follows the problem it qualifies. With no records it says "0
        // personer", as the test for an empty result comes later and is not reached.
        add(u8"Importfilen skrevs \u00e4nd\u00e5, med " + Count(summary.recordsWritten) + u8":\n" +
            Shown(summary.outputName));
    }
    // One problem is enough for a warning, even when the import file itself was written.
    if (!problems.empty()) {
        return {MessageKind::Warning,
                problems + (several ? u8"\n\nRapporterna \u00e4r or\u00f6rda."
                                    : u8"\n\nRapporten \u00e4r or\u00f6rd.")};
    }

    const std::u8string version(VersionName(request.version));
    // Zero records is a warning although the output was written, since a wrong version setting may
    // be the cause; the text therefore names the version in use. With several reports, only the
    // one in inputName is shown.
    if (summary.recordsWritten == 0 && several) {
        return {MessageKind::Warning,
                u8"Ingen av de " + Number(summary.reportCount) +
                    u8" rapporterna inneh\u00f6ll poster som Vok k\u00e4nner igen; den "
                    u8"f\u00f6rsta \u00e4r\n" + input +
                    u8"\n\nKontrollera att rapporterna kommer fr\u00e5n D\u00f6dskivan och att "
                    u8"r\u00e4tt version \u00e4r vald (nu " + version + u8")."};
    }
    if (summary.recordsWritten == 0) {
        return {MessageKind::Warning,
                u8"Rapporten inneh\u00f6ll inga poster som Vok k\u00e4nner igen:\n" + input +
                    u8"\n\nKontrollera att rapporten kommer fr\u00e5n D\u00f6dskivan och att "
                    u8"r\u00e4tt version \u00e4r vald (nu " + version + u8")."};
    }
    // Reached only with at least one record and no problem. One person exported gives "1 person
    // skrevs till", the file name, then "och anteckningarna till" and the notes name; the full
    // stop is added after whichever name came last.
    std::u8string text = Count(summary.recordsWritten) + u8" skrevs till\n" +
                         Shown(summary.outputName);
    if (exporting) text += u8"\noch anteckningarna till\n" + Shown(summary.notesName);
    text += u8".";
    if (several) text += u8"\n\n" + RepeatsOf(summary);
    return {MessageKind::Information, text};
}

}  // namespace vok
