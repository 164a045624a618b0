// The reader of version 2 reports: a rule table over one cleaned line at a time.
#include "sdb2_reader.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "out_of_line.h"
#include "report_fields.h"
#include "text.h"

namespace vok {

namespace {

// A report keyword in lower case, spelt with the Windows-1252 letters and with the DOS code page
// bytes (o-umlaut 0x94, a-umlaut 0x84) that reports printed from DOS carry.
struct Keyword {
    std::string_view windows;
    std::string_view dos;
};

constexpr Keyword kDeath{
    "d\xF6"
    "d",
    "d\x94"
    "d"};
constexpr Keyword kBirth{
    "f\xF6"
    "dd",
    "f\x94"
    "dd"};
constexpr Keyword kParishRegistration{
    "kyrkobokf\xF6"
    "rd",
    "kyrkobokf\x94"
    "rd"};
constexpr Keyword kCivilRegistration{
    "folkbokf\xF6"
    "rd",
    "folkbokf\x94"
    "rd"};
constexpr Keyword kSourcesHeading{
    "k\xE4"
    "llor:",
    "k\x84"
    "llor:"};

constexpr std::string_view kCensusWord = "mantalsskriven";
static_assert(IsLoweredAsciiWord(kCensusWord));

bool BeginsWithEitherSpelling(std::string_view line, const Keyword& keyword) {
    return StartsWithLowered(line, keyword.windows) || StartsWithLowered(line, keyword.dos);
}

// Both spellings share their first letter. Every line is held against up to six keywords and
// nearly all of them fail on that letter, so it is tested first, inline.
inline bool BeginsWith(std::string_view line, const Keyword& keyword) {
    return !line.empty() && LowerCp1252(line.front()) == keyword.windows.front() &&
           BeginsWithEitherSpelling(line, keyword);
}

// Page headers, footers and rules of the printed report; never counted as entry lines.
bool IsPageFurniture(std::string_view line) {
    if (line.empty()) return true;
    // Nearly every line is none of them, which its first character mostly tells at once.
    const char first = line.front();
    if (first != 'S' && first != 'P' && first != '-') return false;
    std::string_view head = Left(line, 10);
    return head == "Sveriges D" || head == "Poster, i " || head == "----------";
}

// The census registration is the part of the registration text from "mantalsskriven" on. The
// search starts where the last one gave up (less the word's length, for a word split across an
// append), so a registration that runs on for megabytes is searched once, not at every birth line.
void SplitCensusRegistration(ReaderState& job) {
    DeathRecord& record = job.record;
    const std::size_t overlap = kCensusWord.size() - 1;
    const std::size_t from = job.CensusSearchedTo > overlap ? job.CensusSearchedTo - overlap : 0;
    const std::size_t found =
        InStrIgnoringCaseAscii(std::string_view(record.Kyrkobokf).substr(from), kCensusWord);
    // Without the word there is nothing to take out. A census text that an earlier birth line
    // of the entry took out is kept rather than wiped.
    if (found == 0) {
        job.CensusSearchedTo = record.Kyrkobokf.size();
        return;
    }
    const std::size_t census = from + found;
    record.Mantalskr.assign(Mid(record.Kyrkobokf, census + kCensusWord.size() + 1));
    record.Kyrkobokf.resize(census - 1);
    job.CensusSearchedTo = record.Kyrkobokf.size();  // the first word was there: none before it
}

// Both dates are nearly always 'yyyy-mm-dd': compared as ten bytes, which needs no call, where
// texts of any length are compared with one.
bool SameDate(const std::string& date, const std::string& other) {
    constexpr std::size_t kDateSize = 10;
    if (date.size() == kDateSize && other.size() == kDateSize) {
        return std::memcmp(date.data(), other.data(), kDateSize) == 0;
    }
    return date == other;
}

VOK_OUT_OF_LINE void ReadBirthLine(ReaderState& job, std::string_view line) {
    DeathRecord& record = job.record;
    if (!record.Kyrkobokf.empty()) SplitCensusRegistration(job);
    job.RegistrationMark = 0;

    std::string_view dateText = SplitBirthPlace(Trim(Mid(line, 5)), record);
    NormaliseReportDateInto(record.Foddat, dateText);
    // The marker goes in front of Kommentar; it is put there when the record is written.
    if (!record.Foddat.empty() && !SameDate(record.Foddat, job.PersonnrDate))
        AddOne(job.PendingDateMarkers);
}

// Counts the line within its entry. An entry may run past what the 16-bit counters hold (a
// registration that swallows the following entries, thousands of comment lines). The rules look
// only at the line numbers 1 to 4 and at how far the line lies from the sources heading and the
// registration mark, so a long entry's counters are moved down together, keeping those
// distances, instead of sticking at the top, where the closing line would never be found.
void CountEntryLine(ReaderState& job) {
    constexpr int kTop = std::numeric_limits<std::int16_t>::max();
    constexpr int kShift = 16384;
    if (job.EntryLineIndex == kTop) {
        job.EntryLineIndex = static_cast<std::int16_t>(kTop - kShift);
        // A heading or mark this far back only needs to stay behind the line (and a mark above 0).
        int heading = job.SourceHeaderIndex > kShift ? job.SourceHeaderIndex - kShift : 0;
        int mark = job.RegistrationMark > kShift ? job.RegistrationMark - kShift
                                                 : (job.RegistrationMark > 0 ? 1 : 0);
        job.SourceHeaderIndex = static_cast<std::int16_t>(heading);
        job.RegistrationMark = static_cast<std::int16_t>(mark);
    }
    AddOne(job.EntryLineIndex);
}

// What the rules do, each out of line: the line's test picks one of them, and most lines end
// in the tests, which then need none of the registers that these bodies take in and out.
VOK_OUT_OF_LINE void ReadIdentityLine(ReaderState& job, std::string_view line) {
    job.record.Personnr.assign(line);
    AddOne(job.RecordCounter);
    BirthDateFromPersonnrInto(job.PersonnrDate, line);
}

VOK_OUT_OF_LINE void ReadDeathLine(ReaderState& job, std::string_view line) {
    NormaliseReportDateInto(job.record.Doddat, Trim(Mid(line, 4)));
    job.RegistrationMark = 0;
}

// The registration text runs on until a death or birth line.
VOK_OUT_OF_LINE void ContinueRegistration(ReaderState& job, std::string_view line) {
    std::string& registration = job.record.Kyrkobokf;
    registration += ' ';
    registration.append(line);
    job.RegistrationMark = job.EntryLineIndex;
}

VOK_OUT_OF_LINE void StartRegistration(ReaderState& job, std::string_view line) {
    job.record.Kyrkobokf.assign(line);
    job.CensusSearchedTo = 0;
    job.RegistrationMark = job.EntryLineIndex;
}

VOK_OUT_OF_LINE void ReadSourceLine(ReaderState& job, std::string_view line, RecordSink& sink) {
    job.record.Kalla.assign(line);
    WriteRecord(job, sink);
}

// The rules in their fixed order; the first whose test the line meets is applied.
void ApplyRule(ReaderState& job, std::string_view line, RecordSink& sink) {
    DeathRecord& record = job.record;
    const int n = job.EntryLineIndex;

    if (n == 1) {
        ReadIdentityLine(job, line);
    } else if (BeginsWith(line, kDeath)) {
        ReadDeathLine(job, line);
    } else if (BeginsWith(line, kBirth)) {
        ReadBirthLine(job, line);
    } else if (job.RegistrationMark > 0 && n > job.RegistrationMark) {
        ContinueRegistration(job, line);
    } else if (BeginsWith(line, kParishRegistration) || BeginsWith(line, kCivilRegistration)) {
        StartRegistration(job, line);
    } else if (n == 2) {
        SplitName(line, record);
    } else if (n == 3 || n == 4) {
        ApplyAddressLine(line, record);
    } else if (BeginsWith(line, kSourcesHeading)) {
        job.SourceHeaderIndex = job.EntryLineIndex;
    } else if (n == job.SourceHeaderIndex + 1) {
        ReadSourceLine(job, line, sink);
    } else {
        AppendComment(job, line);
    }
}

// One line as read. Inline in the report's loop, where a call for every line would cost more than
// most lines' rules do.
inline void ReadLine(ReaderState& state, std::string_view rawLine, RecordSink& sink) {
    const std::string_view line = CleanReportLine(rawLine);
    if (IsPageFurniture(line)) return;
    CountEntryLine(state);
    ApplyRule(state, line, sink);
}

}  // namespace

void ReadSdb2Line(ReaderState& state, std::string_view rawLine, RecordSink& sink) {
    ReadLine(state, rawLine, sink);
}

void ReadSdb2Report(LineReader& input, ReaderState& state, RecordSink& sink) {
    input.ForEachLine([&](std::string_view line) { ReadLine(state, line, sink); });
}

}  // namespace vok
