// Buffered reading and writing of report lines: a line ends at CR, at CR LF or at the end of the
// input.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "background_writer.h"
#include "io_block.h"
#include "text_file_lines.h"
#include "work_alongside.h"

namespace vok {

// How a report's lines end: at CR or CR LF (a lone LF stays in the line), or, in a report that
// holds no CR at all because something on the way turned every CR LF into LF, at LF.
enum class LineEnds { CarriageReturn, LineFeed };

// The line ends of a report held whole in memory.
LineEnds LineEndsOf(std::string_view report);

// Reads lines in large blocks. Memory grows only with the longest line.
class LineReader {
public:
    static constexpr std::size_t kBlockSize = IoBlock::kSize;

    // Where the source is read. Alongside: on a thread of the reader's own, which fills the next
    // blocks and lists their line ends while the caller cuts the lines of the one before; it
    // starts once a block's worth has been read here, so that a short text takes no thread, and
    // where no thread can be had all is read here. The source is then called on that thread.
    enum class Source { OnThisThread, Alongside };

    explicit LineReader(ByteSource source, Source where = Source::OnThisThread);
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;
    ~LineReader();  // waits for the reading thread, which reads at most the blocks in its hands

    // Lines end at CR or CR LF unless told otherwise here, before the first read.
    void SetLineEnds(LineEnds ends);

    // True when no further line can be read (no bytes left, CR LF pairs counted whole).
    bool AtEnd();
    // The next line without its line end; the empty text when the input is at its end. The view
    // stays valid until the next call.
    std::string_view ReadLine();
    // Calls take(line) for every line left, as AtEnd and ReadLine would give them; take must not
    // read from this reader. A source's throw on the reading thread is thrown again here.
    template <typename Take>
    void ForEachLine(Take take);

private:
    // Both calls are made for every line, so the common case, a line that ends inside the
    // block, is handled here inline; the rest (block ends, refills, long lines) out of line.
    bool InsideBlock() const { return begin_ < end_ && !skipLineFeed_; }
    bool AtEndOfBlock();
    std::string_view ReadLineAcrossBlocks();
    template <typename Take>
    void TakeLinesInsideBlock(Take& take);
    bool Fill();
    // The line ends of a whole block are listed as it is filled, found 64 bytes at a time in
    // vector registers: cheaper than a search for each line's end, as lines are short. Reading a
    // line then only takes the next one listed, without a branch the processor could mistake.
    // Only ends whose next byte is in the block too are listed, as a CR needs it to see whether
    // an LF pairs with it; each as LineEndAt makes it.
    static_assert(kBlockSize <= std::uint32_t{1} << 31, "a block's line end is listed in 32 bits");
    static std::size_t LineEndAt(std::size_t end, bool pairedWithLineFeed) {
        return end << 1 | static_cast<std::size_t>(pairedWithLineFeed);
    }
    static std::size_t EndOf(std::uint32_t listed) { return listed >> 1; }
    static std::size_t NextLineOf(std::uint32_t listed) { return (listed >> 1) + 1 + (listed & 1); }
    static std::size_t ListLineEnds(const IoBlock& block, std::size_t size, char lineEnd,
                                    bool pairs, std::uint32_t* ends);
    void FindLineEndsFrom(std::size_t offset);

    // A block filled on the reading thread, its line ends listed. Its reading there takes the
    // kernel's copy of the report's bytes, their decoding and the listing off the caller's thread,
    // which the converting keeps busy; the blocks change places instead of being copied.
    struct FilledBlock {
        std::unique_ptr<IoBlock> block;
        std::unique_ptr<std::uint32_t[]> lineEnds;
        std::size_t lineEndCount = 0;
        std::size_t size = 0;
        std::exception_ptr thrown;  // by the source there
    };
    static constexpr std::size_t kBlocksAhead = 2;
    void StartReadingAlongside();
    void FillAlongside(FilledBlock& filled);  // on the reading thread
    void TakeFilledBlock();

