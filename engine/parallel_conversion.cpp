// Converting a report on several threads, with the same result as reading it line by line.
#include "parallel_conversion.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "output_formats.h"
#include "sdb1_reader.h"
#include "sdb2_reader.h"

namespace vok {

namespace {

using ReadLineFunction = void (*)(ReaderState&, std::string_view, RecordSink&);

constexpr std::size_t kNoStart = std::numeric_limits<std::size_t>::max();
constexpr std::size_t kReadPiece = 64 * 1024;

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

struct Chunk {
    ChunkBytes bytes;  // whole lines; only the report's last line may lack its end

    // The chunk's own reading, from start (where a record was first written in it; kNoStart when
    // none was) to its end, with the state empty at start and the counters from 0: its records
    // formatted, their numbers left as holes.
    std::size_t start = kNoStart;
    std::string output;
    std::string notes;
    std::vector<NumberHole> outputHoles;
    std::vector<NumberHole> notesHoles;
    ReaderState end;
    bool parsed = false;

    // In order: the records before start, read with the state the chunks before left (and the
    // rest of the chunk, when its own reading does not hold there), formatted and numbered.
    std::string orderedOutput;
    std::string orderedNotes;
    bool ownReadingHolds = false;
    std::int32_t counted = 0;  // identity lines before start, for the holes' numbers
    bool merged = false;
    bool filled = false;  // put together, numbers and all: ready to be written

    std::exception_ptr failure;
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
            length = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data()) -
                     offset;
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

// Reads the next chunk of about chunkSize bytes of whole lines (more when a line is longer);
// the bytes after its last line end are kept in carry for the next one.
void ReadChunk(const ByteSource& source, LineEnds ends, std::size_t chunkSize, std::string& carry,
               bool& exhausted, ChunkBytes& bytes) {
    bytes.Reserve(std::max(chunkSize, carry.size()) + kReadPiece);
    std::memcpy(bytes.data.get(), carry.data(), carry.size());
    bytes.size = carry.size();
    carry.clear();
    std::size_t wanted = chunkSize;
    for (;;) {
        while (!exhausted && bytes.size < wanted) {
            bytes.Reserve(bytes.size + kReadPiece);
            const std::size_t room = bytes.capacity - bytes.size;
            const std::size_t count = std::min(source(bytes.data.get() + bytes.size, room), room);
            bytes.size += count;
            if (count == 0) exhausted = true;
        }
        if (exhausted) return;
        const std::size_t cut = LastLineEnd(bytes.View(), ends);
        if (cut != std::string_view::npos) {
            carry.assign(bytes.View().substr(cut));
            bytes.size = cut;
            return;
        }
        wanted = bytes.size * 2;  // a line longer than the chunk: read on until it ends
    }
}

std::int32_t AddCounts(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = std::int64_t{a} + b;
    return sum > std::numeric_limits<std::int32_t>::max()
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(sum);
}

std::uint32_t AddCounts(std::uint32_t a, std::uint32_t b) {
    const std::uint64_t sum = std::uint64_t{a} + b;
    return sum > std::numeric_limits<std::uint32_t>::max()
               ? std::numeric_limits<std::uint32_t>::max()
               : static_cast<std::uint32_t>(sum);
}

// Line writers that format records into memory, one pair for each thread, kept from chunk to
// chunk so that their blocks are not made anew each time.
struct Formatter {
    std::string* output = nullptr;
    std::string* notes = nullptr;
    LineWriter outputWriter{[this](std::string_view bytes) {
                                output->append(bytes);
                                return true;
                            },
                            LineWriter::Sink::OnThisThread};
    LineWriter notesWriter{[this](std::string_view bytes) {
                               notes->append(bytes);
                               return true;
                           },
                           LineWriter::Sink::OnThisThread};

    void Begin(std::string& toOutput, std::string& toNotes, std::vector<NumberHole>* outputHoles,
               std::vector<NumberHole>* notesHoles) {
        output = &toOutput;
        notes = &toNotes;
        outputWriter.KeepNumberHoles(outputHoles);
        notesWriter.KeepNumberHoles(notesHoles);
    }
    void End() {
        outputWriter.Flush();
        notesWriter.Flush();
    }
};

Formatter& ThisThreadsFormatter() {
    thread_local Formatter formatter;
    return formatter;
}

// Formats each finished record as it comes; while the chunk's start is looked for it only notes
// that one was written (the records before the start belong to the reading in order).
struct FormattingSink final : RecordSink {
    const RecordFormat* format = nullptr;
    Formatter* formatter = nullptr;
    bool searching = false;
    bool wrote = false;

