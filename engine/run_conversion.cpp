// One conversion run: resolve the names, open the files safely, write headers and records, close.
#include "run_conversion.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>
#include <system_error>
#include <thread>
#include <string>
#include <string_view>

#include "output_formats.h"
#include "parallel_conversion.h"
#include "platform.h"
#include "sdb1_reader.h"
#include "sdb2_reader.h"
#include "text.h"

namespace fs = std::filesystem;

namespace vok {

namespace {

constexpr std::size_t kExportMarkLength = 3;   // "frl"
constexpr std::size_t kGedcomMarkLength = 4;   // ".ged"
constexpr std::size_t kNotesCutLength = 4;     // the characters replaced by ".ant"

bool StartsCharacter(char8_t byte) { return (byte & 0xC0) != 0x80; }

// Where the last count characters of a UTF-8 text begin (0 when it has fewer).
std::size_t StartOfLastCharacters(std::u8string_view text, std::size_t count) {
    std::size_t start = text.size();
    while (count > 0 && start > 0) {
        --start;
        if (StartsCharacter(text[start])) --count;
    }
    return start;
}

std::size_t CharacterCount(std::u8string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), StartsCharacter));
}

std::error_code LastError() { return {errno, std::generic_category()}; }

// The errors are written on the thread that reads or writes and read once the job has ended.
ByteSource FileSource(std::FILE* file, bool& readFailed, std::error_code& error) {
    if (file == nullptr) return {};
    return [file, &readFailed, &error](char* buffer, std::size_t capacity) {
        errno = 0;
        const std::size_t count = std::fread(buffer, 1, capacity, file);
        if (count == 0 && std::ferror(file) != 0) {
            readFailed = true;
            error = LastError();
        }
        return count;
    };
}

ByteSink FileSink(std::FILE* file, std::error_code& error) {
    if (file == nullptr) return {};
    return [file, &error](std::string_view bytes) {
        errno = 0;
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        if (!written && !error) error = LastError();
        return written;
    };
}

// A report without a single CR has lost its CR LF on the way and is read with LF line ends. A
// report of CR LF lines shows a CR in its first block, so the whole file is only read twice when
// it has none. The file is read again from its start afterwards.
LineEnds LineEndsOfFile(std::FILE* file) {
    if (file == nullptr) return LineEnds::CarriageReturn;
    std::unique_ptr<IoBlock> block = std::make_unique_for_overwrite<IoBlock>();
    LineEnds ends = LineEnds::LineFeed;
    for (std::size_t count; (count = std::fread(block->bytes, 1, IoBlock::kSize, file)) > 0;) {
        if (LineEndsOf(std::string_view(block->bytes, count)) == LineEnds::CarriageReturn) {
            ends = LineEnds::CarriageReturn;
            break;
        }
    }
    // Where the file cannot be read again from its start, it is read as it comes, as before.
    std::clearerr(file);
    if (std::fseek(file, 0, SEEK_SET) != 0) return LineEnds::CarriageReturn;
    return ends;
}

// Opens an output unless it would destroy the input (or, for the notes, the output): opening
// for writing empties the file at once, so the test must come first.
FileHandle OpenOutput(const fs::path& name, const fs::path& input, bool& namesInput,
                      const FileOpener& openForWriting, std::error_code& error) {
    namesInput = SameFile(name, input);
    if (namesInput) return FileHandle();
    errno = 0;
    FileHandle file = openForWriting(name);
    if (!file) error = LastError();
    return file;
}

// Closes an output; true when it is complete. One left incomplete (the disk full, a write
// failed) is cut back to its last whole line, so that whoever opens it finds whole records only.
bool CloseOutput(FileHandle file, bool failed, const fs::path& name, std::error_code& error) {
    if (file == nullptr) return false;
    errno = 0;
    const bool closed = CloseFile(std::move(file));
    if (!closed && !error) error = LastError();
    if (!failed && closed) return true;
    CutBackToLastLineEnd(name);
    return false;
}

}  // namespace

