// Converting a report on several threads, with the same result as reading it line by line.
#include "parallel_conversion.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "failure_reason.h"
#include "output_formats.h"
#include "sdb1_reader.h"
#include "sdb2_reader.h"

namespace vok {

namespace {

using ReadLineFunction = void (*)(ReaderState&, std::string_view, RecordSink&);

constexpr std::size_t kNoStart = std::numeric_limits<std::size_t>::max();
constexpr std::size_t kReadPiece = 64 * 1024;

// The lines a chunk holds at most: as many as an ordinary report has in its bytes, about, and
// never so few that small chunks are cut into many more.
constexpr std::size_t MostLinesIn(std::size_t chunkSize) {
    constexpr std::size_t kShortLine = 16;  // bytes; an ordinary report's lines average more
    constexpr std::size_t kFewest = 4096;
    return std::max(kFewest, chunkSize / kShortLine);
}

// Bytes read from the report, in a buffer that is not cleared first (every byte of it is read
// into before it is looked at).
struct ChunkBytes {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    std::size_t capacity = 0;

    std::string_view View() const { return {data.get(), size}; }
    void Reserve(std::size_t wanted) {
        if (wanted <= capacity) return;
        auto larger = std::make_unique_for_overwrite<char[]>(wanted);
        if (size > 0) std::memcpy(larger.get(), data.get(), size);
        data = std::move(larger);
        capacity = wanted;
    }
};

// Where a chunk is on its way, changed under the run's mutex: read, its own reading taken by a
// worker and done, put in order after the chunks before it, then (when its own reading held)
// its texts put together by a worker, and written.
enum class ChunkStage { Read, Parsing, Parsed, Merged, Filling, Filled };

struct Chunk {
    ChunkBytes bytes;
    TextCounts decoded;  // of its UTF-8, when the report is decoded chunk by chunk
    ChunkStage stage = ChunkStage::Read;
    bool isFirst = false;  // the report's first chunk, read from its very start  // whole lines;
                           // only the report's last line may lack its end
    // Read in order straight into the outputs once every chunk before it is written, as line by
    // line: a chunk that holds a line longer than a chunk (never parsed), or one that begins
    // while a record runs on in its scratch file. Its texts would otherwise hold the long record
    // again at every stage.
    bool inOrder = false;

    // The chunk's own reading, from start (where a record was first written in it; kNoStart when
    // none was) to its end, with the state empty at start and the counters from 0: its records
    // formatted, their numbers left as holes.
    std::size_t start = kNoStart;
    std::string output;
    std::string notes;
    std::vector<NumberHole> outputHoles;
    std::vector<NumberHole> notesHoles;
    std::vector<PersonKey> met;  // the persons of its records, in a run of several reports
    // Its GEDCOM records' identifiers: given by the register in memory when it is put in order,
    // or noted in the file's log when it is written, their places then those in the whole text.
    std::vector<UidHole> uids;
    ReaderState end;

