// The reader of version 1 reports, and the word capitalising of its export lines.
#pragma once

#include <string>
#include <string_view>

#include "line_io.h"
#include "reader_state.h"

namespace vok {

// Applies the rules to one line as read (it is cleaned here); a source line hands the record to
// the sink.
void ReadSdb1Line(ReaderState& state, std::string_view rawLine, RecordSink& sink);

// Reads lines until the input is at its end.
void ReadSdb1Report(LineReader& input, ReaderState& state, RecordSink& sink);

// Upper-cases the first letter of every word (after a space, or after one "(" there), the rest
// lower case; a later word starting with "län" stays lower case.
std::string CapitaliseWords(std::string_view text);
// The same into result, reusing its capacity.
void AssignCapitalisedWords(std::string& result, std::string_view text);
// The same, as text.size() bytes put at to (straight into an output block).
void CapitaliseWordsInto(char* to, std::string_view text);

}  // namespace vok
