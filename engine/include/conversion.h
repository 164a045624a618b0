// The engine's surface for its callers: the request, what a run did, and the run itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "death_record.h"

namespace vok {

// What a run did, for the window's and the command-line converter's messages.
struct ConversionSummary {
    // With several reports the input fields tell of the first that was missing or failed (when
    // one did), and otherwise of the first; reportIndex says which (0: the first).
    std::size_t reportCount = 1;
    std::size_t reportIndex = 0;
    std::filesystem::path inputName;  // resolved
    bool inputFound = false;     // passed the existence test
    bool inputOpened = false;
    bool inputReadFailed = false;  // a read failed before the end of the input
    OutputKind kind = OutputKind::Table;
    std::filesystem::path outputName;  // resolved
    std::filesystem::path notesName;   // resolved, Export runs only
    // Outputs are written under a temporary name and put in place only when whole: a file not
    // written leaves the earlier file of its name as it was.
    bool outputOpened = false;  // its temporary file was made
    bool notesOpened = false;
    bool outputExisted = false;  // an earlier file of that name was there (and is kept when the
    bool notesExisted = false;   // output is not written)
    bool outputWritten = false;  // whole and in place
    bool notesWritten = false;
    bool outputIsInput = false;  // refused because it names the input (one of the reports)
    bool notesIsInput = false;
    bool notesIsOutput = false;  // refused because it names the output file
    bool interrupted = false;    // stopped on request: nothing was put in place
    std::uint32_t recordsWritten = 0;  // persons written
    std::uint32_t repeatsLeftOut = 0;  // persons met again in a later report, not written again
    // Why a file failed, as the system told it, where it did: the input that could not be read,
    // an output that could not be opened, written or closed.
    std::error_code inputError;
    std::error_code outputError;
    std::error_code notesError;
};

// Why a file could not be used, in words a genealogist understands (Swedish, UTF-8): "mappen
// finns inte", "disken är full", "du saknar behörighet", ...
std::u8string DescribeFileError(std::error_code error);

// False for an output name that no file may have on Windows and that would break a line of the
// export's header: one holding a control character (below 0x20: CR, LF, TAB, ...).
bool IsUsableOutputName(const std::filesystem::path& name);

// ".ged" (any case) at the end of the name makes a GEDCOM file, "frl" an export, anything else
// a table.
OutputKind OutputKindFor(const std::filesystem::path& outputName);

// The output name less its last four characters, followed by ".ant".
std::filesystem::path NotesNameFor(const std::filesystem::path& outputName);

// Reads the report named in the request and writes its records; names without a folder are
// taken from the program's folder. The caller shows the busy pointer around the call (the engine
// knows no toolkit). Nothing is thrown, not even when memory runs out: every failure is in the
// summary, and each output is either written whole or not at all.
ConversionSummary RunConversion(const ConversionRequest& request);

// The same, with the folder for names without a folder given.
ConversionSummary RunConversion(const ConversionRequest& request,
                                const std::filesystem::path& programFolder);

}  // namespace vok
