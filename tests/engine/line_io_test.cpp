// Tests of LineReader's line ends across block boundaries and of LineWriter's buffering.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "line_io.h"

namespace vok {
namespace {

// Delivers the text at most chunk bytes per call, as a slow pipe or a small file cache would.
ByteSource ChunkedSource(std::string text, std::size_t chunk) {
    return [text = std::move(text), chunk, offset = std::size_t{0}](char* buffer,
                                                                    std::size_t capacity) mutable {
        const std::size_t count = std::min({chunk, capacity, text.size() - offset});
        std::memcpy(buffer, text.data() + offset, count);
        offset += count;
        return count;
    };
}

// Delivers the given pieces one per call.
ByteSource PiecesSource(std::vector<std::string> pieces) {
    return [pieces = std::move(pieces), next = std::size_t{0}](char* buffer,
                                                               std::size_t capacity) mutable {
        if (next == pieces.size()) return std::size_t{0};
        const std::string& piece = pieces[next++];
        EXPECT_LE(piece.size(), capacity);
        std::memcpy(buffer, piece.data(), piece.size());
        return piece.size();
    };
}

// Reads with AtEnd and ReadLine, each line as it comes.
std::vector<std::string> ReadLineAfterLine(ByteSource source, vok::LineEnds ends) {
    LineReader reader(std::move(source));
    reader.SetLineEnds(ends);
    std::vector<std::string> lines;
    while (!reader.AtEnd()) lines.emplace_back(reader.ReadLine());
    return lines;
}

std::vector<std::string> ReadEachLine(ByteSource source, vok::LineEnds ends,
                                      LineReader::Source where) {
    LineReader reader(std::move(source), where);
    reader.SetLineEnds(ends);
    std::vector<std::string> lines;
    reader.ForEachLine([&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

// Reads every way there is: line after line, and all lines at once as both report readers do,
// on this thread and with the source read alongside. All must give the same lines.
std::vector<std::string> ReadAllLines(const ByteSource& source,
                                      vok::LineEnds ends = vok::LineEnds::CarriageReturn) {
    std::vector<std::string> lines = ReadLineAfterLine(source, ends);
    EXPECT_EQ(ReadEachLine(source, ends, LineReader::Source::OnThisThread), lines);
    EXPECT_EQ(ReadEachLine(source, ends, LineReader::Source::Alongside), lines);
    return lines;
}

struct LineEndCase {
    const char* name;
    std::string input;
    std::vector<std::string> lines;
};

const LineEndCase kLineEndCases[] = {
    {"CR", "ab\rcd\r", {"ab", "cd"}},
    {"CRLF", "ab\r\ncd\r\n", {"ab", "cd"}},
    {"LoneLineFeedStaysInLine", "ab\ncd\r\n", {"ab\ncd"}},
    {"LineFeedAloneIsALine", "\n", {"\n"}},
    {"LineFeedAfterCrLfOpensNextLine", "ab\r\n\ncd\r\n", {"ab", "\ncd"}},
    {"LineFeedThenCr", "ab\n\rcd", {"ab\n", "cd"}},
    {"FinalLineWithoutEnd", "ab\r\ncd", {"ab", "cd"}},
    {"EmptyInput", "", {}},
    {"TwoCarriageReturns", "\r\r", {"", ""}},
    {"TwoCrLfPairs", "\r\n\r\n", {"", ""}},
    {"CrLfCrMixed", "a\r\r\nb\rc", {"a", "", "b", "c"}},
    {"NulBytesKept", std::string("a\0b\r\0", 5), {std::string("a\0b", 3), std::string(1, '\0')}},
};

// Reports that hold no CR at all: LF alone ends a line, and two LF are an empty line between.
const LineEndCase kLineFeedCases[] = {
    {"LineFeed", "ab\ncd\n", {"ab", "cd"}},
    {"EmptyLinesKept", "ab\n\n\ncd", {"ab", "", "", "cd"}},
    {"FinalLineWithoutEnd", "ab\ncd", {"ab", "cd"}},
    {"OnlyLineFeeds", "\n\n", {"", ""}},
    {"EmptyInput", "", {}},
};

class LineEndsByChunk : public ::testing::TestWithParam<std::size_t> {};

TEST_P(LineEndsByChunk, SameLinesWhateverTheChunkSize) {
    for (const LineEndCase& lineEnd : kLineEndCases) {
        EXPECT_EQ(ReadAllLines(ChunkedSource(lineEnd.input, GetParam())), lineEnd.lines)
            << lineEnd.name;
    }
    for (const LineEndCase& lineEnd : kLineFeedCases) {
        EXPECT_EQ(ReadAllLines(ChunkedSource(lineEnd.input, GetParam()), vok::LineEnds::LineFeed),
                  lineEnd.lines)
            << lineEnd.name;
    }
}

TEST(LineEndsOf, AnyCarriageReturnKeepsTheReportsOwnLineEnds) {
    EXPECT_EQ(LineEndsOf("ab\ncd\n"), vok::LineEnds::LineFeed);
    EXPECT_EQ(LineEndsOf(""), vok::LineEnds::LineFeed);
    EXPECT_EQ(LineEndsOf("ab\ncd\n\r"), vok::LineEnds::CarriageReturn);
    EXPECT_EQ(LineEndsOf("\rab\ncd\n"), vok::LineEnds::CarriageReturn);
}

// 1 puts every CR and LF in a block of its own; 2, 3 and 7 split pairs at varying offsets.
INSTANTIATE_TEST_SUITE_P(ChunkSizes, LineEndsByChunk,
                         ::testing::Values(std::size_t{1}, std::size_t{2}, std::size_t{3},
                                           std::size_t{7}, LineReader::kBlockSize));

TEST(LineReader, CrLfSplitAcrossBlocksCountsAsOneEnd) {
    EXPECT_EQ(ReadAllLines(PiecesSource({"ab\r", "\ncd\r", "\n"})),
              (std::vector<std::string>{"ab", "cd"}));
}

TEST(LineReader, AtEndLooksPastTheLineFeedOfAFinalCrLf) {
    LineReader reader(PiecesSource({"ab\r", "\n"}));
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.ReadLine(), "ab");
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.ReadLine(), "");
}

TEST(LineReader, ReadingPastTheEndGivesEmptyLines) {
    LineReader reader(ChunkedSource("ab", 100));
    EXPECT_EQ(reader.ReadLine(), "ab");
    EXPECT_EQ(reader.ReadLine(), "");
    EXPECT_TRUE(reader.AtEnd());
}

TEST(LineReader, EmptySourceIsAtItsEnd) {
    LineReader reader{ByteSource{}};
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.ReadLine(), "");
}

TEST(LineReader, LinesLongerThanABlockAreGatheredWhole) {
    const std::string longLine(3 * LineReader::kBlockSize + 17, 'x');
    const std::string input = "first\r\n" + longLine + "\r\n" + longLine + "y\rlast";
    for (std::size_t chunk : {LineReader::kBlockSize, std::size_t{100'003}}) {
        EXPECT_EQ(ReadAllLines(ChunkedSource(input, chunk)),
                  (std::vector<std::string>{"first", longLine, longLine + "y", "last"}))
            << "chunk " << chunk;
    }
}

TEST(LineReader, LineEndingExactlyAtABlockEnd) {
    const std::string line(LineReader::kBlockSize - 1, 'x');
    EXPECT_EQ(ReadAllLines(ChunkedSource(line + "\r\nnext", LineReader::kBlockSize)),
              (std::vector<std::string>{line, "next"}));
}

// The lines of a text by the rules themselves, a byte at a time: a CR ends a line, an LF right
// after it belongs to that end, the rest after the last end is a line when there is any.
std::vector<std::string> LinesByTheRules(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            line += text[i];
            continue;
        }
        lines.push_back(line);
        line.clear();
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The reader looks for line ends 64 bytes at a time: lines of every length up to a few such
// pieces, with all three kinds of end, put every end at every place in a piece and across them.
TEST(LineReader, LinesOfEveryLengthAcrossThePiecesLineEndsAreFoundIn) {
    std::string input;
    const std::string_view ends[] = {"\r\n", "\r", "\r\r\n", "\n\r"};
    for (std::size_t length = 0; length <= 200; ++length) {
        std::string line(length, 'a');
        for (std::size_t i = 7; i < length; i += 13) line[i] = '\n';  // lone LFs stay in lines
        input += line;
        input += ends[length % std::size(ends)];
    }
    input += "last";
    const std::vector<std::string> expected = LinesByTheRules(input);
    for (std::size_t chunk : {std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{65},
                              std::size_t{1000}, LineReader::kBlockSize}) {
        EXPECT_EQ(ReadAllLines(ChunkedSource(input, chunk)), expected) << "chunk " << chunk;
    }
}

// The line ends of each block are marked as it is filled: lines of many lengths over several
// blocks, read in whole blocks and in pieces that end anywhere, cross every block end at a
// different place, some with the CR of a CR LF as a block's last byte.
TEST(LineReader, LinesAcrossManyBlocksAreFoundWhole) {
    std::string input;
    for (std::size_t line = 0; input.size() < 3 * LineReader::kBlockSize + 500; ++line) {
        input += std::string(line * 37 % 300, static_cast<char>('a' + line % 26));
        input += line % 3 == 0 ? "\r" : "\r\n";
    }
    const std::vector<std::string> expected = LinesByTheRules(input);
    for (std::size_t chunk :
         {LineReader::kBlockSize, LineReader::kBlockSize - 1, std::size_t{99'991}}) {
        EXPECT_EQ(ReadAllLines(ChunkedSource(input, chunk)), expected) << "chunk " << chunk;
    }
}

// The reading thread starts once a block's worth has been read: every case again after that
// many lines, read in pieces that put its line ends anywhere in the blocks filled alongside.
TEST(LineReader, LinesReadAlongsideAreTheLinesReadHere) {
    for (const vok::LineEnds ends : {vok::LineEnds::CarriageReturn, vok::LineEnds::LineFeed}) {
        const bool crLf = ends == vok::LineEnds::CarriageReturn;
        const std::string padLine = crLf ? "pad\r\n" : "pad\n";
        std::string pad;
        while (pad.size() < LineReader::kBlockSize + 100) pad += padLine;
        std::vector<std::string> padLines(pad.size() / padLine.size(), "pad");
        for (const LineEndCase& lineEnd : crLf ? std::span<const LineEndCase>(kLineEndCases)
                                               : std::span<const LineEndCase>(kLineFeedCases)) {
            std::vector<std::string> expected = padLines;
            expected.insert(expected.end(), lineEnd.lines.begin(), lineEnd.lines.end());
            for (const std::size_t chunk :
                 {std::size_t{3}, std::size_t{4093}, LineReader::kBlockSize}) {
                EXPECT_EQ(ReadEachLine(ChunkedSource(pad + lineEnd.input, chunk), ends,
                                       LineReader::Source::Alongside),
                          expected)
                    << lineEnd.name << ", chunk " << chunk;
            }
        }
    }
}

// The source is asked for no more once it has given its end (a report's end is where its change
// is checked), and what it throws on the reading thread is thrown where the lines are taken, after
// every line read before it.
TEST(LineReader, ReadingAlongsideEndsWhereTheSourceDoes) {
    const std::string text(3 * LineReader::kBlockSize + 5, 'x');
    for (const bool throws : {false, true}) {
        int endsGiven = 0;
        std::size_t offset = 0;
        LineReader reader(
            [&](char* buffer, std::size_t capacity) {
                const std::size_t count = std::min(capacity, text.size() - offset);
                if (count == 0 && throws) throw std::runtime_error("read failed");
                if (count == 0) ++endsGiven;
                std::memcpy(buffer, text.data() + offset, count);
                offset += count;
                return count;
            },
            LineReader::Source::Alongside);
        std::vector<std::string> lines;
        const auto read = [&] {
            reader.ForEachLine([&](std::string_view line) { lines.emplace_back(line); });
        };
        if (throws) {
            EXPECT_THROW(read(), std::runtime_error);
            EXPECT_TRUE(lines.empty());  // the line had not ended
        } else {
            read();
            EXPECT_EQ(lines, std::vector<std::string>{text});
            EXPECT_TRUE(reader.AtEnd());
            EXPECT_EQ(endsGiven, 1);
        }
    }
}

struct RecordingSink {
    std::vector<std::string> writes;
    ByteSink Sink() {
        return [this](std::string_view bytes) {
            writes.emplace_back(bytes);
            return true;
        };
    }
    std::string All() const {
        std::string all;
        for (const std::string& write : writes) all += write;
        return all;
    }
};

TEST(LineWriter, EndsEveryLineWithCrLf) {
    RecordingSink sink;
    {
        LineWriter writer(sink.Sink());
        writer.Write("a;");
        writer.Write('b');
        writer.EndLine();
        writer.WriteLine("c");
        writer.WriteLine("");
    }  // the destructor flushes
    EXPECT_EQ(sink.All(), "a;b\r\nc\r\n\r\n");
}

// A short field is copied as 16 bytes in one move where the block has room for them, else as
// it is long: fields of every length up to past the short ones, some in strings grown large and
// emptied, each followed by a separator, written across several block ends at every place.
TEST(LineWriter, FieldsOfEveryLengthAcrossBlockEnds) {
    RecordingSink sink;
    std::string expected;
    {
        LineWriter writer(sink.Sink(), LineWriter::Sink::OnThisThread);
        std::string field;
        for (std::size_t i = 0; expected.size() < 3 * LineWriter::kBlockSize + 100; ++i) {
            field.clear();
            if (i % 11 == 0) field.shrink_to_fit();
            if (i % 7 == 0) field.reserve(64);
            field.append(i * 7 % 41, static_cast<char>('a' + i % 26));
            writer.WriteField(field);
            writer.Write(';');
            expected += field;
            expected += ';';
        }
    }
    EXPECT_EQ(sink.All(), expected);
}

// Where the library is taken to keep 16 bytes in every string, strings made every way do: a
// field copied as 16 bytes must never read past its string's storage.
TEST(PutField, EveryStringHoldsSixteenBytesWhereThatIsTakenForGranted) {
    if (!kEveryStringHoldsShortField) GTEST_SKIP() << "each field's capacity is looked at";
    std::string grown(100, 'x');
    std::string shrunk = grown;
    shrunk.clear();
    shrunk.shrink_to_fit();
    std::string movedFrom(40, 'y');
    std::string movedTo = std::move(movedFrom);
    std::string empty;
    for (const std::string* text : {&empty, &grown, &shrunk, &movedFrom, &movedTo}) {
        EXPECT_GE(text->capacity() + 1, kShortField);
    }
}

TEST(LineWriter, HandsOverLargeBlocksInOrder) {
    RecordingSink sink;
    std::string expected;
    {
        LineWriter writer(sink.Sink());
        for (int line = 0; line < 100'000; ++line) {
            const std::string text = "line " + std::to_string(line);
            writer.WriteLine(text);
            expected += text + "\r\n";
        }
        const std::string huge(LineWriter::kBlockSize * 2 + 5, 'h');
        writer.Write(huge);
        expected += huge;
        writer.WriteLine("after");
        expected += "after\r\n";
        EXPECT_TRUE(writer.Flush());
    }
    EXPECT_EQ(sink.All(), expected);
    EXPECT_LE(sink.writes.size(), expected.size() / LineWriter::kBlockSize + 3);
    EXPECT_GE(sink.writes.front().size(), LineWriter::kBlockSize / 2);
}

TEST(LineWriter, RemembersAFailedWriteAndStopsWriting) {
    int calls = 0;
    LineWriter writer([&calls](std::string_view) {
        ++calls;
        return false;
    });
    writer.WriteLine("lost");
    EXPECT_FALSE(writer.Failed());  // still in the buffer
    EXPECT_FALSE(writer.Flush());
    EXPECT_TRUE(writer.Failed());
    writer.WriteLine("also lost");
    EXPECT_FALSE(writer.Flush());
    EXPECT_EQ(calls, 1);
}

// The sink is called on the writer's own thread while the next block fills; a failure there
// must still stop everything after it.
TEST(LineWriter, NothingIsWrittenAfterAFailedBlock) {
    std::vector<std::size_t> sizes;  // of the blocks handed to the sink
    {
        LineWriter writer([&sizes](std::string_view bytes) {
            sizes.push_back(bytes.size());
            return sizes.size() < 2;
        });
        const std::string line(1000, 'x');
        for (int i = 0; i < 5 * static_cast<int>(LineWriter::kBlockSize / 1000); ++i) {
            writer.WriteLine(line);
        }
        EXPECT_FALSE(writer.Flush());
        EXPECT_TRUE(writer.Failed());
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{LineWriter::kBlockSize, LineWriter::kBlockSize}));
}

TEST(LineWriter, EmptySinkDiscardsWithoutFailing) {
    LineWriter writer{ByteSink{}};
    EXPECT_TRUE(writer.Discarding());
    writer.WriteLine(std::string(LineWriter::kBlockSize * 2, 'x'));
    EXPECT_TRUE(writer.Flush());
    EXPECT_FALSE(writer.Failed());
}

}  // namespace
}  // namespace vok
