// The line of a Fornlid import file (the export) that tests expect, built from its columns.
#pragma once

#include <string>

namespace vok::test {

// The columns that carry something, named as the record's fields and in the line's order; the
// others are always empty. Names and places as the line carries them (SDB1's capitalised).
struct ExportColumns {
    std::string number;  // the record's number
    std::string Fornamn;
    std::string Efternamn;
    std::string Foddat;
    std::string Fodort;
    std::string Doddat;
    std::string Ort;
    std::string Adress;
    std::string Kalla;
};

// The eighteen columns, each closed by "\", and CR LF: number, -, -, first names, surname, birth
// date, -, birth place, -, -, -, death date, -, town, address, -, -, source.
std::string ExportLine(const ExportColumns& columns);

}  // namespace vok::test