    ByteSource source_;
    std::unique_ptr<IoBlock> block_;
    std::unique_ptr<std::uint32_t[]> lineEnds_;  // the block's line ends, as LineEndAt lists them
    std::size_t lineEndCount_ = 0;
    std::size_t nextLineEnd_ = 0;  // the first one listed from begin_ on
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool exhausted_ = false;
    bool skipLineFeed_ = false;  // the last line ended at a CR whose LF may open the next block
    char lineEnd_ = '\r';
    bool pairsWithLineFeed_ = true;  // CR LF is one line end
    std::string spanning_;           // a line that runs across blocks is gathered here
    Source where_;                   // Alongside until the reading thread has been tried
    std::uint64_t readHere_ = 0;     // bytes read on this thread, until the reading thread starts
    std::array<FilledBlock, kBlocksAhead> ahead_;
    bool sourceEnded_ = false;  // the reading thread's: the source is not asked again
    WorkAlongside alongside_;   // last: its thread uses the rest until it stops
};

// Where a record's number belongs in text formatted before the numbers are known, and the
// number counted from the start of that text's part of the report.
struct NumberHole {
    std::uint64_t at = 0;
    std::int32_t number = 0;
};

// A string's storage holds at least 16 bytes where its capacity is 15 or more (the capacity and
// the closing NUL), as it always is in the library Vok is built with: a field of up to 16 bytes
// is then copied as 16 in one move, without a call, where the 16 bytes at to are free to be
// written; those past the field's end are written over by what follows. A field of 17 to 32
// bytes is copied as its first 16 and its last 16, which overlap, without a call either. Any
// other field is copied as it is long. The end of the field at to.
inline constexpr std::size_t kShortField = 16;

// No string holds less than an empty one, so where an empty one holds 16 bytes, every one does,
// and the test of each field's capacity falls away. Told by the library, as not every compiler
// Vok is built with (clang 14, for fuzzing) can make a string at compile time: libstdc++ keeps
// 15 bytes and the closing NUL inside every string. Elsewhere each field's capacity is looked at.
#if defined(__GLIBCXX__) && _GLIBCXX_USE_CXX11_ABI
inline constexpr bool kEveryStringHoldsShortField = true;
#else
inline constexpr bool kEveryStringHoldsShortField = false;
#endif

inline char* PutField(char* to, const std::string& field) {
    const std::size_t size = field.size();
    if (size <= kShortField &&
        (kEveryStringHoldsShortField || field.capacity() + 1 >= kShortField)) {
        std::memcpy(to, field.data(), kShortField);
    } else if (size > kShortField && size <= 2 * kShortField) {
        std::memcpy(to, field.data(), kShortField);
        std::memcpy(to + size - kShortField, field.data() + size - kShortField, kShortField);
    } else if (size > 0) {
        std::memcpy(to, field.data(), size);
    }
    return to + size;
}

// Buffers output and hands it to the sink in full blocks. Every line is ended with CR LF. The
// sink is called on a thread of the writer's own, one call at a time, while the next block fills;
// or, when told so, on the caller's thread (for writing into memory).
class LineWriter {
public:
    static constexpr std::size_t kBlockSize = IoBlock::kSize;

    enum class Sink { Alongside, OnThisThread };
    explicit LineWriter(ByteSink sink, Sink where = Sink::Alongside);  // empty: discards all
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;
    ~LineWriter();

    void Write(std::string_view text);
    void Write(char c);
    // Writes a field of a record: as Write does, a short one without a call (PutField).
    void WriteField(const std::string& field);
    // Writes text as change gives it: change(to, text) puts text.size() bytes at to.
    template <typename Change>
    void WriteChanged(std::string_view text, Change change);
    // Where count bytes and slack more fit in the block: put(to) puts count bytes at to, and
    // true; it may write over the slack bytes after them, which stay unwritten. Else nothing is
    // written and false: the caller writes the bytes piece by piece.
    template <typename Put>
    bool WriteInBlock(std::size_t count, std::size_t slack, Put put);
    void EndLine() { Write(std::string_view("\r\n")); }
    void WriteLine(std::string_view text);
    // Writes a whole text without copying it: text changes places with one written earlier and
    // comes back emptied, its storage kept for reuse.
    void WriteText(std::string& text);
    // A record's number in decimal digits; while holes are kept, only its place is noted there.
    void WriteRecordNumber(std::int32_t number);
    // The bytes written since the holes' count began (or since the first write).
    std::uint64_t Written() const { return handedOver_ + used_; }
    // Keeps the places of record numbers in holes from now on (none: writes them again), counted
    // from here. Only with nothing buffered: after Flush, or before the first write.
    void KeepNumberHoles(std::vector<NumberHole>* holes);
    // Hands the buffered bytes to the sink and waits until they are written; false when any
    // write so far failed.
    bool Flush();
    bool Failed() const { return failed_; }
    bool Discarding() const { return writer_ == nullptr && !alongside_ && !direct_; }

private:
    // Writes are made a dozen times per record: whatever fits in the block is copied inline.
    bool Fits(std::size_t count) const { return count <= room_ - used_; }
    void WritePastBlock(std::string_view text);
    void HandOverBlock(bool last = false);
    // The thread that writes alongside, from the first output longer than one block.
    void StartWritingAlongside();