    // In order: the records before start, read with the state the chunks before left (and the
    // rest of the chunk, when its own reading does not hold there), formatted and numbered.
    std::string orderedOutput;
    std::string orderedNotes;
    std::vector<PersonKey> orderedMet;
    std::vector<UidHole> orderedUids;  // for the file's log
    bool ownReadingHolds = false;
    std::int32_t counted = 0;  // identity lines before start, for the holes' numbers
};

// Calls line(text, next) for each line in [offset, limit), next being where the following line
// begins. The report's last line may lack its line end.
template <typename Line>
void ForEachLine(std::string_view bytes, LineEnds ends, std::size_t offset, std::size_t limit,
                 Line line) {
    const char lineEnd = ends == LineEnds::LineFeed ? '\n' : '\r';
    const bool pairs = ends == LineEnds::CarriageReturn;
    while (offset < limit) {
        const void* found = std::memchr(bytes.data() + offset, lineEnd, limit - offset);
        std::size_t length = limit - offset;
        std::size_t next = limit;
        if (found != nullptr) {
            length =
                static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data()) - offset;
            next = offset + length + 1;
            if (pairs && next < bytes.size() && bytes[next] == '\n') ++next;
        }
        line(bytes.substr(offset, length), next);
        offset = next;
    }
}

// Where a chunk may end: after the last line end whose kind is known (after a CR only when the
// byte after it has been seen, as it may be the LF of the pair). npos when there is none.
std::size_t LastLineEnd(std::string_view bytes, LineEnds ends) {
    if (ends == LineEnds::LineFeed) {
        const std::size_t found = bytes.rfind('\n');
        return found == std::string_view::npos ? found : found + 1;
    }
    if (bytes.size() < 2) return std::string_view::npos;
    const std::size_t found = bytes.rfind('\r', bytes.size() - 2);
    if (found == std::string_view::npos) return found;
    return found + 1 + (bytes[found + 1] == '\n' ? 1 : 0);
}

// How often c is in bytes. Every chunk is counted on the thread that reads ahead, which all the
// others wait for: the counts are kept in lanes of a byte, which the compiler turns into a few
// wide instructions for many bytes at once.
std::size_t CountOf(std::string_view bytes, char c) {
    constexpr std::size_t kLanes = 32;
    constexpr std::size_t kMostRounds = 255;  // before a lane could overflow
    std::size_t count = 0;
    std::size_t at = 0;
    while (bytes.size() - at >= kLanes) {
        std::array<std::uint8_t, kLanes> lanes{};
        const std::size_t rounds = std::min(kMostRounds, (bytes.size() - at) / kLanes);
        for (std::size_t round = 0; round < rounds; ++round, at += kLanes) {
            for (std::size_t lane = 0; lane < kLanes; ++lane) {
                lanes[lane] = static_cast<std::uint8_t>(lanes[lane] + (bytes[at + lane] == c));
            }
        }
        for (std::uint8_t lane : lanes) count += lane;
    }
    for (; at < bytes.size(); ++at) count += bytes[at] == c ? 1u : 0u;
    return count;
}

// Where a chunk of many short lines ends: after its most-th line end, when more follow it (so
// that a CR's LF has been seen); npos when it holds no more than most. What a chunk's records
// take grows with its lines as much as with its bytes: a report of tiny entries would otherwise
// hold several times the memory of an ordinary one in every chunk in flight.
std::size_t EndOfLines(std::string_view bytes, LineEnds ends, std::size_t most) {
    const char lineEnd = ends == LineEnds::LineFeed ? '\n' : '\r';
    if (CountOf(bytes, lineEnd) <= most) {
        return std::string_view::npos;
    }
    std::size_t at = 0;
    for (std::size_t seen = 0; seen < most; ++seen) at = bytes.find(lineEnd, at) + 1;
    if (ends == LineEnds::CarriageReturn && bytes[at] == '\n') ++at;
    return at;
}

// Reads the next chunk of about chunkSize bytes of whole lines (more when a line is longer,
// fewer when its lines are very short); the bytes after its end are kept in carry for the next
// one.
void ReadChunk(const ByteSource& source, LineEnds ends, std::size_t chunkSize,
               std::size_t mostLines, std::string& carry, bool& exhausted, ChunkBytes& bytes) {
    bytes.Reserve(std::max(chunkSize, carry.size()) + kReadPiece);
    std::memcpy(bytes.data.get(), carry.data(), carry.size());
    bytes.size = carry.size();
    carry.clear();
    std::size_t wanted = chunkSize;
    std::size_t searched = 0;  // bytes known to hold no line end that a chunk may end after
    for (;;) {
        while (!exhausted && bytes.size < wanted) {
            // Doubling, so that a line of any length is copied a bounded number of times.
            if (bytes.capacity - bytes.size < kReadPiece) {
                bytes.Reserve(std::max(bytes.size + kReadPiece, bytes.capacity * 2));
            }
            const std::size_t room = bytes.capacity - bytes.size;
            const std::size_t count = std::min(source(bytes.data.get() + bytes.size, room), room);
            bytes.size += count;
            if (count == 0) exhausted = true;
        }
        if (searched == 0) {
            const std::size_t cut = EndOfLines(bytes.View(), ends, mostLines);
            if (cut != std::string_view::npos) {
                carry.assign(bytes.View().substr(cut));
                bytes.size = cut;
                return;
            }
        }
        if (exhausted) return;
        // Only what came since the last look is searched (from its last byte on, which may be
        // a CR whose LF has just arrived): a long line is searched once, not once per read.
        const std::size_t from = searched > 0 ? searched - 1 : 0;
        std::size_t cut = LastLineEnd(bytes.View().substr(from), ends);
        if (cut != std::string_view::npos) cut += from;
        searched = bytes.size;
        if (cut != std::string_view::npos) {
            carry.assign(bytes.View().substr(cut));
            bytes.size = cut;
            return;
        }
        wanted = bytes.size * 2;  // a line longer than the chunk: read on until it ends
    }
}

// True when the chunk holds a line longer than a chunk. As ReadChunk cuts them, such a line
// begins its chunk, which then has no line end in its first chunkSize bytes; only the report's
// last chunk (at its end) may also end in one, the report's last line, without its end.
bool HoldsALongLine(std::string_view bytes, LineEnds ends, std::size_t chunkSize, bool last) {
    const char lineEnd = ends == LineEnds::LineFeed ? '\n' : '\r';
    if (bytes.size() <= chunkSize) return false;
    if (std::memchr(bytes.data(), lineEnd, chunkSize) == nullptr) return true;
    return last && bytes.size() - bytes.rfind(lineEnd) > chunkSize + 1;
}

std::int32_t AddCounts(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = std::int64_t{a} + b;
    return sum > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                          : static_cast<std::int32_t>(sum);
}

std::uint32_t AddCounts(std::uint32_t a, std::uint32_t b) {
    const std::uint64_t sum = std::uint64_t{a} + b;
    return sum > std::numeric_limits<std::uint32_t>::max()
               ? std::numeric_limits<std::uint32_t>::max()
               : static_cast<std::uint32_t>(sum);
}

// The text as it is written: what the reading in order wrote before it, then the text with its
// record numbers put into its holes, counted on from counted. room is where it is put together,
// and gets the text's own room back.
void PutTogether(std::string& text, const std::string& before, const std::vector<NumberHole>& holes,
                 std::int32_t counted, std::string& room) {
    if (before.empty() && holes.empty()) return;
    room.clear();
    room.reserve(before.size() + text.size() + holes.size() * 8);
    room.append(before);
    std::size_t copied = 0;
    for (const NumberHole& hole : holes) {
        const auto at = static_cast<std::size_t>(hole.at);
        room.append(text, copied, at - copied);
        char digits[16];  // room for any int32
        const auto end =
            std::to_chars(std::begin(digits), std::end(digits), AddCounts(counted, hole.number))
                .ptr;
        room.append(digits, end);
        copied = at;
    }
    room.append(text, copied, std::string::npos);
    text.swap(room);
    room.clear();
}

std::uint64_t DigitCount(std::int32_t number) {
    char digits[16];  // room for any int32
    return static_cast<std::uint64_t>(
        std::to_chars(std::begin(digits), std::end(digits), number).ptr - digits);
}

// The places of the UIDs of a text in the text as PutTogether makes it: after before, and after
// the record numbers put in before them.
void PlaceUids(std::vector<UidHole>& uids, std::size_t before, const std::vector<NumberHole>& holes,
               std::int32_t counted) {
    std::uint64_t added = before;
    auto hole = holes.begin();
    for (UidHole& uid : uids) {
        for (; hole != holes.end() && hole->at <= uid.at; ++hole) {
            added += DigitCount(AddCounts(counted, hole->number));
        }
        uid.at += added;
    }
}

// Texts whose room is kept for the next chunks: fresh memory would have to be mapped and its
// pages cleared by the system, on every chunk.
class TextPool {
public:
    // Keeps at most most texts: as many as are in use at once, for the chunks in flight.
    TextPool(std::mutex& mutex, std::size_t most) : mutex_(mutex), most_(most) {}
    // Room for the texts kept, made at the start, so that giving one back never allocates.
    void Reserve() { texts_.reserve(most_); }
    std::string Take() {
        std::lock_guard lock(mutex_);
        if (texts_.empty()) return {};
        std::string text = std::move(texts_.back());
        texts_.pop_back();
        return text;
    }
    void Give(std::string& text) {
        text.clear();
        // The room of an unusually long text (a record that ran on) is given back to the system.
        if (text.capacity() == 0 || text.capacity() > kLargestKeptText) {
            text = std::string();
            return;
        }
        std::lock_guard lock(mutex_);
        if (texts_.size() < most_) texts_.push_back(std::move(text));
        text = std::string();
    }

private:
    static constexpr std::size_t kLargestKeptText = 8 * 1024 * 1024;