    void Take(DeathRecord& record, std::int32_t number) override {
        wrote = true;
        if (searching) return;
        NumberedRecord finished{std::move(record), number};
        WriteFinishedRecord(*format, formatter->outputWriter, formatter->notesWriter, finished);
        record = std::move(finished.record);  // empty, its storage kept for the next record
    }
};

// The chunk's own reading. The first chunk starts at its beginning, where the report's state is
// empty; every other one right after the first record written in it.
void ParseChunk(Chunk& chunk, ReadLineFunction readLine, LineEnds ends, const RecordFormat& format,
                bool first) {
    Formatter& formatter = ThisThreadsFormatter();
    formatter.Begin(chunk.output, chunk.notes, &chunk.outputHoles, &chunk.notesHoles);
    chunk.output.reserve(chunk.bytes.size + chunk.bytes.size / 4);
    ReaderState state;
    FormattingSink sink;
    sink.format = &format;
    sink.formatter = &formatter;
    sink.searching = !first;
    if (first) chunk.start = 0;
    const std::string_view bytes = chunk.bytes.View();
    ForEachLine(bytes, ends, 0, bytes.size(), [&](std::string_view line, std::size_t next) {
        readLine(state, line, sink);
        if (sink.searching && sink.wrote) {
            sink.searching = false;
            chunk.start = next;
            state.RecordCounter = 0;
            state.recordsWritten = 0;
        }
    });
    formatter.End();
    chunk.end = std::move(state);
}

// Puts the chunk in order after the ones before it, whose reading left state: the lines before
// its start are read with that state, and if the state is then empty, the chunk's own reading
// holds; otherwise the rest is read in order too.
void MergeChunk(Chunk& chunk, ReadLineFunction readLine, LineEnds ends, const RecordFormat& format,
                ReaderState& state) {
    Formatter& formatter = ThisThreadsFormatter();
    formatter.Begin(chunk.orderedOutput, chunk.orderedNotes, nullptr, nullptr);
    FormattingSink sink;
    sink.format = &format;
    sink.formatter = &formatter;
    const std::string_view bytes = chunk.bytes.View();
    const auto readInOrder = [&](std::size_t from, std::size_t to) {
        ForEachLine(bytes, ends, from, to,
                    [&](std::string_view line, std::size_t) { readLine(state, line, sink); });
    };
    const std::size_t start = chunk.start == kNoStart ? bytes.size() : chunk.start;
    readInOrder(0, start);
    if (chunk.start != kNoStart && state.Empty()) {
        // The chunk's own reading started from this very state: its records and its end hold.
        chunk.ownReadingHolds = true;
        chunk.counted = state.RecordCounter;
        const std::uint32_t written = state.recordsWritten;
        state = std::move(chunk.end);
        state.RecordCounter = AddCounts(chunk.counted, state.RecordCounter);
        state.recordsWritten = AddCounts(written, state.recordsWritten);
    } else if (chunk.start != kNoStart) {
        readInOrder(chunk.start, bytes.size());
    }
    formatter.End();
    chunk.end = ReaderState{};
    if (!chunk.ownReadingHolds) {
        chunk.output = {};
        chunk.notes = {};
    }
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
        const auto end = std::to_chars(std::begin(digits), std::end(digits),
                                       AddCounts(counted, hole.number)).ptr;
        room.append(digits, end);
        copied = at;
    }
    room.append(text, copied, std::string::npos);
    text.swap(room);
    room.clear();
}

// Texts whose room is kept for the next chunks: fresh memory would have to be mapped and its
// pages cleared by the system, on every chunk.
class TextPool {
public:
    // Keeps at most most texts: as many as are in use at once, for the chunks in flight.
    TextPool(std::mutex& mutex, std::size_t most) : mutex_(mutex), most_(most) {}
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

// Threads that take tasks in turn until stopped. They wait on a signal of their own, so that the
// news of a finished task wakes only those who wait for it.
class TaskThreads {
public:
    // Starts as many of the threads as the system gives, at least one (or throws).
    TaskThreads(unsigned count, std::mutex& mutex) : mutex_(mutex) {
        for (unsigned i = 0; i < count; ++i) {
            try {
                threads_.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                if (threads_.empty()) throw;
                break;
            }
        }
    }
    ~TaskThreads() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        added_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }
    TaskThreads(const TaskThreads&) = delete;
    TaskThreads& operator=(const TaskThreads&) = delete;

    // Called with the mutex held. An urgent task goes before the others: the writing of the
    // report in order waits for it.
    void Add(std::function<void()> task, bool urgent = false) {
        if (urgent) {
            tasks_.push_front(std::move(task));
        } else {
            tasks_.push_back(std::move(task));
        }
        added_.notify_one();
    }

private:
    void Work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            added_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (stopping_) return;
            std::function<void()> task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task();
            lock.lock();
        }
    }

    std::mutex& mutex_;
    std::condition_variable added_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;  // last: they use the rest
};

}  // namespace

