// Buffered line reading (CR and CR LF end a line, a lone LF stays in it; LF in reports without
// any CR) and CR LF line writing.
#include "line_io.h"

#include "report_encoding.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstdio>
#include <exception>
#include <iterator>
#include <new>
#include <utility>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace vok {

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr std::size_t kPiece = 64;  // bytes looked at together for line ends

// A bit for every line end among the 64 bytes from bytes on (which must be 16-byte aligned),
// the first byte's bit lowest.
std::uint64_t LineEndsIn(const char* bytes, char lineEnd) {
    std::uint64_t found = 0;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i ends = _mm_set1_epi8(lineEnd);
    for (int part = 0; part < 4; ++part) {
        const __m128i sixteen = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes) + part);
        const auto bits =
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, ends)));
        found |= std::uint64_t{bits} << (16 * part);
    }
#else
    for (int i = 0; i < 64; ++i) found |= std::uint64_t{bytes[i] == lineEnd} << i;
#endif
    return found;
}

// The bits of the first count bytes.
std::uint64_t FirstBytes(std::size_t count) {
    return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

}  // namespace

std::size_t LineReader::ListLineEnds(const IoBlock& block, std::size_t size, char lineEnd,
                                     bool pairs, std::uint32_t* ends) {
    if (size < 2) return 0;
    const std::size_t listedBefore = size - 1;  // the last byte's next is not in the block
    std::size_t count = 0;
    // The block is page-aligned, so every piece is 16-byte aligned; the last one is cut.
    for (std::size_t piece = 0; piece < listedBefore; piece += kPiece) {
        std::uint64_t found =
            LineEndsIn(block.bytes + piece, lineEnd) & FirstBytes(listedBefore - piece);
        if (found == 0) continue;
        // A bit for every byte an LF follows: the piece's LFs and the next piece's first byte,
        // one place down.
        std::uint64_t lineFeedNext = 0;
        if (pairs) {
            const bool nextOpensWithLineFeed =
                piece + kPiece < size && block.bytes[piece + kPiece] == kLineFeed;
            lineFeedNext = LineEndsIn(block.bytes + piece, kLineFeed) >> 1 |
                           std::uint64_t{nextOpensWithLineFeed} << 63;
        }
        do {
            const auto at = static_cast<unsigned>(std::countr_zero(found));
            ends[count++] =
                static_cast<std::uint32_t>(LineEndAt(piece + at, ((lineFeedNext >> at) & 1) != 0));
            found &= found - 1;
        } while (found != 0);
    }
    return count;
}

LineEnds LineEndsOf(std::string_view report) {
    return report.find(kCarriageReturn) == std::string_view::npos ? LineEnds::LineFeed
                                                                  : LineEnds::CarriageReturn;
}

LineReader::LineReader(ByteSource source, Source where)
    : source_(std::move(source)),
      block_(std::make_unique_for_overwrite<IoBlock>()),
      lineEnds_(std::make_unique_for_overwrite<std::uint32_t[]>(kBlockSize)),
      where_(where) {
    if (!source_) exhausted_ = true;
}

LineReader::~LineReader() { alongside_.Stop(); }

void LineReader::SetLineEnds(LineEnds ends) {
    lineEnd_ = ends == LineEnds::LineFeed ? kLineFeed : kCarriageReturn;
    pairsWithLineFeed_ = ends == LineEnds::CarriageReturn;
    lineEndCount_ = ListLineEnds(*block_, end_, lineEnd_, pairsWithLineFeed_, lineEnds_.get());
    nextLineEnd_ = 0;
    FindLineEndsFrom(begin_);
}

bool LineReader::Fill() {
    if (exhausted_) return false;
    begin_ = 0;
    if (alongside_.Started()) {
        TakeFilledBlock();
    } else {
        // A source that claims more than it was given room for is taken at its capacity.
        end_ = std::min(source_(block_->bytes, kBlockSize), kBlockSize);
        lineEndCount_ = ListLineEnds(*block_, end_, lineEnd_, pairsWithLineFeed_, lineEnds_.get());
        readHere_ += end_;
        if (end_ > 0 && where_ == Source::Alongside && readHere_ >= kBlockSize) {
            StartReadingAlongside();
        }
    }
    if (end_ == 0) exhausted_ = true;
    nextLineEnd_ = 0;
    return end_ > 0;
}