    std::mutex& mutex_;
    std::size_t most_;
    std::vector<std::string> texts_;
};

// What one thread needs to convert chunks: line writers that format records into memory, the
// room the GEDCOM writer reuses and the room texts are put together in. Each worker thread owns
// one for the whole run, made when it starts and handed to every task it takes; the reading in
// order has its own. Nothing of it lives in thread-local storage, whose clean-up at thread exit
// cannot be relied on everywhere.
class ChunkConverter {
public:
    // inOrder is how the file's records get their identifiers, for the reading in order; none
    // for a worker's.
    ChunkConverter(ReadLineFunction readLine, LineEnds ends, bool decodeUtf8,
                   const RecordFormat& format, const RepeatCheck& repeats,
                   const ScratchPlace* scratch, GedcomUids inOrder = {})
        : readLine_(readLine),
          ends_(ends),
          decodeUtf8_(decodeUtf8),
          format_(format),
          repeats_(repeats),
          scratchPlace_(scratch),
          inOrder_(inOrder) {}
    ChunkConverter(const ChunkConverter&) = delete;
    ChunkConverter& operator=(const ChunkConverter&) = delete;

    // The chunk's own reading. The first chunk starts at its beginning, where the report's state
    // is empty; every other one right after the first record written in it. False when memory
    // ran out.
    bool Parse(Chunk& chunk, bool first);
    // Puts the chunk in order after the ones before it, whose reading left state: the lines
    // before its start are read with that state, and if the state is then empty, the chunk's own
    // reading holds; otherwise the rest is read in order too.
    bool Merge(Chunk& chunk, ReaderState& state);
    // One text for each output, numbers and all, so that each is handed to its writer once.
    void Fill(Chunk& chunk, TextPool& texts);
    // Reads the whole chunk in order, as line by line, its records going to sink.
    void ReadInOrder(Chunk& chunk, ReaderState& state, RecordSink& sink);

private:
    // Formats each finished record as it comes; while the chunk's start is looked for it only
    // notes that one was written (the records before the start belong to the reading in order).
    struct FormattingSink final : RecordSink {
        ChunkConverter& converter;
        bool searching = false;
        bool wrote = false;

