// The line of a Fornlid import file (the export) that tests expect, built from its columns.
#include "export_line.h"

#include <string_view>

namespace vok::test {

// Puts the caller's columns at their fixed places among the empty ones as views, then joins them
// in one pass. The values go in exactly as given, with nothing escaped or trimmed, so the caller
// supplies them as the line should carry them.
std::string ExportLine(const ExportColumns& columns) {
    const std::string_view none;
    const std::string_view line[] = {columns.number,
                                     none,
                                     none,
                                     columns.Fornamn,
                                     columns.Efternamn,
                                     columns.Foddat,
                                     none,
                                     columns.Fodort,
                                     none,
                                     none,
                                     none,
                                     columns.Doddat,
                                     none,
                                     columns.Ort,
                                     columns.Adress,
                                     none,
                                     none,
                                     columns.Kalla};
    std::string text;
    // The separator follows the last column too: with only number set to "7", the text is 7 and
    // eighteen backslashes before the CR LF.
    for (const std::string_view column : line) (text += column) += '\\';
    return text + "\r\n";
}

}  // namespace vok::test
