// Capitalised words for the names and places of version 1 reports, which are printed in capitals.
#include "capitalise_words.h"

#include "text.h"

namespace vok {

void CapitaliseWordsInto(char* to, std::string_view text) {
    if (text.empty()) return;
    to[0] = UpperCp1252(text[0]);
    for (std::size_t i = 1; i < text.size(); ++i) to[i] = LowerCp1252(text[i]);

    // A word starts after a space, or after one "(" there. Words starting with "l\xE4n" (the
    // county, as in "Stockholms l\xE4n") stay lower case.
    constexpr std::string_view kCounty = "l\xE4" "n";
    for (std::size_t space = text.find(' '); space != std::string_view::npos;
         space = text.find(' ', space + 1)) {
        std::size_t start = space + 1;
        if (start < text.size() && text[start] == '(') ++start;
        if (start < text.size() && !StartsWithLowered(text.substr(start), kCounty)) {
            to[start] = UpperCp1252(text[start]);
        }
    }
}

void AssignCapitalisedWords(std::string& result, std::string_view text) {
    result.resize(text.size());
    CapitaliseWordsInto(result.data(), text);
}

std::string CapitaliseWords(std::string_view text) {
    std::string result;
    AssignCapitalisedWords(result, text);
    return result;
}

}  // namespace vok