        explicit FormattingSink(ChunkConverter& owner) : converter(owner) {}
        bool Take(DeathRecord& record, std::int32_t number) override {
            wrote = true;
            if (searching) return true;
            ChunkConverter& c = converter;
            return WriteUnlessRepeat(c.format_, c.repeats_, c.keyRoom_, c.outputWriter_,
                                     c.notesWriter_, c.scratch_, c.uids_, record, number,
                                     [&c](const PersonKey& key) { c.met_->push_back(key); });
        }
    };

    // In order the file's register gives the identifiers, or, for the file's log, their places
    // go to orderedUids; out of order to uids.
    void Begin(std::string& output, std::string& notes, std::vector<NumberHole>* outputHoles,
               std::vector<NumberHole>* notesHoles, std::vector<PersonKey>& met,
               std::vector<UidHole>* uids, std::vector<UidHole>* orderedUids) {
        output_ = &output;
        notes_ = &notes;
        met_ = &met;
        if (uids != nullptr) {
            uids_ = GedcomUids{nullptr, nullptr, uids};
        } else if (inOrder_.logged != nullptr) {
            uids_ = GedcomUids{nullptr, nullptr, orderedUids};
        } else {
            uids_ = GedcomUids{inOrder_.inOrder};
        }
        outputWriter_.KeepNumberHoles(outputHoles);
        notesWriter_.KeepNumberHoles(notesHoles);
    }
    // False when a text could not grow: memory ran out.
    bool End() {
        const bool output = outputWriter_.Flush();
        const bool notes = notesWriter_.Flush();
        return output && notes;
    }

