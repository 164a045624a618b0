// One conversion run: resolve the names, read the reports, and decide each file's fate in one
// place.
#include "run_conversion.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "failure_reason.h"
#include "output_formats.h"
#include "parallel_conversion.h"
#include "platform.h"
#include "report_text.h"
#include "sdb1_reader.h"
#include "sdb2_reader.h"
#include "text.h"

namespace fs = std::filesystem;

namespace vok {

namespace {

constexpr std::size_t kExportMarkLength = 3;  // "frl"
constexpr std::size_t kGedcomMarkLength = 4;  // ".ged"
constexpr std::size_t kNotesCutLength = 4;    // the characters replaced by ".ant"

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

bool StopAsked(const std::atomic<bool>* stop) {
    return stop != nullptr && stop->load(std::memory_order_relaxed);
}

// The first write error is kept: it is the reason told. The sink runs on the writer's thread, and
// the error is read once the writer has been flushed. The bytes go on to the disk in steps as they
// are written, so that the flush before the file is put in place finds little left to do and the
// disk's writing overlaps the converting. A few steps are kept on their way at once: waiting for
// each one step later left the disk a queue too short to write at its speed (GEDCOM at 1.3 times
// a durable copy of its bytes, against 0.7 with eight steps on their way).
ByteSink FileSink(std::FILE* file, std::error_code& error) {
    if (file == nullptr) return {};
    constexpr std::uint64_t kStep = 16 * 1024 * 1024;
    constexpr std::size_t kStepsOnTheirWay = 8;
    struct Written {
        std::uint64_t bytes = 0;
        std::uint64_t started = 0;  // written out from here on is only asked for
        std::uint64_t settled = 0;  // on the disk up to here
        std::array<std::uint64_t, kStepsOnTheirWay> stepEnds{};  // of the steps asked for, a ring
        std::size_t steps = 0;
    };
    return [file, &error, written = Written{}](std::string_view bytes) mutable {
        const std::error_code failed = WriteBytes(file, bytes);
        if (failed && !error) error = failed;
        written.bytes += bytes.size();
        if (!failed && written.bytes - written.started >= kStep) {
            // The step asked for kStepsOnTheirWay steps ago is waited for as this one is asked.
            std::uint64_t& slot = written.stepEnds[written.steps++ % kStepsOnTheirWay];
            const std::uint64_t settle = written.steps > kStepsOnTheirWay ? slot : written.settled;
            WriteOutAlong(file, written.started, written.bytes, written.settled, settle);
            written.settled = settle;
            slot = written.bytes;
            written.started = written.bytes;
        }
        return !failed;
    };
}

// A report file, opened when its turn comes and closed when the feed is dropped. A report the
// disc program is still printing, or prints anew over the one being read, would give part of one
// print, or of two: the file is stamped as it is opened and again where its reading ends, and
// every byte of it must have come, no more.
ReportFeed FileReport(const fs::path& name, ReportVersion version, const FileOpener& open) {
    struct Reading {
        FileHandle file;
        std::error_code error;
        std::optional<FileStamp> opened;  // none where the system gives no stamp
        std::uint64_t bytesRead = 0;      // by the reading proper, not the look at its line ends
        bool changed = false;
    };
    auto reading = std::make_shared<Reading>();
    return {version, [name, open, reading](OpenedReport& opened) {
                std::error_code error;
                reading->file = open(name, error, reading->opened);
                if (!reading->file)
                    return error ? error : std::make_error_code(std::errc::io_error);
                std::FILE* file = reading->file.get();
                // The look at its line ends reads it first: the reading proper counts anew.
                opened.rewind = [file, reading] {
                    reading->bytesRead = 0;
                    reading->changed = false;
                    return RewindFile(file);
                };
                opened.source = [file, reading](char* buffer, std::size_t capacity) {
                    std::error_code failed;
                    const std::size_t count = ReadBytes(file, buffer, capacity, failed);
                    if (failed && !reading->error) reading->error = failed;
                    reading->bytesRead += count;
                    // Its end: only here, as a reading given up earlier (a stop, a failed
                    // write) has its own reason.
                    if (count == 0 && !failed && reading->opened) {
                        const std::optional<FileStamp> now = StampOfOpenFile(file);
                        reading->changed = reading->changed ||
                                           reading->bytesRead != reading->opened->size ||
                                           (now && *now != *reading->opened);
                    }
                    return count;
                };
                opened.readError = [reading] {
                    reading->file.reset();  // read to its end: the report is let go at once
                    return reading->error;
                };
                opened.changed = [reading] { return reading->changed; };
                return std::error_code();
            }};
}

void ReadLineByLine(LineReader& input, ConversionJob& job) {
    if (job.version == ReportVersion::Sdb2) {
        ReadSdb2Report(input, job, job);
    } else {
        ReadSdb1Report(input, job, job);
    }
}

// Reads one report after the ones before it; its outcome's state says how it ended.
void ConvertOneReport(ConversionJob& job, const ReportFeed& feed, const ReadingOptions& options,
                      ReportOutcome& outcome) {
    OpenedReport opened;
    if (const std::error_code error = feed.open(opened)) {
        outcome.state = ReportState::Unreadable;
        outcome.reason = error;
        return;
    }
    ReportText text(opened.source, opened.rewind);
    // Every byte passes here, from a file or from memory, and the stop is looked at. In chunks,
    // UTF-8 is decoded by the threads that read them. Line by line it is called on the reader's
    // thread: stopped is looked at once the reader has gone, its thread ended.
    bool stopped = false;
    const bool inChunks = options.threads > 1;
    const ByteSource source = [&](char* buffer, std::size_t capacity) {
        if (StopAsked(options.stop)) {
            stopped = true;
            return std::size_t{0};
        }
        return inChunks ? text.ReadUndecoded(buffer, capacity) : text.Read(buffer, capacity);
    };
    const std::uint32_t writtenBefore = job.recordsWritten;
    const std::uint32_t repeatsBefore = job.repeatsLeftOut;
    bool read = true;
    TextCounts decoded;  // by the threads that read the chunks
    if (!inChunks) {
        // Line by line, all the converting happens on this thread: the reference the parallel
        // reading is held against. The report is read, decoded and cut into blocks of marked line
        // ends alongside, and the outputs are written alongside, as they are there.
        LineReader input(source, LineReader::Source::Alongside);
        input.SetLineEnds(text.Ends());
        ReadLineByLine(input, job);
    } else {
        ParallelOptions parallel;
        parallel.threads = options.threads;
        if (options.chunkSize > 0) parallel.chunkSize = options.chunkSize;
        parallel.linesPerChunk = options.linesPerChunk;
        // GEDCOM writes some three times the report's bytes: chunks of a quarter hold its memory
        // to what the other outputs take.
        if (options.chunkSize == 0 && job.kind == OutputKind::Gedcom) parallel.chunkSize /= 4;
        parallel.stop = options.stop;
        parallel.decodeUtf8 = text.ChunksInUtf8();
        parallel.decoded = &decoded;
        read = ConvertInParallel(job, source, text.Ends(), parallel);
    }
    // Both readings leave the report's last state in the job: an entry still open there was cut
    // off by the report's end.
    const bool cutOff = EndReport(job);
    std::error_code readError = opened.readError ? opened.readError() : std::error_code();
    if (!readError && !text.Whole()) readError = std::make_error_code(std::errc::io_error);
    text.Tell(outcome, decoded);
    outcome.recordsWritten = job.recordsWritten - writtenBefore;
    outcome.repeatsLeftOut = job.repeatsLeftOut - repeatsBefore;
    if (stopped || job.failure == std::errc::operation_canceled || StopAsked(options.stop)) {
        outcome.state = ReportState::Stopped;
    } else if (readError) {
        outcome.state = ReportState::Unreadable;
        outcome.reason = readError;
    } else if (opened.changed && opened.changed()) {
        outcome.state = ReportState::Changed;
    } else if (read && !job.Failed()) {
        outcome.state = ReportState::ReadWhole;
        outcome.entryCutOff = cutOff;
    }
}

// ---- The output files

// An output while it is written: under a temporary name beside its final one, put in place only
// when the whole run succeeded; a device or a pipe (/dev/null, say) is written directly.
struct PendingOutput {
    explicit PendingOutput(FileOutcome& told) : outcome(told) {}

