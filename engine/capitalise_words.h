// Capitalised words for the names and places of version 1 reports, which are printed in capitals:
// the Fornlid export's, byte by byte in Windows-1252, and the GEDCOM output's, of the decoded text.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vok {

// ---- The Fornlid export --------------------------------------------------------------------

// Upper-cases the first letter of every word (after a space, or after one "(" there), the rest
// lower case; a later word starting with "l\u00e4n" (the county) stays lower case.
std::string CapitaliseWords(std::string_view text);
// The same into result, reusing its capacity.
void AssignCapitalisedWords(std::string& result, std::string_view text);
// The same, as text.size() bytes put at to (straight into an output block).
void CapitaliseWordsInto(char* to, std::string_view text);

// ---- GEDCOM --------------------------------------------------------------------------------

// How a report text is cased. Version 1 reports print names and places in capitals, which
// GEDCOM writes with capitalised words; abbreviations (USA, DDR, ...) stay capitals, and in a
// name the particles before a surname (von, af, de, ...) are lower case. Text with a lower-case
// letter anywhere is kept as it is.
enum class Casing { AsWritten, Name, Place };

// Text printed in capitals gets capitalised words, as casing says: a word starts after a space,
// a hyphen or a "(", and its first letter is upper case, the rest lower case, and so is the
// letter after the O' of an Irish name (O'Neill); "l\u00e4n" and "l\u00e4ns" after the first
// word stay lower case. Text that has a lower-case letter anywhere is
// kept as it is ('McDonald', 'von Essen').
void CapitaliseCapitals(std::u32string& codes, Casing casing);
// The same of the bytes of Windows-1252 text that holds no byte 0x80-0x9F, whose bytes are their
// own code points: cased where they stand, as the code points would be.
void CapitaliseCapitals(std::span<char> bytes, Casing casing);

}  // namespace vok
