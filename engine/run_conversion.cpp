// One conversion run: resolve the names, open the files safely, write headers and records, close.
#include "run_conversion.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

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

// The errors are written on the thread that reads or writes and read once the job has ended.
// A stop asked for ends the reading as the end of the input would, and says so.
ByteSource FileSource(std::FILE* file, bool& readFailed, std::error_code& error,
                      const std::atomic<bool>* stop, bool& stopped) {
    if (file == nullptr) return {};
    return [file, &readFailed, &error, stop, &stopped](char* buffer, std::size_t capacity) {
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
            stopped = true;
            return std::size_t{0};
        }
        ClearSystemError();
        const std::size_t count = std::fread(buffer, 1, capacity, file);
        if (count == 0 && std::ferror(file) != 0) {
            readFailed = true;
            error = LastSystemError();
        }
        return count;
    };
}

ByteSink FileSink(std::FILE* file, std::error_code& error) {
    if (file == nullptr) return {};
    return [file, &error](std::string_view bytes) {
        ClearSystemError();
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        if (!written && !error) error = LastSystemError();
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

// An output while it is written: under a temporary name beside its final one, put in place only
// when it is whole, and otherwise removed, so that no reader ever finds a part of it and the
// earlier file of that name is kept. A device or a pipe (/dev/null, say) is written directly.
class PendingOutput {
public:
    PendingOutput() = default;
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;
    ~PendingOutput() { Discard(); }

    // Makes the file to write into; false, with the reason, when none can be had.
    bool Open(const fs::path& finalName, const FileOpener& create, std::error_code& error) {
        if (IsSpecialFile(finalName)) {
            ClearSystemError();
            file_ = OpenForWriting(finalName);
            if (!file_) error = LastSystemError();
            return file_ != nullptr;
        }
        // Through a symbolic link the file it leads to is replaced, not the link.
        std::error_code ignored;
        finalName_ = fs::is_symlink(finalName, ignored) ? fs::canonical(finalName, ignored)
                                                        : finalName;
        if (finalName_.empty()) finalName_ = finalName;
        existed_ = fs::is_regular_file(finalName_, ignored);
        // Refused now, as opening it for writing would be, rather than after the whole run.
        error = CheckReplaceable(finalName_);
        if (error) return false;
        constexpr unsigned kAttempts = 100;
        for (unsigned attempt = 0; attempt < kAttempts; ++attempt) {
            // The name is kept before the file is made, so that the file is removed however
            // this ends (memory may run out on the way).
            temporary_ = TemporaryNameFor(finalName_, attempt);
            ClearSystemError();
            file_ = create(temporary_);
            if (file_) return true;
            temporary_.clear();
            error = LastSystemError();
            if (error != std::errc::file_exists) return false;  // a name taken: try the next
        }
        return false;
    }

    std::FILE* File() const { return file_.get(); }
    bool Existed() const { return existed_; }

    // Closes the file; false, with the reason, when what was written did not reach the disk.
    bool Close(std::error_code& error) {
        if (!file_) return false;
        ClearSystemError();
        const bool closed = CloseFile(std::move(file_));
        if (!closed && !error) error = LastSystemError();
        return closed;
    }

    // Puts the closed, whole file in place of the final name.
    bool PutInPlace(std::error_code& error) {
        if (temporary_.empty()) return true;  // written directly
        error = MoveIntoPlace(temporary_, finalName_);
        if (error) return false;
        temporary_.clear();
        return true;
    }

    // Closes and removes the file unless it is in place; the earlier file stays as it was.
    void Discard() {
        file_.reset();
        if (!temporary_.empty()) RemoveFile(temporary_);
        temporary_.clear();
    }

private:
    FileHandle file_;
    fs::path finalName_;
    fs::path temporary_;
    bool existed_ = false;
};

// A report of the run: its resolved name, the version it is read as, and its file once open.
struct ReportToRead {
    fs::path name;
    ReportVersion version = ReportVersion::Sdb2;
    FileHandle file = {};
};

// Opens an output unless it would destroy a report (or, for the notes, the output). The test
// comes first, so that the final name is never touched when it names a report.
bool OpenOutput(PendingOutput& output, const fs::path& name,
                const std::vector<ReportToRead>& reports, bool& namesInput,
                const FileOpener& create, std::error_code& error) {
    namesInput = std::any_of(reports.begin(), reports.end(), [&name](const ReportToRead& report) {
        return SameFile(name, report.name);
    });
    if (namesInput) return false;
    if (!IsUsableOutputName(name)) {
        error = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    return output.Open(name, create, error);
}

std::error_code OutOfMemory() { return std::make_error_code(std::errc::not_enough_memory); }

// Runs body; what it throws makes the outputs incomplete instead of ending the program.
template <typename Body>
bool WholeUnlessThrown(ConversionJob& job, Body body) {
    try {
        body();
    } catch (const std::system_error& error) {
        job.Fail(error.code());
    } catch (...) {  // memory ran out: std::bad_alloc, or whatever a sink let through
        job.Fail(OutOfMemory());
    }
    return !job.Failed();
}

void ReadLineByLine(LineReader& input, ConversionJob& job) {
    if (job.version == ReportVersion::Sdb2) {
        ReadSdb2Report(input, job, job);
    } else {
        ReadSdb1Report(input, job, job);
    }
}

// Where the summary tells of the report that stopped the run.
void TellOfReport(ConversionSummary& summary, const std::vector<ReportToRead>& reports,
                  std::size_t index) {
    summary.reportIndex = index;
    summary.inputName = reports[index].name;
}

// Reads one report of the run into the job's outputs, after the reports before it; a later
// report is opened first (the first one was, or could not be, before the outputs). False when
// the outputs cannot be whole (the reason is in the job or the summary).
bool ReadOneReport(ConversionJob& job, std::vector<ReportToRead>& reports, std::size_t index,
                   unsigned threads, const ParallelOptions& options, const FileOpener& open,
                   const std::atomic<bool>* stop, bool& stopped, ConversionSummary& summary) {
    ReportToRead& report = reports[index];
    if (index > 0) {
        ClearSystemError();
        report.file = open(report.name);
        if (!report.file) {
            summary.inputOpened = false;
            summary.inputError = LastSystemError();
            TellOfReport(summary, reports, index);
            return false;
        }
    }
    const LineEnds lineEnds = LineEndsOfFile(report.file.get());
    bool readFailed = false;
    std::error_code readError;
    ByteSource source = FileSource(report.file.get(), readFailed, readError, stop, stopped);
    bool read = true;
    if (threads == 1) {
        // Line by line, everything happens on this thread: the reference the parallel reading
        // is held against.
        LineReader input(std::move(source));
        input.SetLineEnds(lineEnds);
        ReadLineByLine(input, job);
    } else {
        read = ConvertInParallel(job, source, lineEnds, options);
    }
    report.file.reset();
    if (readFailed) {
        summary.inputReadFailed = true;
        summary.inputError = readError;
        TellOfReport(summary, reports, index);
    }
    return read && !readFailed && !stopped && !job.Failed();
}

// Reads and writes the reports into the open outputs; false when they are not whole. A person
// met in an earlier report is left out. What it throws (memory running out while the job is
// made) is RunConversion's to tell.
bool Convert(const ConversionRequest& request, ConversionSummary& summary,
             std::vector<ReportToRead>& reports, const FileOpener& open, std::FILE* output,
             std::FILE* notes, std::size_t chunkSize, bool& stopped) {
    const unsigned threads = ThreadsFor(request.threads);
    ConversionJob job(ByteSource{}, FileSink(output, summary.outputError),
                      FileSink(notes, summary.notesError), summary.kind, reports.front().version,
                      threads == 1 ? LineWriter::Sink::OnThisThread
                                   : LineWriter::Sink::Alongside);
    job.gedcom = request.gedcom;
    job.outputHeaderName = NameInWindows1252(summary.outputName);
    job.notesHeaderName = NameInWindows1252(summary.notesName);
    ParallelOptions options;
    options.threads = threads;
    if (chunkSize > 0) options.chunkSize = chunkSize;
    // GEDCOM writes some three times the report's bytes: chunks of a quarter hold its memory
    // to what the other outputs take.
    if (chunkSize == 0 && summary.kind == OutputKind::Gedcom) options.chunkSize /= 4;
    PersonRegister persons;  // of the reports read so far
    bool whole = WholeUnlessThrown(job, [&] {
        WriteHeaders(job);
        for (std::size_t i = 0; i < reports.size(); ++i) {
            const bool last = i + 1 == reports.size();
            if (i > 0) StartNextReport(job);
            job.version = reports[i].version;
            job.repeats = {i > 0 ? &persons : nullptr, !last};
            if (!ReadOneReport(job, reports, i, threads, options, open, request.stop, stopped,
                               summary)) {
                return;
            }
            if (!last) persons.TakeOver(job.met);
        }
        WriteTrailer(job);
    });
    whole = job.output.Flush() && job.notes.Flush() && whole;
    summary.recordsWritten = job.recordsWritten;
    summary.repeatsLeftOut = job.repeatsLeftOut;
    // A write that failed (its sink told why) stopped the run, and so is the reason of the
    // other output too; otherwise what went wrong on the way is.
    const std::error_code cause = summary.outputError  ? summary.outputError
                                  : summary.notesError ? summary.notesError
                                                       : job.failure;
    if (!whole && cause) {
        for (std::error_code* error : {&summary.outputError, &summary.notesError}) {
            if (!*error) *error = cause;
        }
    }
    return whole;
}

}  // namespace

fs::path TemporaryNameFor(const fs::path& finalName, unsigned attempt) {
    // "lista.txt.vok-ej-klar.tmp": Vok's, not finished, temporary.
    fs::path::string_type name = finalName.native();
    const std::string suffix =
        ".vok-ej-klar" + (attempt == 0 ? std::string() : "-" + std::to_string(attempt + 1)) +
        ".tmp";
    name.append(suffix.begin(), suffix.end());
    return fs::path(name);
}

bool IsUsableOutputName(const fs::path& name) {
    const fs::path::string_type& text = name.native();
    return std::none_of(text.begin(), text.end(), [](fs::path::value_type c) {
        return static_cast<std::make_unsigned_t<fs::path::value_type>>(c) < 0x20;
    });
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

bool ConvertReportInParallel(ConversionJob& job, const ByteSource& source, LineEnds ends,
                             const ParallelOptions& options) {
    return WholeUnlessThrown(job, [&] {
        WriteHeaders(job);
        if (ConvertInParallel(job, source, ends, options)) WriteTrailer(job);
    });
}

bool ConvertReport(ConversionJob& job) {
    return WholeUnlessThrown(job, [&] {
        WriteHeaders(job);
        ReadLineByLine(job.input, job);
        WriteTrailer(job);
    });
}

ConversionSummary RunConversion(const ConversionRequest& request) {
    return RunConversion(request, ProgramFolder(), FileOpeners{});
}

ConversionSummary RunConversion(const ConversionRequest& request, const fs::path& programFolder) {
    return RunConversion(request, programFolder, FileOpeners{});
}

ConversionSummary RunConversion(const ConversionRequest& request, const fs::path& programFolder,
                                const FileOpeners& openers, std::size_t chunkSize) {
    // The window shows the hourglass from before this call until it returns (its run command).
    ConversionSummary summary;
    // Memory may run out anywhere, even here: that is told as the outputs' reason, with the
    // earlier files kept, and never ends the program.
    try {
        std::vector<ReportToRead> reports;
        reports.reserve(1 + request.moreReports.size());
        reports.push_back({ResolveReportName(request.inputName, programFolder), request.version});
        for (const ReportInput& more : request.moreReports) {
            reports.push_back({ResolveReportName(more.name, programFolder), more.version});
        }
        summary.reportCount = reports.size();
        summary.inputName = reports.front().name;
        summary.outputName = ResolveReportName(request.outputName, programFolder);
        summary.kind = OutputKindFor(summary.outputName);
        if (summary.kind == OutputKind::Export) {
            summary.notesName = NotesNameFor(summary.outputName);
        }
        // A missing report leaves every file as it was.
        for (std::size_t i = 0; i < reports.size(); ++i) {
            if (!IsOrdinaryFile(reports[i].name)) {
                TellOfReport(summary, reports, i);
                return summary;
            }
        }
        summary.inputFound = true;

        // The first report is opened now; each later one when its turn comes, so that a folder
        // of many reports never holds more than one open. One report that cannot be opened gives
        // outputs of the headers alone, as it always has; of several, a report that cannot be
        // opened would leave its persons out unseen, so nothing is written.
        ClearSystemError();
        reports.front().file = openers.forReading(reports.front().name);
        summary.inputOpened = reports.front().file != nullptr;
        if (!summary.inputOpened) summary.inputError = LastSystemError();
        if (!summary.inputOpened && reports.size() > 1) return summary;
        PendingOutput output;
        PendingOutput notes;
        summary.outputOpened = OpenOutput(output, summary.outputName, reports,
                                          summary.outputIsInput, openers.forWriting,
                                          summary.outputError);
        summary.outputExisted = output.Existed();
        if (summary.kind == OutputKind::Export) {
            // Two writers on one file would interleave into nonsense: the export file wins.
            summary.notesIsOutput = SameFile(summary.notesName, summary.outputName);
            if (!summary.notesIsOutput) {
                summary.notesOpened = OpenOutput(notes, summary.notesName, reports,
                                                 summary.notesIsInput, openers.forWriting,
                                                 summary.notesError);
                summary.notesExisted = notes.Existed();
            }
        }

        bool stopped = false;
        bool whole = Convert(request, summary, reports, openers.forReading, output.File(),
                             notes.File(), chunkSize, stopped);
        reports.clear();
        whole = output.Close(summary.outputError) == summary.outputOpened && whole;
        whole = notes.Close(summary.notesError) == summary.notesOpened && whole;
        summary.interrupted = stopped;
        // A report not read to its end gives outputs that are not whole either.
        whole = whole && !stopped && !summary.inputReadFailed &&
                (summary.inputOpened || summary.reportCount == 1);

        // The export and its notes go together: both are put in place, or neither (the earlier
        // pair stays in step).
        if (!whole) {
            const std::error_code reason =
                summary.outputError  ? summary.outputError
                : summary.notesError ? summary.notesError
                : stopped ? std::make_error_code(std::errc::operation_canceled)
                : summary.inputReadFailed || !summary.inputOpened ? summary.inputError
                                          : OutOfMemory();
            if (summary.outputOpened && !summary.outputError) summary.outputError = reason;
            if (summary.notesOpened && !summary.notesError) summary.notesError = reason;
            return summary;  // the temporary files are removed on the way out
        }
        summary.outputWritten = summary.outputOpened && output.PutInPlace(summary.outputError);
        summary.notesWritten = summary.notesOpened && notes.PutInPlace(summary.notesError);
    } catch (...) {
        // Memory ran out (or the system refused something) outside the conversion's own
        // reading and writing, perhaps before the kind was known: no output is put in place.
        std::error_code reason = OutOfMemory();
        try {
            throw;
        } catch (const std::system_error& error) {
            reason = error.code();
        } catch (...) {
        }
        summary.outputWritten = false;
        summary.notesWritten = false;
        if (!summary.outputError) summary.outputError = reason;
        if (!summary.notesError) summary.notesError = reason;
    }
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
    if (error == std::errc::operation_canceled) return u8"körningen avbröts";
    if (error == std::errc::resource_unavailable_try_again) {
        return u8"systemet gav inga fler trådar";
    }
    if (error == std::errc::io_error) return u8"disken gick inte att l\u00e4sa eller skriva";
    if (!error) return u8"ok\u00e4nt fel";
    const std::string message = error.message();
    return u8"systemet svarade: " + std::u8string(message.begin(), message.end());
}

}  // namespace vok