bool CutBackToLastLineEnd(const fs::path& name) {
    // Every line Vok writes ends with CR LF, and no value holds a CR (a CR ends a report line),
    // so the last CR LF in the file is where its last whole line ends. The file is read from its
    // end, a piece at a time.
    std::error_code error;
    std::uintmax_t end = fs::file_size(name, error);
    if (error) return false;
    std::ifstream file(name, std::ios::binary);
    if (!file) return false;
    std::string piece(64 * 1024, '\0');
    char after = '\0';  // the byte after the piece, which may be the LF of its last CR
    std::uintmax_t keep = 0;
    while (end > 0 && keep == 0) {
        const std::uintmax_t start = end > piece.size() ? end - piece.size() : 0;
        const auto length = static_cast<std::size_t>(end - start);
        file.seekg(static_cast<std::streamoff>(start));
        if (!file.read(piece.data(), static_cast<std::streamsize>(length))) return false;
        for (std::size_t at = length; at-- > 0;) {
            const char next = at + 1 < length ? piece[at + 1] : after;
            if (piece[at] == '\r' && next == '\n') {
                keep = start + at + 2;
                break;
            }
        }
        after = piece[0];
        end = start;
    }
    file.close();
    fs::resize_file(name, keep, error);
    return !error;
}

OutputKind OutputKindFor(const fs::path& outputName) {
    const std::u8string name = outputName.u8string();
    const auto endsWith = [&name](std::size_t count, std::string_view lowered) {
        const std::u8string_view mark =
            std::u8string_view(name).substr(StartOfLastCharacters(name, count));
        if (mark.size() != count) return false;  // fewer characters, or not all of them ASCII
        std::string text;
        for (char8_t byte : mark) text += LowerCp1252(static_cast<char>(byte));
        return text == lowered;
    };
    if (endsWith(kGedcomMarkLength, ".ged")) return OutputKind::Gedcom;
    return endsWith(kExportMarkLength, "frl") ? OutputKind::Export : OutputKind::Table;
}

fs::path NotesNameFor(const fs::path& outputName) {
    std::u8string name = outputName.u8string();
    // The last four characters go, unless that would cut into the folder ("ut/frl", a bare
    // "frl" in the program folder): the notes file then gets ".ant" after the whole name, so
    // that it lands beside the export and not one folder up, where it could replace a file.
    if (CharacterCount(outputName.filename().u8string()) < kNotesCutLength) {
        return fs::path(name + u8".ant");
    }
    name.resize(StartOfLastCharacters(name, kNotesCutLength));
    name += u8".ant";
    return fs::path(name);
}

unsigned ThreadsFor(unsigned requested) {
    if (requested != 0) return requested;
    // Every core: the reading in order, the report's reading ahead and the writing of the outputs
    // each keep one busy, so the threads that read chunks take the others. More threads than
    // cores would take turns on them, and the three that everything waits for would wait too.
    const unsigned cores = std::thread::hardware_concurrency();
    constexpr unsigned kThreadsOfTheirOwn = 3;
    return cores > kThreadsOfTheirOwn + 1 ? cores - kThreadsOfTheirOwn : 2;
}

void ConvertReportInParallel(ConversionJob& job, const ByteSource& source, LineEnds ends,
                             const ParallelOptions& options) {
    WriteHeaders(job);
    ConvertInParallel(job, source, ends, options);
    WriteTrailer(job);
}

void ConvertReport(ConversionJob& job) {
    WriteHeaders(job);
    // Writing a record costs nearly as much as gathering it, so the two go on side by side.
    StartWritingAlongside(job);
    if (job.version == ReportVersion::Sdb2) {
        ReadSdb2Report(job.input, job, job);
    } else {
        ReadSdb1Report(job.input, job, job);
    }
    job.records.Finish();
    WriteTrailer(job);
}

ConversionSummary RunConversion(const ConversionRequest& request) {
    return RunConversion(request, ProgramFolder(), FileOpeners{});
}

ConversionSummary RunConversion(const ConversionRequest& request, const fs::path& programFolder) {
    return RunConversion(request, programFolder, FileOpeners{});
}

