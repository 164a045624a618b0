// The reader of version 1 reports.
#pragma once

#include <string_view>

#include "line_io.h"
#include "reader_state.h"

namespace vok {

// Applies the rules to one line as read (it is cleaned here); a source line hands the record to
// the sink.
void ReadSdb1Line(ReaderState& state, std::string_view rawLine, RecordSink& sink);

// Reads lines until the input is at its end.
void ReadSdb1Report(LineReader& input, ReaderState& state, RecordSink& sink);

}  // namespace vok