    FileOutcome& outcome;
    fs::path target;  // where its bytes go: through a symbolic link, the file it leads to
    TemporaryFile temporary;
    FileHandle direct;

    std::FILE* File() const { return direct ? direct.get() : temporary.File(); }
    bool Begun() const { return File() != nullptr; }
};

// Begins an output unless it would destroy a report (or, for the notes, the output). The test
// comes first, so that the final name is never touched when it names a report.
void BeginOutput(PendingOutput& output, const std::vector<fs::path>& reports,
                 const FileCreator& create, const std::atomic<bool>* stop) {
    FileOutcome& outcome = output.outcome;
    const auto refuse = [&outcome](FileRefusal why, std::error_code error = {}) {
        outcome.refusal = why;
        outcome.error = error;
    };
    const bool namesReport = std::any_of(reports.begin(), reports.end(), [&](const fs::path& r) {
        return SameFile(outcome.name, r);
    });
    if (namesReport) return refuse(FileRefusal::NamesAReport);
    if (!IsUsableOutputName(outcome.name)) {
        return refuse(FileRefusal::SystemError, std::make_error_code(std::errc::invalid_argument));
    }
    std::error_code error;
    if (IsSpecialFile(outcome.name)) {
        output.direct = OpenSpecialForWriting(outcome.name, stop, error);
        if (error == std::errc::operation_canceled) return refuse(FileRefusal::RunFailed);
        if (!output.direct) return refuse(FileRefusal::SystemError, error);
        refuse(FileRefusal::RunFailed);  // until the run is whole
        return;
    }
    output.target = OutputTarget(outcome.name, outcome.pointsTo, error);
    std::error_code ignored;
    outcome.earlierFile = fs::is_regular_file(output.target, ignored);
    if (error == std::errc::no_such_file_or_directory && !outcome.pointsTo.empty()) {
        return refuse(FileRefusal::DanglingLink);
    }
    if (error) return refuse(FileRefusal::SystemError, error);
    // Refused now, as opening it for writing would be, rather than after the whole run.
    if ((error = CheckReplaceable(output.target))) return refuse(FileRefusal::SystemError, error);
    if ((error = CreateTemporaryBeside(output.target, create, output.temporary))) {
        return refuse(FileRefusal::SystemError, error);
    }
    refuse(FileRefusal::RunFailed);  // until the run is whole
}

// Takes a failed output's temporary file away; one that cannot be removed is named.
// Memory may have run out: the file goes even when its name cannot be kept for the message.
void DropOutput(PendingOutput& output) {
    if (!output.temporary.File()) return;
    fs::path name;
    try {
        name = output.temporary.Name();
    } catch (...) {
    }
    if (output.temporary.Discard()) output.outcome.leftBehind = std::move(name);
}

// "lista.ant.vok-ej-klar-gammal.tmp", or where that is too long a short name in its folder
// (which a later run removes as a leftover, should this run be killed before it does).
fs::path AsideNameFor(const fs::path& name, unsigned attempt) {
    const std::string number = attempt == 0 ? std::string() : "-" + std::to_string(attempt + 1);
    if (attempt < 50) {
        fs::path::string_type spelt = name.native();
        const std::string suffix = ".vok-ej-klar-gammal" + number + ".tmp";
        spelt.append(suffix.begin(), suffix.end());
        return fs::path(spelt);
    }
    return name.parent_path() / ("~vokgammal" + number + ".tmp");
}

// A second name for the earlier file of name, so that it can come back if what is put in its
// place must go again; empty where none can be made (a disk without links: then it cannot).
fs::path KeepAside(const fs::path& name) {
    std::error_code error;
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        fs::path aside = AsideNameFor(name, attempt);
        fs::create_hard_link(name, aside, error);
        if (!error) return aside;
        if (error == std::errc::filename_too_long && attempt < 50)
            attempt = 49;  // the short one
        else if (error != std::errc::file_exists)
            break;
    }
    return {};
}

// The export and its notes go together: the notes file is put in place first, its earlier file
// kept aside, so that an export that then cannot follow leaves the earlier pair as it was.
void PutPairInPlace(PendingOutput& output, PendingOutput* notes) {
    // Nothing may be thrown between the two: the pair would be out of step.
    const auto putInPlace = [](PendingOutput& file) {
        if (file.temporary.File()) {
            std::error_code error;
            try {
                error = file.temporary.PutInPlace(file.target);
            } catch (...) {
                error = ReasonOfThrow();
            }
            // Once renamed, the file is in place even when the folder's entry or the close
            // then failed: its bytes were on the disk before the rename.
            if (error && !file.temporary.Name().empty()) {
                file.outcome.refusal = FileRefusal::SystemError;
                file.outcome.error = error;
                DropOutput(file);
                return false;
            }
        }
        file.outcome.refusal = FileRefusal::None;  // in place, or written directly
        return true;
    };
    fs::path aside;
    const bool notesMoved = notes != nullptr && notes->temporary.File() != nullptr;
    if (notes != nullptr) {
        if (notes->outcome.earlierFile && notesMoved) aside = KeepAside(notes->target);
        if (!putInPlace(*notes)) {
            output.outcome.refusal = FileRefusal::PartnerFailed;
            DropOutput(output);
            if (!aside.empty()) RemoveFile(aside);
            return;
        }
    }
    if (putInPlace(output)) {
        if (!aside.empty()) RemoveFile(aside);
        return;
    }
    if (!notesMoved) return;
    // Back to the earlier notes file, or to none; where the earlier one could not be kept aside,
    // the new notes stay, and are told as written.
    std::error_code error;
    if (!aside.empty()) {
        fs::rename(aside, notes->target, error);
    } else if (!notes->outcome.earlierFile) {
        fs::remove(notes->target, error);
    } else {
        return;
    }
    if (!error) notes->outcome.refusal = FileRefusal::PartnerFailed;
}

// The UIDs of the persons written again, into the whole file in place, each as long as the first
// identifier it replaces. A write that fails is the output's own error; a failure of the log (of
// its scratch file) the run's. False when either failed.
bool WriteLaterOccurrences(ConversionJob& job, std::FILE* file, unsigned threads,
                           std::error_code& writeError) {
    const std::error_code error = job.identifierLog->LaterOccurrences(
        [&](std::uint64_t at, const Uuid& uuid) {
            const std::array<char, 36> text = UidTextOf(uuid, job.gedcom);
            writeError = WriteBytesAt(file, at, std::string_view(text.data(), text.size()));
            return writeError;
        },
        threads);
    if (error && !writeError) job.Fail(error);
    return !error;
}

// The whole run once the names are known; what it throws is RunConversion's to tell.
void Run(const ConversionRequest& request, const FileOpeners& openers, std::size_t chunkSize,
         ConversionSummary& summary) {
    const bool exporting = summary.kind == OutputKind::Export;
    // A missing report leaves every file as it was.
    for (ReportOutcome& report : summary.reports) {
        if (!IsOrdinaryFile(report.name)) {
            report.state = ReportState::Missing;
            return;
        }
    }
    std::vector<fs::path> reportNames;
    std::vector<ReportFeed> feeds;
    for (std::size_t i = 0; i < summary.reports.size(); ++i) {
        reportNames.push_back(summary.reports[i].name);
        feeds.push_back(
            FileReport(summary.reports[i].name, request.reports[i].version, openers.forReading));
    }

    PendingOutput output(summary.output);
    std::optional<PendingOutput> notes;
    BeginOutput(output, reportNames, openers.forWriting, request.stop);
    if (exporting) {
        notes.emplace(*summary.notes);
        // Two writers on one file would interleave into nonsense: the export file wins.
        if (SameFile(summary.notes->name, summary.output.name)) {
            summary.notes->refusal = FileRefusal::NamesTheOutput;
        } else {
            BeginOutput(*notes, reportNames, openers.forWriting, request.stop);
        }
    }
    const bool outputBegun = output.Begun();
    const bool notesBegun = !notes || notes->Begun();
    summary.stopped = StopAsked(request.stop);
    // Nothing is read for an output that cannot be written, nor for half a pair.
    if (!outputBegun || !notesBegun || summary.stopped) {
        for (PendingOutput* file : {&output, notes ? &*notes : nullptr}) {
            if (file == nullptr) continue;
            if (summary.stopped) {
                file->outcome.refusal = FileRefusal::RunFailed;
                file->outcome.error = {};
            } else if (file->Begun()) {
                file->outcome.refusal = FileRefusal::PartnerFailed;
            }
            DropOutput(*file);
        }
        return;
    }

    std::error_code outputError;
    std::error_code notesError;
    const unsigned threads = ThreadsFor(request.threads);
    // A record that runs on past what memory holds goes to a scratch file: where the temporary
    // folder cannot take it, beside the output, which the run can write to (a device's folder
    // is no place for it).
    const fs::path& target = output.target;
    const ScratchPlace scratch{target.has_parent_path() ? target.parent_path()
                               : target.empty()         ? fs::path()
                                                        : fs::path("."),
                               openers.forScratch};
    ConversionJob job(FileSink(output.File(), outputError),
                      notes ? FileSink(notes->File(), notesError) : ByteSink{}, summary.kind,
                      request.reports.front().version);
    job.gedcom = request.gedcom;
    job.scratchPlace = &scratch;
    // A file written under a temporary name gets its later occurrences' UIDs once it is whole,
    // its persons kept on disk until then (in the same places as a long record's scratch file);
    // a device or a pipe is written once, front to back.
    if (summary.kind == OutputKind::Gedcom && output.temporary.File()) {
        job.identifierLog.emplace([&scratch] {
            FileHandle file = scratch.make({});
            if (!file && !scratch.fallback.empty()) file = scratch.make(scratch.fallback);
            return file;
        });
    }
    job.outputHeaderName = NameInWindows1252(summary.output.name);
    if (notes) job.notesHeaderName = NameInWindows1252(summary.notes->name);
    bool whole = ConvertReports(job, feeds, {threads, chunkSize, request.stop}, summary.reports);
    summary.recordsWritten = job.recordsWritten;
    summary.repeatsLeftOut = job.repeatsLeftOut;
    feeds.clear();  // every report let go
    if (whole && job.identifierLog) {
        whole = WriteLaterOccurrences(job, output.File(), threads, outputError);
    }

    // The bytes must be on the disk before the name leads to them.
    const auto finish = [](PendingOutput& file, std::error_code& error) {
        if (!error && file.temporary.File()) error = file.temporary.FlushToDisk();
        return !error;
    };
    whole = finish(output, outputError) && whole;
    if (notes) whole = finish(*notes, notesError) && whole;
    summary.stopped =
        StopAsked(request.stop) ||
        std::any_of(summary.reports.begin(), summary.reports.end(),
                    [](const ReportOutcome& r) { return r.state == ReportState::Stopped; });

    if (!whole || summary.stopped) {
        // Which reason wins, for each file: its own write error; the stop; a report not read
        // whole; the other file's write error; what else failed (memory, above all).
        const bool reportFailed =
            std::any_of(summary.reports.begin(), summary.reports.end(), [](const ReportOutcome& r) {
                return r.state == ReportState::Unreadable || r.state == ReportState::Changed;
            });
        const auto failFile = [&](PendingOutput& file, std::error_code own, std::error_code other) {
            FileOutcome& outcome = file.outcome;
            outcome.error = {};
            if (own) {
                outcome.refusal = FileRefusal::SystemError;
                outcome.error = own;
            } else if (summary.stopped || reportFailed) {
                outcome.refusal = FileRefusal::RunFailed;
            } else if (other) {
                outcome.refusal = FileRefusal::PartnerFailed;
            } else {
                outcome.refusal = FileRefusal::SystemError;
                outcome.error = job.failure ? job.failure : OutOfMemory();
            }
            DropOutput(file);
        };
        failFile(output, outputError, notesError);
        if (notes) failFile(*notes, notesError, outputError);
        return;
    }
    // A run that wrote no person leaves the earlier files of the pair as they were; without any,
    // the header-only files stand.
    const bool earlier = summary.output.earlierFile || (notes && summary.notes->earlierFile);
    if (summary.recordsWritten == 0 && earlier) {
        summary.output.refusal = FileRefusal::NoPerson;
        DropOutput(output);
        if (notes) {
            summary.notes->refusal = FileRefusal::NoPerson;
            DropOutput(*notes);
        }
        return;
    }
    // Runs onto the same name put their files in place one after the other.
    OutputNameLock lock;
    const fs::path& lockName = output.target.empty() ? summary.output.name : output.target;
    if (const std::error_code error = LockOutputName(lockName, request.stop, lock)) {
        summary.stopped = error == std::errc::operation_canceled;
        for (PendingOutput* file : {&output, notes ? &*notes : nullptr}) {
            if (file == nullptr) continue;
            file->outcome.refusal =
                summary.stopped ? FileRefusal::RunFailed : FileRefusal::SystemError;
            file->outcome.error = summary.stopped ? std::error_code() : error;
            DropOutput(*file);
        }
        return;
    }
    PutPairInPlace(output, notes ? &*notes : nullptr);
}

}  // namespace