ConversionSummary RunConversion(const ConversionRequest& request, const fs::path& programFolder,
                                const FileOpeners& openers) {
    // The window shows the hourglass from before this call until it returns (its run command).
    ConversionSummary summary;
    const fs::path inputName = ResolveReportName(request.inputName, programFolder);
    summary.inputName = inputName;
    summary.outputName = ResolveReportName(request.outputName, programFolder);
    summary.kind = OutputKindFor(summary.outputName);
    if (summary.kind == OutputKind::Export) summary.notesName = NotesNameFor(summary.outputName);

    // A missing input leaves every file as it was.
    if (!IsOrdinaryFile(inputName)) return summary;
    summary.inputFound = true;

    errno = 0;
    FileHandle input = openers.forReading(inputName);
    summary.inputOpened = input != nullptr;
    if (!input) summary.inputError = LastError();
    FileHandle output =
        OpenOutput(summary.outputName, inputName, summary.outputIsInput, openers.forWriting,
                   summary.outputError);
    FileHandle notes;
    if (summary.kind == OutputKind::Export) {
        // Two writers on one file would interleave into nonsense: the export file wins.
        summary.notesIsOutput = SameFile(summary.notesName, summary.outputName);
        if (!summary.notesIsOutput) {
            notes = OpenOutput(summary.notesName, inputName, summary.notesIsInput,
                               openers.forWriting, summary.notesError);
        }
    }

    summary.outputOpened = output != nullptr;
    summary.notesOpened = notes != nullptr;
    const LineEnds lineEnds = LineEndsOfFile(input.get());
    bool outputFailed = false;
    bool notesFailed = false;
    {
        const unsigned threads = ThreadsFor(request.threads);
        ByteSource source = FileSource(input.get(), summary.inputReadFailed, summary.inputError);
        ConversionJob job(threads == 1 ? std::move(source) : ByteSource{},
                          FileSink(output.get(), summary.outputError),
                          FileSink(notes.get(), summary.notesError), summary.kind,
                          request.version);
        job.gedcom = request.gedcom;
        job.input.SetLineEnds(lineEnds);
        job.outputHeaderName = NameInWindows1252(summary.outputName);
        job.notesHeaderName = NameInWindows1252(summary.notesName);
        // Memory running out on the way leaves the outputs incomplete; it is no reason to end
        // the program.
        bool converted = true;
        try {
            if (threads == 1) {
                ConvertReport(job);
            } else {
                ParallelOptions options;
                options.threads = threads;
                // GEDCOM writes some three times the report's bytes: smaller chunks hold its memory
                // to what the other outputs take.
                if (summary.kind == OutputKind::Gedcom) options.chunkSize /= 2;
                ConvertReportInParallel(job, source, lineEnds, options);
            }
        } catch (const std::exception&) {
            converted = false;
            summary.outputError = std::make_error_code(std::errc::not_enough_memory);
            summary.notesError = summary.outputError;
        }
        const bool recordsLost = !converted || job.records.Failed();
        if (job.records.Failed()) {
            for (std::error_code* error : {&summary.outputError, &summary.notesError}) {
                if (!*error) *error = std::make_error_code(std::errc::not_enough_memory);
            }
        }
        outputFailed = !job.output.Flush() || recordsLost;
        notesFailed = !job.notes.Flush() || recordsLost;
        summary.recordsWritten = job.recordsWritten;
    }
    input.reset();
    summary.outputWritten =
        CloseOutput(std::move(output), outputFailed, summary.outputName, summary.outputError);
    summary.notesWritten =
        CloseOutput(std::move(notes), notesFailed, summary.notesName, summary.notesError);
    return summary;
}

std::u8string DescribeFileError(std::error_code error) {
    if (error == std::errc::no_such_file_or_directory) return u8"mappen eller filen finns inte";
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
        return u8"du saknar beh\u00f6righet, eller filen \u00e4r skrivskyddad eller anv\u00e4nds av ett annat program";
    }
    if (error == std::errc::no_space_on_device || error == std::errc::file_too_large) {
        return u8"disken \u00e4r full";
    }
    if (error == std::errc::read_only_file_system) return u8"disken \u00e4r skrivskyddad";
    if (error == std::errc::is_a_directory) return u8"det \u00e4r en mapp, inte en fil";
    if (error == std::errc::not_a_directory) return u8"en del av s\u00f6kv\u00e4gen \u00e4r ingen mapp";
    if (error == std::errc::filename_too_long) return u8"namnet \u00e4r f\u00f6r l\u00e5ngt";
    if (error == std::errc::invalid_argument) return u8"namnet g\u00e5r inte att anv\u00e4nda";
    if (error == std::errc::not_enough_memory) return u8"minnet tog slut";
    if (error == std::errc::io_error) return u8"disken gick inte att l\u00e4sa eller skriva";
    if (!error) return u8"ok\u00e4nt fel";
    const std::string message = error.message();
    return u8"systemet svarade: " + std::u8string(message.begin(), message.end());
}

}  // namespace vok