void LineReader::StartReadingAlongside() {
    // Without the memory for the blocks or a thread to be had, the reading stays on this thread,
    // and is not tried again at every block.
    where_ = Source::OnThisThread;
    try {
        for (FilledBlock& filled : ahead_) {
            filled.block = std::make_unique_for_overwrite<IoBlock>();
            filled.lineEnds = std::make_unique_for_overwrite<std::uint32_t[]>(kBlockSize);
        }
        if (!alongside_.Start([this](std::size_t slot) { FillAlongside(ahead_[slot]); },
                              kBlocksAhead)) {
            return;
        }
    } catch (const std::bad_alloc&) {
        return;
    }
    // Every block is handed over to be filled, in the order the caller takes them back.
    for (std::size_t i = 0; i < kBlocksAhead; ++i)
        alongside_.HandOver([](std::size_t) { return true; });
}

void LineReader::FillAlongside(FilledBlock& filled) {
    filled.size = 0;
    if (sourceEnded_) return;
    try {
        filled.size = std::min(source_(filled.block->bytes, kBlockSize), kBlockSize);
    } catch (...) {
        filled.thrown = std::current_exception();
    }
    if (filled.size == 0) sourceEnded_ = true;
    filled.lineEndCount = ListLineEnds(*filled.block, filled.size, lineEnd_, pairsWithLineFeed_,
                                       filled.lineEnds.get());
}

void LineReader::TakeFilledBlock() {
    std::exception_ptr thrown;
    // The oldest block handed over is the first free one: its bytes change places with those
    // read, and it goes back to be filled again while the source gives more.
    alongside_.HandOver([&](std::size_t slot) {
        FilledBlock& filled = ahead_[slot];
        std::swap(block_, filled.block);
        std::swap(lineEnds_, filled.lineEnds);
        lineEndCount_ = filled.lineEndCount;
        end_ = filled.size;
        thrown = std::exchange(filled.thrown, nullptr);
        return end_ > 0;
    });
    if (thrown) {
        exhausted_ = true;
        std::rethrow_exception(thrown);
    }
}

void LineReader::FindLineEndsFrom(std::size_t offset) {
    // Lines are read front to back: the ends passed lie right behind.
    while (nextLineEnd_ < lineEndCount_ && EndOf(lineEnds_[nextLineEnd_]) < offset) ++nextLineEnd_;
}

bool LineReader::AtEndOfBlock() {
    for (;;) {
        if (begin_ < end_) {
            // The LF that pairs with the CR before it belongs to that line end, not to a new line.
            if (skipLineFeed_) {
                skipLineFeed_ = false;
                if (block_->bytes[begin_] == kLineFeed) {
                    ++begin_;
                    continue;
                }
            }
            return false;
        }
        if (!Fill()) return true;
    }
}

std::string_view LineReader::ReadLineAcrossBlocks() {
    spanning_.clear();
    bool spans = false;
    for (;;) {
        if (begin_ == end_ && !Fill()) {
            skipLineFeed_ = false;
            return spans ? std::string_view(spanning_) : std::string_view{};
        }
        if (skipLineFeed_) {
            skipLineFeed_ = false;
            if (block_->bytes[begin_] == kLineFeed && ++begin_ == end_) continue;
        }
        const char* first = block_->bytes + begin_;
        const std::size_t left = end_ - begin_;
        const void* found = std::memchr(first, lineEnd_, left);
        const std::size_t length =
            found == nullptr ? left
                             : static_cast<std::size_t>(static_cast<const char*>(found) - first);
        std::string_view piece(first, length);
        if (found == nullptr) {
            // The line goes on in the next block: keep what this one holds.
            spanning_.append(piece);
            spans = true;
            begin_ = end_;
            continue;
        }
        begin_ += piece.size() + 1;
        if (!pairsWithLineFeed_) {
            // LF alone ends the line: nothing pairs with it.
        } else if (begin_ < end_) {
            if (block_->bytes[begin_] == kLineFeed) ++begin_;
        } else {
            skipLineFeed_ = true;  // the LF of a CR LF pair may open the next block
        }
        FindLineEndsFrom(begin_);
        if (!spans) return piece;
        spanning_.append(piece);
        return spanning_;
    }
}

LineWriter::LineWriter(ByteSink sink, Sink where) {
    if (!sink) return;
    if (where == Sink::Alongside) {
        alongside_ = std::move(sink);
    } else {
        direct_ = std::move(sink);
    }
    block_ = std::make_unique_for_overwrite<IoBlock>();
    room_ = kBlockSize;
}