    ReadLineFunction readLine_;
    LineEnds ends_;
    bool decodeUtf8_;
    RecordFormat format_;
    RepeatCheck repeats_;
    const ScratchPlace* scratchPlace_;
    GedcomUids inOrder_;
    GedcomUids uids_;
    std::string* output_ = nullptr;
    std::string* notes_ = nullptr;
    std::vector<PersonKey>* met_ = nullptr;
    PersonKeyRoom keyRoom_;
    LineWriter outputWriter_{[this](std::string_view bytes) {
                                 output_->append(bytes);
                                 return true;
                             },
                             LineWriter::Sink::OnThisThread};
    LineWriter notesWriter_{[this](std::string_view bytes) {
                                notes_->append(bytes);
                                return true;
                            },
                            LineWriter::Sink::OnThisThread};
    GedcomScratch scratch_;
    std::string room_;  // where a chunk's texts are put together
};

// Cut at a line end, a chunk holds whole characters: only the report's end may cut one.
void DecodeChunk(Chunk& chunk) {
    std::size_t cut = 0;
    chunk.decoded = {};
    chunk.bytes.size =
        DecodeUtf8InPlace(chunk.bytes.data.get(), chunk.bytes.size, true, cut, chunk.decoded);
}

bool ChunkConverter::Parse(Chunk& chunk, bool first) {
    if (decodeUtf8_) DecodeChunk(chunk);
    chunk.uids.clear();
    Begin(chunk.output, chunk.notes, &chunk.outputHoles, &chunk.notesHoles, chunk.met, &chunk.uids,
          nullptr);
    chunk.output.reserve(chunk.bytes.size + chunk.bytes.size / 4);
    ReaderState state;
    state.scratchPlace = scratchPlace_;
    FormattingSink sink(*this);
    sink.searching = !first;
    if (first) chunk.start = 0;
    const std::string_view bytes = chunk.bytes.View();
    ForEachLine(bytes, ends_, 0, bytes.size(), [&](std::string_view line, std::size_t next) {
        readLine_(state, line, sink);
        if (sink.searching && sink.wrote) {
            sink.searching = false;
            chunk.start = next;
            state.RecordCounter = 0;
            state.recordsWritten = 0;
            state.repeatsLeftOut = 0;
        }
    });
    chunk.end = std::move(state);
    return End();
}

bool ChunkConverter::Merge(Chunk& chunk, ReaderState& state) {
    chunk.orderedUids.clear();
    Begin(chunk.orderedOutput, chunk.orderedNotes, nullptr, nullptr, chunk.orderedMet, nullptr,
          &chunk.orderedUids);
    FormattingSink sink(*this);
    const std::string_view bytes = chunk.bytes.View();
    const auto readInOrder = [&](std::size_t from, std::size_t to) {
        ForEachLine(bytes, ends_, from, to,
                    [&](std::string_view line, std::size_t) { readLine_(state, line, sink); });
    };
    const std::size_t start = chunk.start == kNoStart ? bytes.size() : chunk.start;
    readInOrder(0, start);
    if (chunk.start != kNoStart && state.Empty()) {
        // The chunk's own reading started from this very state: its records and its end hold.
        chunk.ownReadingHolds = true;
        chunk.counted = state.RecordCounter;
        const std::uint32_t written = state.recordsWritten;
        const std::uint32_t repeats = state.repeatsLeftOut;
        state = std::move(chunk.end);
        state.RecordCounter = AddCounts(chunk.counted, state.RecordCounter);
        state.recordsWritten = AddCounts(written, state.recordsWritten);
        state.repeatsLeftOut = AddCounts(repeats, state.repeatsLeftOut);
        // Its records come after those just read in order: the file's register goes on there
        // (the log notes them all when the chunk is written).
        if (format_.kind == OutputKind::Gedcom && inOrder_.inOrder != nullptr) {
            GiveUidsInOrder(chunk.output, chunk.uids, format_.gedcom, *inOrder_.inOrder);
            chunk.uids = {};
        }
    } else if (chunk.start != kNoStart) {
        readInOrder(chunk.start, bytes.size());
    }
    chunk.end = ReaderState{};
    if (!chunk.ownReadingHolds) {
        chunk.output = {};
        chunk.notes = {};
        chunk.met = {};
        chunk.uids = {};
    }
    return End();
}

void ChunkConverter::ReadInOrder(Chunk& chunk, ReaderState& state, RecordSink& sink) {
    // A chunk a worker parsed is decoded already.
    if (decodeUtf8_ && chunk.stage == ChunkStage::Read) DecodeChunk(chunk);
    const std::string_view bytes = chunk.bytes.View();
    ForEachLine(bytes, ends_, 0, bytes.size(),
                [&](std::string_view line, std::size_t) { readLine_(state, line, sink); });
}

void ChunkConverter::Fill(Chunk& chunk, TextPool& texts) {
    // The room goes back to the pool at once: a worker between fills holds none of it.
    room_ = texts.Take();
    PlaceUids(chunk.uids, chunk.orderedOutput.size(), chunk.outputHoles, chunk.counted);
    PutTogether(chunk.output, chunk.orderedOutput, chunk.outputHoles, chunk.counted, room_);
    PutTogether(chunk.notes, chunk.orderedNotes, chunk.notesHoles, chunk.counted, room_);
    texts.Give(room_);
}

// The chunks in flight and everything the threads of one run share, under one mutex. The first
// failure of any thread stops them all: the outputs are then not whole, and nothing waits for
// a chunk that will never come.
struct SharedRun {
    std::mutex mutex;
    std::condition_variable progress;  // a chunk read, parsed or filled, one written, a failure
    std::condition_variable work;      // a chunk to parse or to fill, or the end
    std::deque<std::unique_ptr<Chunk>> chunks;  // read and not yet written, in order
    std::size_t mergedCount = 0;                // chunks at the front that are merged
    std::vector<ChunkBytes> freeBytes;          // buffers of written chunks, for the next ones
    bool readingDone = false;
    bool stopping = false;  // the run is over, or has failed: every thread ends
    bool finished = false;  // every chunk is written: a thread failing from now on loses nothing
    std::error_code failure;