void ConvertInParallel(ConversionJob& job, const ByteSource& source, LineEnds ends,
                       const ParallelOptions& options) {
    const ReadLineFunction readLine =
        job.version == ReportVersion::Sdb2 ? ReadSdb2Line : ReadSdb1Line;
    const RecordFormat format = job.Format();
    const unsigned threads = std::max(1u, options.threads);
    // Enough chunks for every thread to have one while the oldest is written, and no more:
    // memory holds the chunks in flight.
    const std::size_t inFlight = options.chunksInFlight > 0
                                     ? options.chunksInFlight
                                     : std::size_t{threads} + 3;
    const std::size_t chunkSize = std::max<std::size_t>(1, options.chunkSize);

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::unique_ptr<Chunk>> chunks;  // read and not yet written, in order
    std::vector<ChunkBytes> freeBytes;          // buffers of written chunks, for the next ones
    TextPool texts(mutex, inFlight);            // and their texts' room
    bool readingDone = false;
    bool stopReading = false;
    std::exception_ptr readFailure;

    TaskThreads workers(threads, mutex);  // after what its tasks use: it stops first

    // The report is read on a thread of its own, into the buffers of chunks already written.
    std::thread reader([&] {
        std::string carry;
        bool exhausted = !source;
        bool first = true;
        try {
            while (!exhausted) {
                auto chunk = std::make_unique<Chunk>();
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [&] { return stopReading || chunks.size() < inFlight; });
                    if (stopReading) break;
                    if (!freeBytes.empty()) {
                        chunk->bytes = std::move(freeBytes.back());
                        freeBytes.pop_back();
                    }
                }
                ReadChunk(source, ends, chunkSize, carry, exhausted, chunk->bytes);
                if (chunk->bytes.size == 0) break;
                Chunk& added = *chunk;
                const bool isFirst = std::exchange(first, false);
                std::lock_guard lock(mutex);
                chunks.push_back(std::move(chunk));
                workers.Add([&added, &mutex, &changed, &texts, readLine, ends, format, isFirst] {
                    try {
                        added.output = texts.Take();
                        added.notes = texts.Take();
                        ParseChunk(added, readLine, ends, format, isFirst);
                    } catch (...) {
                        added.failure = std::current_exception();
                    }
                    {
                        std::lock_guard done(mutex);
                        added.parsed = true;
                    }
                    changed.notify_all();
                });
            }
        } catch (...) {
            readFailure = std::current_exception();
        }
        std::lock_guard lock(mutex);
        readingDone = true;
        changed.notify_all();
    });
    // However this ends, the reader is stopped and joined before what it uses goes.
    struct StopReader {
        std::thread& thread;
        std::mutex& mutex;
        std::condition_variable& changed;
        bool& stop;
        ~StopReader() {
            {
                std::lock_guard lock(mutex);
                stop = true;
            }
            changed.notify_all();
            thread.join();
        }
    } stopReader{reader, mutex, changed, stopReading};

    ReaderState state;  // the report's, at the end of the chunks merged so far
    std::size_t mergedCount = 0;  // chunks at the front of chunks that are merged
    for (;;) {
        // In order: the oldest chunk is written once its numbers are in; before that, the
        // oldest chunk not yet merged is merged as soon as its own reading is done.
        Chunk* write = nullptr;
        Chunk* merge = nullptr;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] {
                return (!chunks.empty() && chunks.front()->filled) ||
                       (mergedCount < chunks.size() && chunks[mergedCount]->parsed) ||
                       (readingDone && chunks.empty());
            });
            if (chunks.empty()) break;
            if (chunks.front()->filled) {
                write = chunks.front().get();
            } else {
                merge = chunks[mergedCount].get();
            }
        }
        if (merge != nullptr) {
            if (merge->failure) std::rethrow_exception(merge->failure);
            MergeChunk(*merge, readLine, ends, format, state);
            std::lock_guard lock(mutex);
            ++mergedCount;
            merge->merged = true;
            if (!merge->ownReadingHolds) {
                // The reading in order wrote it all.
                merge->output.swap(merge->orderedOutput);
                merge->notes.swap(merge->orderedNotes);
                merge->filled = true;
                continue;
            }
            // One text for each output, so that each is handed to its writer once.
            workers.Add([merge, &mutex, &changed, &texts] {
                try {
                    std::string room = texts.Take();
                    PutTogether(merge->output, merge->orderedOutput, merge->outputHoles,
                                merge->counted, room);
                    PutTogether(merge->notes, merge->orderedNotes, merge->notesHoles,
                                merge->counted, room);
                    texts.Give(room);
                } catch (...) {
                    merge->failure = std::current_exception();
                }
                {
                    std::lock_guard done(mutex);
                    merge->filled = true;
                }
                changed.notify_all();
            }, true);
            continue;
        }
        if (write->failure) std::rethrow_exception(write->failure);
        job.output.WriteText(write->output);
        job.notes.WriteText(write->notes);
        texts.Give(write->output);  // the room of a text written earlier, handed back
        texts.Give(write->notes);
        texts.Give(write->orderedOutput);
        texts.Give(write->orderedNotes);
        std::lock_guard lock(mutex);
        freeBytes.push_back(std::move(write->bytes));
        chunks.pop_front();
        --mergedCount;
        changed.notify_all();
    }
    if (readFailure) std::rethrow_exception(readFailure);
    // What the last chunk left is the report's end: an entry not closed by then is dropped.
    job.RecordCounter = state.RecordCounter;
    job.recordsWritten = state.recordsWritten;
}

}  // namespace vok
