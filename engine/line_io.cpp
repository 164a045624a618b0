// Buffered line reading (CR and CR LF end a line, a lone LF stays in it) and CR LF line writing.
#include "line_io.h"

#include <algorithm>
#include <utility>

namespace vok {

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

LineReader::LineReader(ByteSource source)
    : source_(std::move(source)), block_(kBlockSize) {
    if (!source_) exhausted_ = true;
}

bool LineReader::Fill() {
    if (exhausted_) return false;
    begin_ = 0;
    // A source that claims more than it was given room for is taken at its capacity.
    end_ = std::min(source_(block_.data(), block_.size()), block_.size());
    if (end_ == 0) exhausted_ = true;
    return end_ > 0;
}

bool LineReader::AtEnd() {
    for (;;) {
        if (begin_ < end_) {
            // The LF that pairs with the CR before it belongs to that line end, not to a new line.
            if (skipLineFeed_) {
                skipLineFeed_ = false;
                if (block_[begin_] == kLineFeed) {
                    ++begin_;
                    continue;
                }
            }
            return false;
        }
        if (!Fill()) return true;
    }
}

std::string_view LineReader::ReadLine() {
    spanning_.clear();
    bool spans = false;
    for (;;) {
        if (begin_ == end_ && !Fill()) {
            skipLineFeed_ = false;
            return spans ? std::string_view(spanning_) : std::string_view{};
        }
        if (skipLineFeed_) {
            skipLineFeed_ = false;
            if (block_[begin_] == kLineFeed && ++begin_ == end_) continue;
        }
        const char* first = block_.data() + begin_;
        const char* last = block_.data() + end_;
        const char* lineEnd = std::find(first, last, kCarriageReturn);
        std::string_view piece(first, static_cast<std::size_t>(lineEnd - first));
        if (lineEnd == last) {
            // The line goes on in the next block: keep what this one holds.
            spanning_.append(piece);
            spans = true;
            begin_ = end_;
            continue;
        }
        begin_ += piece.size() + 1;
        if (begin_ < end_) {
            if (block_[begin_] == kLineFeed) ++begin_;
        } else {
            skipLineFeed_ = true;  // the LF of a CR LF pair may open the next block
        }
        if (!spans) return piece;
        spanning_.append(piece);
        return spanning_;
    }
}

LineWriter::LineWriter(ByteSink sink) : sink_(std::move(sink)) {
    if (sink_) buffer_.reserve(kBlockSize);
}

LineWriter::~LineWriter() { Flush(); }

void LineWriter::Write(std::string_view text) {
    if (!sink_ || failed_) return;
    if (buffer_.size() + text.size() <= kBlockSize) {
        buffer_.append(text);
        return;
    }
    Flush();
    if (text.size() >= kBlockSize) {
        // A very long value goes straight to the sink rather than through the buffer.
        if (!failed_ && !sink_(text)) failed_ = true;
        return;
    }
    buffer_.append(text);
}

void LineWriter::Write(char c) {
    if (!sink_ || failed_) return;
    if (buffer_.size() == kBlockSize) Flush();
    buffer_.push_back(c);
}

void LineWriter::EndLine() { Write(kLineEnd); }

void LineWriter::WriteLine(std::string_view text) {
    Write(text);
    EndLine();
}

bool LineWriter::Flush() {
    if (sink_ && !failed_ && !buffer_.empty()) {
        // After one failed write nothing more is written: the file would have a hole in it.
        if (!sink_(buffer_)) failed_ = true;
    }
    buffer_.clear();
    return !failed_;
}

}  // namespace vok
