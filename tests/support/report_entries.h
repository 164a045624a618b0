// Entries of SDB1 and SDB2 reports for tests and the benchmark: one person's lines in the layout
// of each version, built from the parts that differ.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "death_record.h"

namespace vok::test {

// One person's entry as a report prints it, in Windows-1252. A line left empty is not printed.
struct Entry {
    std::string personnr = "19010203-1234";
    std::string name = "Andersson, Karl Johan";  // "surname, given names"
    std::string street = "Storgatan 5";
    std::string postal = "123 45 Storby";
    // SDB2 prints them after the postal line, SDB1 after the birth line.
    std::vector<std::string> registration;
    std::string death;  // what follows "Död ": "4/5 1980"
    std::string birth;  // what follows "Född ": "3/2 1901 i Storby"
    std::vector<std::string> comments;
    // What follows "Källa: " (SDB1) or the line after "Källor:" (SDB2); empty: "SDB1" or "SDB2".
    std::string source;
    bool blankLineAfter = false;  // an empty line closes the entry, as a printed page has it
};

// The entry's lines in the version's order, without their line ends.
std::vector<std::string> EntryLines(ReportVersion version, const Entry& entry);

// The entry's lines, each ended with lineEnd.
std::string EntryText(ReportVersion version, const Entry& entry, std::string_view lineEnd = "\r\n");

// Person `number` with every part an entry of the version can have: registration, death and
// birth, the comment, a source and the closing empty line; SDB1 in capitals as it prints them.
// The name, street and death day differ from person to person (the day runs 1 to 28).
Entry FullEntry(ReportVersion version, int number, std::string personnr, std::string comment);

// The lines, each ended with CR LF as the printer writes them.
std::string Report(std::initializer_list<std::string_view> lines);
std::string Report(std::span<const std::string> lines);

}  // namespace vok::test