LineWriter::~LineWriter() { Flush(); }

void LineWriter::WritePastBlock(std::string_view text) {
    // The block is filled up and handed over, as often as it takes: a value longer than a block
    // passes through in block-sized pieces.
    while (!text.empty() && room_ != 0) {
        const std::size_t count = std::min(text.size(), room_ - used_);
        std::memcpy(block_->bytes + used_, text.data(), count);
        used_ += count;
        text.remove_prefix(count);
        if (used_ == room_) HandOverBlock();
    }
}

namespace {

// A sink that throws (memory running out in a sink of its own) has failed to write.
bool WrittenBy(const ByteSink& sink, std::string_view bytes) {
    try {
        return sink(bytes);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

void LineWriter::StartWritingAlongside() {
    if (writer_ || !alongside_) return;
    writer_ = std::make_unique<BackgroundWriter>(std::move(alongside_));
    alongside_ = nullptr;
}

void LineWriter::HandOverBlock(bool last) {
    // The writing thread starts with the second block: an output of one block is written here.
    if (!last) StartWritingAlongside();
    const std::string_view bytes(block_->bytes, used_);
    // After one failed write nothing more is written: the file would have a hole in it.
    const bool handedOver = writer_   ? writer_->HandOver(block_, used_)
                            : direct_ ? WrittenBy(direct_, bytes)
                                      : WrittenBy(alongside_, bytes);
    if (!handedOver) {
        failed_ = true;
        room_ = 0;
    }
    handedOver_ += used_;
    used_ = 0;
}

void LineWriter::WriteText(std::string& text) {
    if (room_ == 0 || text.empty()) {  // discarding, or after a failed write
        text.clear();
        return;
    }
    if (used_ > 0) HandOverBlock();  // what is buffered goes first
    if (room_ == 0) {
        text.clear();
        return;
    }
    const std::size_t size = text.size();
    StartWritingAlongside();
    const bool handedOver = writer_ ? writer_->HandOver(text) : WrittenBy(direct_, text);
    if (!writer_) text.clear();
    if (!handedOver) {
        failed_ = true;
        room_ = 0;
    }
    handedOver_ += size;
}

void LineWriter::WriteRecordNumber(std::int32_t number) {
    if (holes_ != nullptr) {
        holes_->push_back({handedOver_ + used_, number});
        return;
    }
    char digits[16] = {};  // room for any int32
    const std::to_chars_result result = std::to_chars(std::begin(digits), std::end(digits), number);
    const auto size = static_cast<std::size_t>(result.ptr - digits);
    // Every record has a number or two: all 16 bytes are copied in one move, without a call, where
    // they fit in the block; only the digits stay.
    if (Fits(sizeof digits)) {
        std::memcpy(block_->bytes + used_, digits, sizeof digits);
        used_ += size;
        return;
    }
    Write(std::string_view(digits, size));
}

void LineWriter::KeepNumberHoles(std::vector<NumberHole>* holes) {
    assert(used_ == 0 && "holes are counted from an empty block: call it after Flush");
    holes_ = holes;
    handedOver_ = 0;
}

bool LineWriter::Flush() {
    if (room_ != 0 && used_ > 0) HandOverBlock(true);
    if (writer_ && !writer_->Wait()) {
        failed_ = true;
        room_ = 0;
    }
    return !failed_;
}

TextFileLines::TextFileLines(std::FILE* file) {
    // A text saved as UTF-8 or UTF-16 reads as the Windows-1252 text it would be, as a report does.
    ByteSource text;
    if (file != nullptr) {
        decoder_ = std::make_unique<ReportDecoder>([file](char* buffer, std::size_t capacity) {
            return std::fread(buffer, 1, capacity, file);
        });
        text = [this](char* buffer, std::size_t capacity) {
            return decoder_->Read(buffer, capacity);
        };
        if (decoder_->Recognise() == ReportEncoding::Utf8) {
            utf8_ = std::make_unique<Utf8Decoder>(std::move(text));
            text = [this](char* buffer, std::size_t capacity) {
                return utf8_->Read(buffer, capacity);
            };
        }
    }
    reader_ = std::make_unique<LineReader>(std::move(text));
}

TextFileLines::~TextFileLines() = default;

bool TextFileLines::AtEnd() { return reader_->AtEnd(); }

std::string_view TextFileLines::ReadLine() { return reader_->ReadLine(); }

}  // namespace vok