    // Called with the mutex held.
    void Fail(std::error_code why) {
        if (!failure && !finished) failure = why;
        stopping = true;
        progress.notify_all();
        work.notify_all();
    }
    void FailLocked(std::error_code why) {
        std::lock_guard lock(mutex);
        Fail(why);
    }
};

// Runs body; what it throws (memory running out, above all) fails the run instead of ending the
// program, as it would on a thread of its own.
template <typename Body>
void FailingRunOnThrow(SharedRun& run, Body body) {
    try {
        body();
    } catch (...) {
        run.FailLocked(ReasonOfThrow());
    }
}

// A worker's next task, with the mutex held: filling a chunk that is merged goes before parsing
// the next, as the writing in order waits for it.
struct Task {
    Chunk* chunk = nullptr;
    bool fill = false;
    bool first = false;
};

Task NextTask(SharedRun& run) {
    for (std::size_t i = 0; i < run.mergedCount; ++i) {
        Chunk& chunk = *run.chunks[i];
        if (chunk.stage == ChunkStage::Merged) return {&chunk, true, false};
    }
    for (const std::unique_ptr<Chunk>& chunk : run.chunks) {
        if (chunk->stage == ChunkStage::Read && !chunk->inOrder) {
            return {chunk.get(), false, chunk->isFirst};
        }
    }
    return {};
}

// A worker: takes tasks until the run stops, with its own converter.
void Work(SharedRun& run, ReadLineFunction readLine, LineEnds ends, bool decodeUtf8,
          const RecordFormat& format, const RepeatCheck& repeats, const ScratchPlace* scratch,
          TextPool& texts) {
    FailingRunOnThrow(run, [&] {
        {
            std::lock_guard lock(run.mutex);
            if (run.stopping) return;  // started too late to be needed
        }
        ChunkConverter converter(readLine, ends, decodeUtf8, format, repeats, scratch);
        std::unique_lock lock(run.mutex);
        for (;;) {
            Task task;
            run.work.wait(lock, [&] { return run.stopping || (task = NextTask(run)).chunk; });
            if (run.stopping) return;
            task.chunk->stage = task.fill ? ChunkStage::Filling : ChunkStage::Parsing;
            lock.unlock();
            bool done = true;
            if (task.fill) {
                converter.Fill(*task.chunk, texts);
            } else {
                task.chunk->output = texts.Take();
                task.chunk->notes = texts.Take();
                done = converter.Parse(*task.chunk, task.first);
            }
            lock.lock();
            if (!done) {
                run.Fail(OutOfMemory());
                return;
            }
            task.chunk->stage = task.fill ? ChunkStage::Filled : ChunkStage::Parsed;
            run.progress.notify_all();
        }
    });
}

// Reads the report into chunks, into the buffers of chunks already written, while there is room.
void ReadAhead(SharedRun& run, const ByteSource& source, LineEnds ends, std::size_t chunkSize,
               std::size_t mostLines, std::size_t inFlight) {
    FailingRunOnThrow(run, [&] {
        std::string carry;
        bool exhausted = !source;
        bool first = true;
        // The source may be at its end while chunks of short lines are still carried.
        while (!exhausted || !carry.empty()) {
            auto chunk = std::make_unique<Chunk>();
            {
                std::unique_lock lock(run.mutex);
                run.progress.wait(lock,
                                  [&] { return run.stopping || run.chunks.size() < inFlight; });
                if (run.stopping) return;
                if (!run.freeBytes.empty()) {
                    chunk->bytes = std::move(run.freeBytes.back());
                    run.freeBytes.pop_back();
                }
            }
            ReadChunk(source, ends, chunkSize, mostLines, carry, exhausted, chunk->bytes);
            if (chunk->bytes.size == 0) break;
            chunk->isFirst = std::exchange(first, false);
            chunk->inOrder =
                HoldsALongLine(chunk->bytes.View(), ends, chunkSize, exhausted && carry.empty());
            std::lock_guard lock(run.mutex);
            run.chunks.push_back(std::move(chunk));
            run.work.notify_one();
            run.progress.notify_all();
        }
        std::lock_guard lock(run.mutex);
        run.readingDone = true;
        run.progress.notify_all();
    });
}

// However the run ends, every thread is told to stop and joined before what it uses goes.
class RunThreads {
public:
    explicit RunThreads(SharedRun& run) : run_(run) {}
    RunThreads(const RunThreads&) = delete;
    RunThreads& operator=(const RunThreads&) = delete;
    ~RunThreads() {
        {
            std::lock_guard lock(run_.mutex);
            run_.stopping = true;
        }
        run_.progress.notify_all();
        run_.work.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }
    // Why no thread was started, when none was: the system gave none, or memory ran out.
    template <typename Body>
    std::error_code Start(Body body) {
        try {
            threads_.emplace_back(std::move(body));
        } catch (...) {
            return ReasonOfThrow();
        }
        return {};
    }
    std::size_t Count() const { return threads_.size(); }
    void Reserve(std::size_t count) { threads_.reserve(count); }

private:
    SharedRun& run_;
    std::vector<std::thread> threads_;
};

// Where the buffer of a written chunk goes: back for the next chunk, unless a very long line
// made it large.
constexpr std::size_t kLargestKeptBytes = 8 * 1024 * 1024;

// The reading in order, on the caller's thread: merges each chunk as soon as its own reading is
// done and writes the oldest once it is filled. False when the run failed.
bool MergeAndWrite(SharedRun& run, ConversionJob& job, ChunkConverter& converter, TextPool& texts,
                   ReaderState& state, TextCounts& decoded, const std::atomic<bool>* stop) {
    // The next chunk to merge, once it may be: parsed, or to be read in order and the oldest.
    const auto nextToMerge = [&]() -> Chunk* {
        if (run.mergedCount == run.chunks.size()) return nullptr;
        Chunk& next = *run.chunks[run.mergedCount];
        // A record running on in its scratch file is the reading in order's alone to finish.
        if (next.stage == ChunkStage::Parsed && !state.overflow.Empty()) next.inOrder = true;
        if (next.inOrder) {
            const bool idle = next.stage == ChunkStage::Read || next.stage == ChunkStage::Parsed;
            return run.mergedCount == 0 && idle ? &next : nullptr;
        }
        return next.stage == ChunkStage::Parsed ? &next : nullptr;
    };
    for (;;) {
        Chunk* write = nullptr;
        Chunk* merge = nullptr;
        {
            std::unique_lock lock(run.mutex);
            run.progress.wait(lock, [&] {
                return run.stopping ||
                       (!run.chunks.empty() && run.chunks.front()->stage == ChunkStage::Filled) ||
                       nextToMerge() != nullptr || (run.readingDone && run.chunks.empty());
            });
            if (run.stopping) return false;
            if (run.chunks.empty()) {
                run.finished = true;
                return true;
            }
            if (run.chunks.front()->stage == ChunkStage::Filled) {
                write = run.chunks.front().get();
            } else {
                merge = nextToMerge();
            }
        }
        if (merge != nullptr && merge->inOrder) {
            // Every chunk before it is written: its records go straight to the outputs.
            if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
                run.FailLocked(std::make_error_code(std::errc::operation_canceled));
                return false;
            }
            converter.ReadInOrder(*merge, state, job);
            decoded.Add(merge->decoded);
            texts.Give(merge->output);  // of its own reading, when a worker parsed it
            texts.Give(merge->notes);
            if (job.output.Failed() || job.notes.Failed()) {
                run.FailLocked(std::make_error_code(std::errc::io_error));
                return false;
            }
            std::lock_guard lock(run.mutex);
            if (merge->bytes.capacity <= kLargestKeptBytes) {
                run.freeBytes.push_back(std::move(merge->bytes));  // room reserved: cannot throw
            }
            run.chunks.pop_front();
            run.progress.notify_all();
            continue;
        }
        if (merge != nullptr) {
            if (!converter.Merge(*merge, state)) {
                run.FailLocked(OutOfMemory());
                return false;
            }
            std::lock_guard lock(run.mutex);
            ++run.mergedCount;
            if (merge->ownReadingHolds) {
                merge->stage = ChunkStage::Merged;
                run.work.notify_one();
            } else {
                // The reading in order wrote it all.
                merge->output.swap(merge->orderedOutput);
                merge->notes.swap(merge->orderedNotes);
                merge->stage = ChunkStage::Filled;
            }
            continue;
        }
        // The report may have been read whole long before its last chunks are written.
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
            run.FailLocked(std::make_error_code(std::errc::operation_canceled));
            return false;
        }
        if (job.identifierLog) {
            // The records read in order stand first in the text, those of its own reading after.
            const std::uint64_t base = job.output.Written();
            job.identifierLog->Note(write->orderedUids, base);
            job.identifierLog->Note(write->uids, base);
        }
        job.output.WriteText(write->output);
        job.notes.WriteText(write->notes);
        decoded.Add(write->decoded);
        if (job.repeats.noteMet) {
            job.met.Add(write->orderedMet);
            if (write->ownReadingHolds) job.met.Add(write->met);
        }
        // A failed write ends the run: the output cannot be whole.
        if (job.output.Failed() || job.notes.Failed()) {
            run.FailLocked(std::make_error_code(std::errc::io_error));
            return false;
        }
        texts.Give(write->output);  // the room of a text written earlier, handed back
        texts.Give(write->notes);
        texts.Give(write->orderedOutput);
        texts.Give(write->orderedNotes);
        std::lock_guard lock(run.mutex);
        if (write->bytes.capacity <= kLargestKeptBytes) {
            run.freeBytes.push_back(std::move(write->bytes));  // room reserved: cannot throw
        }
        run.chunks.pop_front();
        --run.mergedCount;
        run.progress.notify_all();
    }
}

}  // namespace

