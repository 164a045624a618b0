// The reader of version 1 reports: a rule table over one cleaned line at a time.
#include "sdb1_reader.h"

#include <string_view>

#include "report_fields.h"
#include "text.h"

namespace vok {

namespace {

// True when the line, lower-cased, holds letters at position (1-based); a line too short never
// matches.
bool HasLoweredAt(std::string_view line, std::size_t position, std::string_view letters) {
    return StartsWithLowered(Mid(line, position), letters);
}

// The ninth character is a hyphen, and the first: tested in that order, as nearly every line of
// thirteen characters that is no identity number has no hyphen there.
bool IsIdentityLine(std::string_view line) {
    return line.size() == 13 && line[8] == '-' && InStr(line, "-") == 9;
}

// D?d: the second letter is not looked at, so both spellings of the o-umlaut (and any
// other byte) match.
bool IsDeathLine(std::string_view line) {
    return HasLoweredAt(line, 1, "d") && HasLoweredAt(line, 3, "d");
}

bool IsBirthLine(std::string_view line) {
    return HasLoweredAt(line, 1, "f") && HasLoweredAt(line, 3, "dd");
}

constexpr std::string_view kCensusMark = "skr";
static_assert(IsLoweredAsciiWord(kCensusMark));

bool IsCensusLine(std::string_view line) {
    return StartsWithLowered(line, "mant") && InStrIgnoringCaseAscii(line, kCensusMark) != 0;
}

bool IsParishLine(std::string_view line) { return StartsWithLowered(line, "kyrkobokf."); }

bool IsSourceLine(std::string_view line) {
    return HasLoweredAt(line, 1, "k") && HasLoweredAt(line, 3, "lla:");
}

void ReadBirthLine(DeathRecord& record, std::string_view line) {
    std::string_view dateText = SplitBirthPlace(Trim(Mid(line, 5)), record);
    NormaliseReportDateInto(record.Foddat, dateText);
}

void ReadCensusLine(DeathRecord& record, std::string_view line) {
    std::size_t space = InStr(line, " ");
    if (space == 0) {
        record.Mantalskr.clear();
    } else {
        record.Mantalskr.assign(Trim(Mid(line, space + 1)));
    }
}

// A birth date that differs from the identity number's is flagged once, in front of the
// comments, and the comments themselves are kept.
void ReadCommentLine(ReaderState& job, std::string_view line) {
    AppendComment(job, line);
    std::string& kommentar = job.record.Kommentar;
    const std::string& foddat = job.record.Foddat;
    if (!foddat.empty() && foddat != job.PersonnrDate &&
        !kommentar.starts_with(kDateMismatchMarker)) {
        PutDateMarkersInFront(kommentar, 1);
    }
}

// The rules in their fixed order; the first whose test the line meets is applied. Each keyword's
// test is guarded by the keyword's first letter, which the line (never empty here) lowers once:
// the test implies the guard, so the outcome is the test's, and most lines fail on the letter.
void ApplyRule(ReaderState& job, std::string_view line, RecordSink& sink) {
    DeathRecord& record = job.record;
    const int n = job.EntryLineIndex;
    const char first = LowerCp1252(line.front());

    if (IsIdentityLine(line)) {
        record.Personnr.assign(line);
        AddOne(job.RecordCounter);
        BirthDateFromPersonnrInto(job.PersonnrDate, line);
    } else if (first == 'd' && IsDeathLine(line)) {
        NormaliseReportDateInto(record.Doddat, Trim(Mid(line, 4)));
    } else if (first == 'f' && IsBirthLine(line)) {
        ReadBirthLine(record, line);
    } else if (first == 'm' && IsCensusLine(line)) {
        ReadCensusLine(record, line);
    } else if (first == 'k' && IsParishLine(line)) {
        record.Kyrkobokf.append(Trim(Mid(line, 11)));
    } else if (n == 2) {
        SplitName(line, record);
    } else if (n == 3 || n == 4) {
        ApplyAddressLine(line, record);
    } else if (first == 'k' && IsSourceLine(line)) {
        record.Kalla.assign(Trim(Mid(line, 7)));
        WriteRecord(job, sink);
    } else {
        ReadCommentLine(job, line);
    }
}

// One line as read. Inline in the report's loop, where a call for every line would cost more than
// most lines' rules do.
inline void ReadLine(ReaderState& state, std::string_view rawLine, RecordSink& sink) {
    const std::string_view line = CleanReportLine(rawLine);
    if (line.empty()) return;
    AddOne(state.EntryLineIndex);
    ApplyRule(state, line, sink);
}

}  // namespace

void ReadSdb1Line(ReaderState& state, std::string_view rawLine, RecordSink& sink) {
    ReadLine(state, rawLine, sink);
}

void ReadSdb1Report(LineReader& input, ReaderState& state, RecordSink& sink) {
    input.ForEachLine([&](std::string_view line) { ReadLine(state, line, sink); });
}

}  // namespace vok
