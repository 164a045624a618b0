// Entries of SDB1 and SDB2 reports for tests and the benchmark: one person's lines in the layout
// of each version, built from the parts that differ.
#include "report_entries.h"

#include <utility>

#include "cp1252.h"

namespace vok::test {

// Builds a person's entry as separate lines first and joins them with line ends afterwards.
// EntryLines settles the order and wording for the version, EntryText and Report turn lines into
// text, and FullEntry supplies an entry with most parts filled in. The literals with Swedish
// letters go through Cp1252, while the parts a caller supplies are taken as bytes already in the
// report's encoding.
std::vector<std::string> EntryLines(ReportVersion version, const Entry& entry) {
    const bool sdb1 = version == ReportVersion::Sdb1;
    std::vector<std::string> lines;
    // A part left empty gives no line at all, so tests can leave out what they don't need.
    const auto add = [&lines](std::string line) {
        if (!line.empty()) lines.push_back(std::move(line));
    };
    const auto addAll = [&add](const std::vector<std::string>& more) {
        for (const std::string& line : more) add(line);
    };
    add(entry.personnr);
    add(entry.name);
    add(entry.street);
    add(entry.postal);
    // The registration lines stand before the death and birth lines in SDB2, but after them in
    // SDB1.
    if (!sdb1) addAll(entry.registration);
    // The part itself is tested because the line with its prefix would never be empty, and add
    // would let it through.
    if (!entry.death.empty()) add(Cp1252("Död ") + entry.death);
    if (!entry.birth.empty()) add(Cp1252("Född ") + entry.birth);
    if (sdb1) addAll(entry.registration);
    addAll(entry.comments);
    const std::string source = !entry.source.empty() ? entry.source : sdb1 ? "SDB1" : "SDB2";
    if (sdb1) {
        add(Cp1252("Källa: ") + source);
    } else {
        add(Cp1252("Källor:"));
        add(source);
    }
    // Goes past add, which would drop the empty line.
    if (entry.blankLineAfter) lines.emplace_back();
    return lines;
}

std::string EntryText(ReportVersion version, const Entry& entry, std::string_view lineEnd) {
    std::string text;
    for (const std::string& line : EntryLines(version, entry)) (text += line) += lineEnd;
    return text;
}

// The day runs from 1 to 28 for numbers from zero up: 27 gives 28, and 28 gives 1 again. It also
// ends the name and street, which therefore repeat after 28 entries.
Entry FullEntry(ReportVersion version, int number, std::string personnr, std::string comment) {
    const std::string day = std::to_string(number % 28 + 1);
    Entry entry;
    entry.personnr = std::move(personnr);
    entry.death = day + "/5 1980";
    entry.birth = "3/2 1901 i Storby";
    entry.comments = {std::move(comment)};
    entry.blankLineAfter = true;
    // The source stays empty in this branch, so EntryLines fills in its default.
    if (version == ReportVersion::Sdb1) {
        entry.name = "ANDERSSON, KARL " + day;
        entry.street = "STORGATAN " + day;
        entry.postal = Cp1252("123 45 SMÅBY");
        entry.registration = {"Mantalsskriven Storby", Cp1252("Kyrkobokf. Småby förs.")};
    } else {
        entry.name = "Andersson, Karl " + day;
        entry.street = "Storgatan " + day;
        entry.postal = Cp1252("123 45 Småby");
        entry.registration = {Cp1252("Kyrkobokförd i Småby,"), "mantalsskriven i Storby"};
        entry.source = Cp1252("Skattelängd 1981");
    }
    return entry;
}

namespace {

// Serves both string views and strings, since each line is read through a view without a copy.
template <typename Lines>
std::string CrLfLines(const Lines& lines) {
    std::string report;
    for (std::string_view line : lines) {
        report.append(line);
        report.append("\r\n");
    }
    return report;
}

}  // namespace

std::string Report(std::initializer_list<std::string_view> lines) { return CrLfLines(lines); }

// Accepts the vector from EntryLines, whose blank last line then becomes a bare CR LF.
std::string Report(std::span<const std::string> lines) { return CrLfLines(lines); }

}  // namespace vok::test