bool ConvertInParallel(ConversionJob& job, const ByteSource& source, LineEnds ends,
                       const ParallelOptions& options) {
    const ReadLineFunction readLine =
        job.version == ReportVersion::Sdb2 ? ReadSdb2Line : ReadSdb1Line;
    const RecordFormat format = job.Format();
    const unsigned threads = std::max(1u, options.threads);
    // Enough chunks for every thread to have one while the oldest is written, and no more:
    // memory holds the chunks in flight.
    const std::size_t inFlight =
        options.chunksInFlight > 0 ? options.chunksInFlight : std::size_t{threads} + 3;
    const std::size_t chunkSize = std::max<std::size_t>(1, options.chunkSize);
    const std::size_t mostLines =
        options.linesPerChunk > 0 ? options.linesPerChunk : MostLinesIn(chunkSize);

    SharedRun run;
    TextPool texts(run.mutex, inFlight);
    ReaderState state;  // the report's, at the end of the chunks merged so far
    state.scratchPlace = job.scratchPlace;
    TextCounts decoded;
    // The run's counters go on from the reports before.
    state.RecordCounter = job.RecordCounter;
    state.recordsWritten = job.recordsWritten;
    state.repeatsLeftOut = job.repeatsLeftOut;
    bool whole = false;
    {
        RunThreads running(run);  // after what its threads use: they stop first
        FailingRunOnThrow(run, [&] {
            run.freeBytes.reserve(inFlight);
            texts.Reserve();
            running.Reserve(std::size_t{threads} + 1);
            ChunkConverter converter(readLine, ends, options.decodeUtf8, format, job.repeats,
                                     job.scratchPlace, job.Uids());
            std::error_code noThread;
            for (unsigned i = 0; i < threads && !noThread; ++i) {
                noThread = running.Start([&] {
                    Work(run, readLine, ends, options.decodeUtf8, format, job.repeats,
                         job.scratchPlace, texts);
                });
            }
            // Fewer workers than asked for only make it slower; none, or no reading ahead, is a
            // run that cannot be made.
            if (running.Count() > 0) {
                noThread = running.Start(
                    [&] { ReadAhead(run, source, ends, chunkSize, mostLines, inFlight); });
            }
            if (noThread) {
                run.FailLocked(noThread);
                return;
            }
            whole = MergeAndWrite(run, job, converter, texts, state, decoded, options.stop);
        });
    }
    if (!whole || run.failure) {
        job.Fail(run.failure ? run.failure : OutOfMemory());
        return false;
    }
    if (options.decoded != nullptr) options.decoded->Add(decoded);
    // What the last chunk left is the report's end, as reading it line by line leaves it in the
    // job: EndReport then treats an entry still open the same way after either reading.
    static_cast<ReaderState&>(job) = std::move(state);
    return true;
}

}  // namespace vok