bool ConvertReports(ConversionJob& job, std::span<const ReportFeed> reports,
                    const ReadingOptions& options, std::span<ReportOutcome> outcomes) {
    bool read = true;
    try {
        WriteHeaders(job);
        PersonRegister persons;  // of the reports read so far
        for (std::size_t i = 0; i < reports.size(); ++i) {
            const bool last = i + 1 == reports.size();
            job.version = reports[i].version;
            job.repeats = {i > 0 ? &persons : nullptr, !last};
            ConvertOneReport(job, reports[i], options, outcomes[i]);
            if (outcomes[i].state != ReportState::ReadWhole) {
                read = false;
                break;
            }
            if (!last) persons.TakeOver(job.met);
        }
        if (read) WriteTrailer(job);
    } catch (...) {
        job.Fail(ReasonOfThrow());
    }
    // Flushed however the reading ended, both even when the first fails: the caller may close
    // the files as soon as this returns, and no block may still be on its way to them then.
    const bool outputFlushed = job.output.Flush();
    const bool notesFlushed = job.notes.Flush();
    return read && outputFlushed && notesFlushed && !job.Failed();
}

ReportFeed MemoryReport(std::string_view bytes, ReportVersion version, std::size_t most) {
    return {version, [bytes, most](OpenedReport& opened) {
                const auto offset = std::make_shared<std::size_t>(0);
                opened.source = [bytes, most, offset](char* buffer, std::size_t capacity) {
                    const std::size_t count = std::min({capacity, most, bytes.size() - *offset});
                    if (count > 0) std::copy_n(bytes.data() + *offset, count, buffer);
                    *offset += count;
                    return count;
                };
                opened.rewind = [offset] {
                    *offset = 0;
                    return true;
                };
                return std::error_code();
            }};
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

unsigned MostReadingThreads() {
    // Each thread holds its chunks and texts: beyond the cores more only take memory.
    constexpr unsigned kFewest = 4;
    return std::max(std::thread::hardware_concurrency(), kFewest);
}

unsigned ThreadsFor(unsigned requested) {
    if (requested != 0) return std::min(requested, MostReadingThreads());
    // Every core: the reading in order, the report's reading ahead and the writing of the outputs
    // each keep one busy, so the threads that read chunks take the others. More threads than
    // cores would take turns on them, and the three that everything waits for would wait too.
    const unsigned cores = std::thread::hardware_concurrency();
    constexpr unsigned kThreadsOfTheirOwn = 3;
    return cores > kThreadsOfTheirOwn + 1 ? cores - kThreadsOfTheirOwn : 2;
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
        IgnoreFileSizeSignal();
        summary.reports.resize(request.reports.size());
        for (std::size_t i = 0; i < request.reports.size(); ++i) {
            summary.reports[i].name = ResolveReportName(request.reports[i].name, programFolder);
        }
        summary.output.name = ResolveReportName(request.outputName, programFolder);
        summary.kind = OutputKindFor(summary.output.name);
        if (summary.kind == OutputKind::Export) {
            summary.notes.emplace();
            summary.notes->name = NotesNameFor(summary.output.name);
        }
        if (request.reports.empty()) {
            ReportOutcome none;
            none.state = ReportState::Missing;
            summary.reports.push_back(none);
            return summary;
        }
        Run(request, openers, chunkSize, summary);
    } catch (...) {
        // Every file not put in place is told with the reason.
        const std::error_code reason = ReasonOfThrow();
        for (FileOutcome* file : {&summary.output, summary.notes ? &*summary.notes : nullptr}) {
            if (file == nullptr || file->Written()) continue;
            file->refusal = FileRefusal::SystemError;
            file->error = reason;
        }
    }
    return summary;
}

}  // namespace vok
