// Capitalised words for the names and places of version 1 reports, which are printed in capitals.
#pragma once

#include <string>
#include <string_view>

namespace vok {

// Upper-cases the first letter of every word (after a space, or after one "(" there), the rest
// lower case; a later word starting with "l\u00e4n" (the county) stays lower case.
std::string CapitaliseWords(std::string_view text);
// The same into result, reusing its capacity.
void AssignCapitalisedWords(std::string& result, std::string_view text);
// The same, as text.size() bytes put at to (straight into an output block).
void CapitaliseWordsInto(char* to, std::string_view text);

}  // namespace vok
