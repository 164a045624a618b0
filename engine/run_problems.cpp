// What there is to tell about a run, decided once for the windows and the command-line converter.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "conversion.h"
#include "file_errors.h"

namespace vok {

namespace {

// Turns one file's refusal into at most one problem. The problem keeps a pointer to the outcome,
// so the outcome must outlive the list. The switch has no default: a refusal added to the enum
// without a case here would pass silently, with nothing told.
void AddFileProblems(const FileOutcome& file, std::vector<Problem>& problems) {
    switch (file.refusal) {
        case FileRefusal::None:
        case FileRefusal::NoPerson:  // told once for the run
            return;
        case FileRefusal::NamesAReport:
            problems.push_back({ProblemKind::FileNamesAReport, 0, &file});
            return;
        case FileRefusal::NamesTheOutput:
            problems.push_back({ProblemKind::NotesNamesOutput, 0, &file});
            return;
        case FileRefusal::PartnerFailed:  // told after the other file's own problem
            return;
        case FileRefusal::DanglingLink:
        case FileRefusal::SystemError:
        case FileRefusal::RunFailed:  // its reason is told of the report or the stop, if any
            problems.push_back({ProblemKind::FileNotWritten, 0, &file});
            return;
    }
}

}  // namespace

// Builds the list in the order it is told: reports, the stop, each file's own problem, the partner
// held back, reports without persons, temporary files. The file problems point into summary, so
// the caller must keep it alive and in place as long as the result is used.
std::vector<Problem> ProblemsOf(const ConversionSummary& summary) {
    std::vector<Problem> problems;
    // A missing report stops the run before anything is begun: that is all there is to tell.
    for (std::size_t i = 0; i < summary.reports.size(); ++i) {
        if (summary.reports[i].state == ReportState::Missing) {
            // Only the first missing report is named, even if several are. The outer braces make
            // the list, the inner ones its single problem.
            return {{ProblemKind::ReportMissing, i, nullptr}};
        }
    }
    // Records whether the list already explains why the run failed. It starts with the stop,
    // although that problem is pushed only after the reports, and the loop below adds unreadable
    // and changed reports. If it stays false, a file refused with RunFailed is told as not
    // written, since nothing else would account for it.
    bool runFailed = summary.stopped;
    for (std::size_t i = 0; i < summary.reports.size(); ++i) {
        if (summary.reports[i].state == ReportState::Unreadable) {
            problems.push_back({ProblemKind::ReportUnreadable, i, nullptr});
            runFailed = true;
        } else if (summary.reports[i].state == ReportState::Changed) {
            problems.push_back({ProblemKind::ReportChanged, i, nullptr});
            runFailed = true;
        }
    }
    if (summary.stopped) problems.push_back({ProblemKind::RunStopped, 0, nullptr});
    // The output comes first and always exists; the notes are null when the summary has none. Both
    // loops over the pair and the problem that carries files[0] and files[1] rely on this order.
    const FileOutcome* const files[] = {&summary.output, summary.notes ? &*summary.notes : nullptr};
    for (const FileOutcome* file : files) {
        if (file == nullptr) continue;
        // A file held back by the report or the stop told above needs no word of its own.
        if (file->refusal == FileRefusal::RunFailed && runFailed) continue;
        AddFileProblems(*file, problems);
    }
    // Held back for the other file of the pair: told once that file's reason has been.
    for (const FileOutcome* file : files) {
        // This takes a second pass because either file may be the one held back. If the output has
        // PartnerFailed and the notes have NamesTheOutput, the list gets NotesNamesOutput first
        // and PartnerNotWritten for the output after it; a single pass would reverse them.
        if (file != nullptr && file->refusal == FileRefusal::PartnerFailed) {
            problems.push_back({ProblemKind::PartnerNotWritten, 0, file});
        }
    }
    const bool allRead = std::all_of(
        summary.reports.begin(), summary.reports.end(),
        [](const ReportOutcome& report) { return report.state == ReportState::ReadWhole; });
    // Counts mean something only when every report was read to its end, and an earlier problem
    // matters more than an empty report. This is also where a file refused with NoPerson gets its
    // explanation, as AddFileProblems adds nothing for it.
    if (problems.empty() && allRead) {
        for (std::size_t i = 0; i < summary.reports.size(); ++i) {
            const ReportOutcome& report = summary.reports[i];
            // Repeats count as persons found: a report with 0 records written and 3 repeats left
            // out held only people met earlier, so it is not called empty.
            if (report.recordsWritten == 0 && report.repeatsLeftOut == 0) {
                problems.push_back({ProblemKind::ReportWithoutPersons, i, files[0], files[1]});
            }
        }
    }
    // Whatever failed, a temporary file still on the disk is named, for the user to remove.
    for (const FileOutcome* file : files) {
        // Comes after the test for an empty list above, so that a leftover file does not hide a
        // report without persons.
        if (file != nullptr && !file->leftBehind.empty()) {
            problems.push_back({ProblemKind::TemporaryLeftBehind, 0, file});
        }
    }
    return problems;
}

// Gives remarks on a run that succeeded; if either file was not written the list is empty and only
// the problems are told. Each notice holds its report's index, by which the caller finds the
// outcome to pass to DescribeNotice.
std::vector<Notice> NoticesOf(const ConversionSummary& summary) {
    std::vector<Notice> notices;
    if (!AllWritten(summary)) return notices;
    for (std::size_t i = 0; i < summary.reports.size(); ++i) {
        const ReportOutcome& report = summary.reports[i];
        if (report.state != ReportState::ReadWhole) continue;
        const auto tell = [&](NoticeKind kind, bool told) {
            if (told) notices.push_back({kind, i});
        };
        tell(NoticeKind::SavedAsUnicode, report.encoding != ReportEncoding::Windows1252);
        tell(NoticeKind::CharactersReplaced, report.charactersReplaced > 0);
        tell(NoticeKind::InvalidBytes, report.invalidBytes > 0);
        tell(NoticeKind::MixedLineEnds, report.mixedLineEnds);
        // The opposite of the test for ReportWithoutPersons. A report that gave nobody is already
        // told of there, so its cut-off entry is not mentioned as well.
        const bool gavePersons = report.recordsWritten > 0 || report.repeatsLeftOut > 0;
        tell(NoticeKind::EntryCutOff, report.entryCutOff && gavePersons);
    }
    return notices;
}

namespace {

std::u8string_view EncodingName(ReportEncoding encoding) {
    switch (encoding) {
        case ReportEncoding::Utf8:
            return u8"UTF-8";
        case ReportEncoding::Utf16LittleEndian:
        case ReportEncoding::Utf16BigEndian:
            return u8"UTF-16";
        case ReportEncoding::Windows1252:
            // Leaves the switch for the return below it, which also gives the function a result
            // for a value outside the enum.
            break;
    }
    return u8"Windows-1252";
}

std::u8string Count(std::uint64_t count) {
    const std::string digits = std::to_string(count);
    // char and char8_t are distinct types, so the string is built from iterators. Digits are ASCII
    // and therefore the same bytes in UTF-8.
    return {digits.begin(), digits.end()};
}

}  // namespace

// Makes a Swedish clause without a final full stop. It does not look at the notice's index: report
// and reportName must belong to the report that index names, or the counts and encoding will be
// another report's.
std::u8string DescribeNotice(const Notice& notice, const ReportOutcome& report,
                             std::u8string_view reportName) {
    const std::u8string which(reportName);
    switch (notice.kind) {
        case NoticeKind::SavedAsUnicode:
            return which + u8" var sparad som " + std::u8string(EncodingName(report.encoding));
        case NoticeKind::CharactersReplaced:
            return Count(report.charactersReplaced) + u8" tecken i " + which +
                   u8" finns inte i Windows-1252 och skrevs som n\u00e4rmaste motsvarighet eller "
                   u8"som \"?\"";
        case NoticeKind::InvalidBytes: {
            const bool one = report.invalidBytes == 1;
            // With 3 invalid bytes in UTF-8 this gives "3 byte i", the name, "var inga giltiga
            // UTF-8-tecken" and the ending about Windows-1252; with 1 it says "var inget giltigt".
            // The ending depends on the encoding: UTF-16 of either byte order tells of "?", and
            // Windows-1252 gets no ending.
            std::u8string text = Count(report.invalidBytes) + u8" byte i " + which +
                                 (one ? u8" var inget giltigt " : u8" var inga giltiga ") +
                                 std::u8string(EncodingName(report.encoding)) + u8"-tecken";
            if (report.encoding == ReportEncoding::Utf8) {
                text += u8" och l\u00e4stes som Windows-1252";
            } else if (report.encoding != ReportEncoding::Windows1252) {
                text += u8" och blev \"?\"";
            }
            return text;
        }
        case NoticeKind::MixedLineEnds:
            return u8"raderna i " + which +
                   u8" slutade b\u00e5de med CR LF och med enbart LF, och b\u00e5da l\u00e4stes "
                   u8"som radslut";
        case NoticeKind::EntryCutOff:
            // The number is fixed because entryCutOff is a flag, not a count.
            return u8"1 post i slutet av " + which + u8" var ofullst\u00e4ndig och skrevs inte";
    }
    return {};
}

// Notes that were not asked for do not count against the run.
bool AllWritten(const ConversionSummary& summary) {
    return summary.output.Written() && (!summary.notes || summary.notes->Written());
}

// The first match wins, so the order of the tests is part of the result: a specific FileError must
// stand above the general condition it also equals. Comparing with std::errc goes by the meaning
// of a code, so system codes match without being listed by number.
std::u8string DescribeFileError(std::error_code error) {
    if (error == std::errc::no_such_file_or_directory) return u8"mappen eller filen finns inte";
    // Before the full disk it also compares equal to: it is not the output's disk.
    if (error == FileError::ScratchSpaceFull) {
        return u8"det tillf\u00e4lliga utrymmet tog slut (en post var f\u00f6r l\u00e5ng f\u00f6r "
               u8"minnet och skrevs undan i den tillf\u00e4lliga mappen)";
    }
    if (error == FileError::IdentifierSpaceFull) {
        return u8"det tillf\u00e4lliga utrymmet tog slut (personernas identifierare skrevs undan i "
               u8"den tillf\u00e4lliga mappen)";
    }
    if (error == FileError::NoScratchFile) {
        return u8"ingen fil kunde g\u00f6ras i den tillf\u00e4lliga mappen f\u00f6r personernas "
               u8"identifierare; finns mappen som TEMP eller TMPDIR anger?";
    }
    // Before the denied access they also compare equal to.
    if (error == FileError::ReadOnlyFile) {
        return u8"filen \u00e4r skrivskyddad; ta bort skrivskyddet under filens Egenskaper, eller "
               u8"v\u00e4lj ett annat namn";
    }
    if (error == FileError::FolderNotWritable) {
        return u8"du f\u00e5r inte skriva i mappen; v\u00e4lj en annan mapp, till exempel Dokument";
    }
    if (error == std::errc::device_or_resource_busy || error == std::errc::text_file_busy) {
        return u8"filen anv\u00e4nds av ett annat program; st\u00e4ng den d\u00e4r och k\u00f6r "
               u8"igen";
    }
    // Reached only when neither the read-only file nor the folder above matched, so the text can
    // give no more precise advice.
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
        return u8"du saknar beh\u00f6righet";
    }
    if (error == std::errc::no_space_on_device) return u8"disken \u00e4r full";
    if (error == std::errc::file_too_large) {
        return u8"filen blev f\u00f6r stor f\u00f6r systemets gr\u00e4ns";
    }
    if (error == std::errc::read_only_file_system) return u8"disken \u00e4r skrivskyddad";
    if (error == std::errc::is_a_directory) return u8"det \u00e4r en mapp, inte en fil";
    if (error == std::errc::not_a_directory)
        return u8"en del av s\u00f6kv\u00e4gen \u00e4r ingen mapp";
    if (error == std::errc::filename_too_long) return u8"namnet \u00e4r f\u00f6r l\u00e5ngt";
    if (error == std::errc::invalid_argument) return u8"namnet g\u00e5r inte att anv\u00e4nda";
    if (error == std::errc::not_enough_memory) return u8"minnet tog slut";
    if (error == std::errc::operation_canceled) return u8"k\u00f6rningen avbr\u00f6ts";
    if (error == std::errc::too_many_symbolic_link_levels) {
        return u8"en symbolisk l\u00e4nk leder i en cirkel";
    }
    // A general code given this program's own meaning: the wait for another run on the same file
    // ran out.
    if (error == std::errc::timed_out) {
        return u8"en annan k\u00f6rning skriver samma fil och blev inte klar";
    }
    // The code std::thread reports when a thread cannot be started.
    if (error == std::errc::resource_unavailable_try_again) {
        return u8"systemet gav inga fler tr\u00e5dar";
    }
    if (error == std::errc::io_error) return u8"disken gick inte att l\u00e4sa eller skriva";
    // A code of zero matches none of the conditions above. Without this line the user would be
    // shown the system's message for success as the reason for a failure.
    if (!error) return u8"ok\u00e4nt fel";
    const std::string message = error.message();
    return u8"systemet svarade: " + std::u8string(message.begin(), message.end());
}

}  // namespace vok