    std::unique_ptr<BackgroundWriter> writer_;  // when writing alongside, from the second block
    ByteSink alongside_;                        // until then: a short output needs no thread
    ByteSink direct_;                           // when writing on this thread
    std::unique_ptr<IoBlock> block_;
    std::size_t used_ = 0;
    std::uint64_t handedOver_ = 0;  // bytes handed to the sink since the holes' count began
    std::vector<NumberHole>* holes_ = nullptr;
    // kBlockSize while writing; 0 when discarding or after a failed write, so that every write
    // then takes the out-of-line path, which drops it.
    std::size_t room_ = 0;
    bool failed_ = false;
};

inline bool LineReader::AtEnd() { return InsideBlock() ? false : AtEndOfBlock(); }

inline std::string_view LineReader::ReadLine() {
    if (InsideBlock() && nextLineEnd_ < lineEndCount_) {
        const std::uint32_t listed = lineEnds_[nextLineEnd_++];
        const char* first = block_->bytes + begin_;
        const std::size_t length = EndOf(listed) - begin_;
        begin_ = NextLineOf(listed);
        return {first, length};
    }
    return ReadLineAcrossBlocks();
}

template <typename Take>
void LineReader::ForEachLine(Take take) {
    for (;;) {
        if (InsideBlock()) TakeLinesInsideBlock(take);
        if (AtEnd()) return;
        take(ReadLineAcrossBlocks());
    }
}

// ReadLine's common case for the lines that end inside the block, with where the reading stands
// held in locals: the members would be stored and loaded again around every call of take, which
// cannot change them. It stops, the members as ReadLine leaves them, where ReadLine would go out
// of line.
template <typename Take>
void LineReader::TakeLinesInsideBlock(Take& take) {
    const char* const bytes = block_->bytes;
    const std::uint32_t* const ends = lineEnds_.get();
    const std::size_t count = lineEndCount_;
    std::size_t next = nextLineEnd_;
    std::size_t begin = begin_;
    while (next < count) {
        const std::uint32_t listed = ends[next++];
        const std::size_t first = begin;
        begin = NextLineOf(listed);
        take(std::string_view(bytes + first, EndOf(listed) - first));
    }
    begin_ = begin;
    nextLineEnd_ = next;
}

inline void LineWriter::Write(std::string_view text) {
    if (Fits(text.size())) {
        // An empty view may have no data at all; many fields are empty.
        if (!text.empty()) std::memcpy(block_->bytes + used_, text.data(), text.size());
        used_ += text.size();
        return;
    }
    WritePastBlock(text);
}

inline void LineWriter::WriteField(const std::string& field) {
    if (Fits(field.size() + kShortField)) {
        PutField(block_->bytes + used_, field);
        used_ += field.size();
        return;
    }
    Write(std::string_view(field));
}

inline void LineWriter::Write(char c) {
    if (Fits(1)) {
        block_->bytes[used_++] = c;
        return;
    }
    WritePastBlock(std::string_view(&c, 1));
}

template <typename Change>
void LineWriter::WriteChanged(std::string_view text, Change change) {
    if (Fits(text.size())) {
        change(block_->bytes + used_, text);
        used_ += text.size();
        return;
    }
    std::string changed(text.size(), '\0');  // it goes through the block in pieces
    change(changed.data(), text);
    WritePastBlock(changed);
}

template <typename Put>
bool LineWriter::WriteInBlock(std::size_t count, std::size_t slack, Put put) {
    if (count > room_ || !Fits(count + slack)) return false;
    put(block_->bytes + used_);
    used_ += count;
    return true;
}

inline void LineWriter::WriteLine(std::string_view text) {
    Write(text);
    EndLine();
}

}  // namespace vok
