// What the window tells the user about a run: the question before a report of the other
// version is converted, and the message after every run.
#pragma once

#include <optional>
#include <string>

#include "death_record.h"
#include "conversion.h"

namespace vok {

enum class MessageKind { Information, Warning };

struct RunMessage {
    MessageKind kind = MessageKind::Information;
    std::u8string text;
};

// The version's name as the option button shows it.
std::u8string_view VersionName(ReportVersion version);

// Asked before the run when the report looks like the other version than the one chosen;
// nothing when it does not, or when its version cannot be told.
std::optional<std::u8string> VersionQuestion(ReportVersion chosen,
                                             std::optional<ReportVersion> recognised);

// What happened in a run, and where a run failed, why and what to do: the report missing or
// unreadable, an output or the notes file not written (and why), an output that is the report,
// a report without entries; after a good run the number of persons and the files written.
RunMessage DescribeRun(const ConversionRequest& request, const ConversionSummary& summary);

}  // namespace vok
