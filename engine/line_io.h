// Buffered reading and writing of report lines: a line ends at CR, at CR LF or at the end of the input.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vok {

// Fills the buffer with up to capacity bytes; returns how many, 0 at the end of the input or on
// a read error (both end the reading).
using ByteSource = std::function<std::size_t(char* buffer, std::size_t capacity)>;
// Writes all the bytes; returns false when they could not be written.
using ByteSink = std::function<bool(std::string_view bytes)>;

// Reads lines in large blocks. A lone LF does not end a line and stays in it. Memory grows only
// with the longest line.
class LineReader {
public:
    static constexpr std::size_t kBlockSize = 256 * 1024;

    explicit LineReader(ByteSource source);
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // True when no further line can be read (no bytes left, CR LF pairs counted whole).
    bool AtEnd();
    // The next line without its line end; the empty text when the input is at its end. The view
    // stays valid until the next call.
    std::string_view ReadLine();

private:
    bool Fill();

    ByteSource source_;
    std::vector<char> block_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool exhausted_ = false;
    bool skipLineFeed_ = false;  // the last line ended at a CR whose LF may open the next block
    std::string spanning_;       // a line that runs across blocks is gathered here
};

// Buffers output and hands it to the sink in large blocks. Every line is ended with CR LF.
class LineWriter {
public:
    static constexpr std::size_t kBlockSize = 256 * 1024;

    explicit LineWriter(ByteSink sink);  // an empty sink discards everything
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;
    ~LineWriter();

    void Write(std::string_view text);
    void Write(char c);
    void EndLine();
    void WriteLine(std::string_view text);
    // Hands the buffered bytes to the sink; false when any write so far failed.
    bool Flush();
    bool Failed() const { return failed_; }
    bool Discarding() const { return !sink_; }

private:
    ByteSink sink_;
    std::string buffer_;
    bool failed_ = false;
};

}  // namespace vok
