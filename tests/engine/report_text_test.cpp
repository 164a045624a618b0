// Tests that a report reads the same however it reached the user: saved as UTF-8 or UTF-16, its
// line ends changed in stretches, and what is told of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert_text.h"
#include "line_feed_stretches.h"
#include "report_encoding.h"
#include "report_text.h"

namespace vok {
namespace {

using test::LineEndMix;
using test::Saving;

// Every byte a report may carry but CR and LF: the five bytes Windows-1252 leaves undefined (a DOS
// Å is 0x8F), the DOS letters, and Š š Ž Œ.
std::string EveryByte() {
    std::string bytes;
    for (int byte = 1; byte < 256; ++byte) {
        if (byte != '\r' && byte != '\n') bytes += static_cast<char>(byte);
    }
    return bytes;
}

// All of a text from a source, taking at most `most` bytes a read.
std::string ReadAll(const ByteSource& source, std::size_t most) {
    std::string all;
    std::string room(most, '\0');
    while (const std::size_t count = source(room.data(), most)) all.append(room, 0, count);
    return all;
}

ByteSource FromMemory(std::string_view bytes, std::size_t most) {
    return [bytes, most, offset = std::size_t{0}](char* buffer, std::size_t capacity) mutable {
        const std::size_t count = std::min({capacity, most, bytes.size() - offset});
        std::copy_n(bytes.data() + offset, count, buffer);
        offset += count;
        return count;
    };
}

struct Decoded {
    std::string text;
    ReportEncoding encoding;
    std::uint64_t replaced;
    std::uint64_t invalid;
};

// Decoded with the raw reads and the reads of the text both `most` bytes at most, read after read
// as line by line; UTF-8 also whole, in place, as a chunk is on a thread of its own.
Decoded Decode(std::string_view bytes, std::size_t most = 1 << 20) {
    ReportDecoder decoder(FromMemory(bytes, most));
    const ByteSource recognised = [&decoder](char* buffer, std::size_t capacity) {
        return decoder.Read(buffer, capacity);
    };
    if (decoder.Recognise() != ReportEncoding::Utf8) {
        std::string text = ReadAll(recognised, most);
        return {text, decoder.Encoding(), decoder.Counts().replaced, decoder.Counts().invalid};
    }
    Utf8Decoder utf8(recognised);
    std::string text = ReadAll(
        [&utf8](char* buffer, std::size_t capacity) { return utf8.Read(buffer, capacity); }, most);

    std::string chunk =
        bytes.starts_with("\xEF\xBB\xBF") ? std::string(bytes.substr(3)) : std::string(bytes);
    std::size_t cut = 0;
    TextCounts counts;
    chunk.resize(DecodeUtf8InPlace(chunk.data(), chunk.size(), true, cut, counts));
    EXPECT_TRUE(chunk == text) << "decoded whole, in place";
    EXPECT_EQ(counts.replaced, utf8.Counts().replaced);
    EXPECT_EQ(counts.invalid, utf8.Counts().invalid);
    return {text, decoder.Encoding(), utf8.Counts().replaced, utf8.Counts().invalid};
}

TEST(ReportEncoding, IsRecognisedFromTheStart) {
    const struct {
        const char* what;
        std::string start;
        ReportEncoding encoding;
        std::size_t mark;
    } cases[] = {
        {"UTF-8 mark", "\xEF\xBB\xBFK\xC3\xA4llor:", ReportEncoding::Utf8, 3},
        {"UTF-16 LE mark", "\xFF\xFEK\0", ReportEncoding::Utf16LittleEndian, 2},
        {"UTF-16 BE mark", "\xFE\xFF\0K", ReportEncoding::Utf16BigEndian, 2},
        {"a mark and nothing", "\xEF\xBB\xBF", ReportEncoding::Utf8, 3},
        {"UTF-8 without mark",
         "D\xC3\xB6"
         "d 3/2 1901",
         ReportEncoding::Utf8, 0},
        {"UTF-8 cut off by the sample",
         "D\xC3\xB6"
         "d \xC3",
         ReportEncoding::Utf8, 0},
        {"UTF-8 with one stray byte among many characters",
         std::string(20, 'a') +
             "\xC3\xB6\xC3\xA4\xC3\xA5\xC3\xB6\xC3\xA4\xC3\xA5\xC3\xB6\xC3\xA4\xE5",
         ReportEncoding::Utf8, 0},
        {"UTF-16 LE without mark",
         std::string("D\0\xF6\0d\0 \0"
                     "3\0/\0",
                     12),
         ReportEncoding::Utf16LittleEndian, 0},
        {"UTF-16 BE without mark",
         std::string("\0D\0\xF6\0d\0 \0"
                     "3\0/",
                     12),
         ReportEncoding::Utf16BigEndian, 0},
        {"Windows-1252", test::Cp1252("Död 3/2 1901 i Småby"), ReportEncoding::Windows1252, 0},
        {"DOS",
         "D\x94"
         "d 3/2 1901 i \x8F"
         "by, K\x84"
         "llor:",
         ReportEncoding::Windows1252, 0},
        {"ASCII only", "19010203-1234", ReportEncoding::Windows1252, 0},
        {"Windows-1252 that looks like one UTF-8 character among its letters",
         "\xC3\xB6 D\xF6"
         "d Sm\xE5"
         "by",
         ReportEncoding::Windows1252, 0},
        {"NUL bytes only", std::string(64, '\0'), ReportEncoding::Windows1252, 0},
        {"empty", "", ReportEncoding::Windows1252, 0},
    };
    for (const auto& c : cases) {
        const RecognisedEncoding recognised = RecogniseEncoding(c.start);
        EXPECT_EQ(recognised.encoding, c.encoding) << c.what;
        EXPECT_EQ(recognised.markLength, c.mark) << c.what;
    }
}

// ASCII is passed over eight bytes at a time: a letter of the code page, or of UTF-8, right
// after runs of every length up to past two such steps is still seen.
TEST(ReportEncoding, ALetterAfterAnyRunOfAsciiIsSeen) {
    for (std::size_t run = 0; run <= 20; ++run) {
        const std::string ascii(run, 'a');
        EXPECT_EQ(RecogniseEncoding(ascii + "\xC3\xB6" + ascii).encoding, ReportEncoding::Utf8)
            << run;
        EXPECT_EQ(RecogniseEncoding(ascii + "\xF6" + ascii).encoding, ReportEncoding::Windows1252)
            << run;
    }
}

// Every byte comes back from every saving, at every size of read, the undefined five from the
// control characters of the same number, as Windows' own conversion gives them.
TEST(ReportEncoding, EveryByteComesBackFromEverySaving) {
    const std::string bytes = EveryByte() + "\r\n" + EveryByte();
    for (const Saving saving : test::kEverySaving) {
        for (const std::size_t most : {std::size_t{1}, std::size_t{2}, std::size_t{3},
                                       std::size_t{17}, std::size_t{4096}, std::size_t{1} << 20}) {
            const Decoded decoded = Decode(test::Saved(bytes, saving), most);
            EXPECT_TRUE(decoded.text == bytes) << test::NameOf(saving) << ", reads of " << most;
            EXPECT_EQ(decoded.replaced, 0u) << test::NameOf(saving);
            EXPECT_EQ(decoded.invalid, 0u) << test::NameOf(saving);
        }
    }
}

TEST(ReportEncoding, CharactersTheCodePageLacksBecomeTheirNearestFormAndAreCounted) {
    const struct {
        const char* what;
        std::string utf8;
        std::string text;
        std::uint64_t replaced;
    } cases[] = {
        {"Latin letters with marks of their own",
         "\xC5\x81\xC3\xB3"
         "d\xC5\xBA, \xC5\x90rs",
         test::Cp1252("Lódz, Ors"), 3},
        {"Š š Ž Œ are the code page's own", "\xC5\xA0\xC5\xA1\xC5\xBD\xC5\x92", "\x8A\x9A\x8E\x8C",
         0},
        {"a dash, a minus and a thin space",
         "1901\xE2\x80\x90"
         "02\xE2\x88\x92"
         "03\xE2\x80\x89x",
         "1901-02-03 x", 3},
        {"no form at all", "\xE4\xB8\xAD", "?", 1},
        {"beyond the first plane",
         "a\xF0\x9F\x98\x80"
         "b",
         "a?b", 1},
        {"a mark inside the text (two files joined) is dropped",
         "a\xEF\xBB\xBF"
         "b",
         "ab", 0},
    };
    for (const auto& c : cases) {
        // Enough characters of several bytes that the start is taken as UTF-8.
        const std::string start = "\xEF\xBB\xBF";
        const Decoded decoded = Decode(start + c.utf8);
        EXPECT_EQ(decoded.text, c.text) << c.what;
        EXPECT_EQ(decoded.replaced, c.replaced) << c.what;
        EXPECT_EQ(decoded.invalid, 0u) << c.what;
    }
    // The same in UTF-16, a pair of surrogates and all.
    const Decoded utf16 =
        Decode(std::string("\xFF\xFE"
                           "a\0\x3D\xD8\x00\xDE"
                           "b\0\x00\x01",
                           12));
    EXPECT_EQ(utf16.text, "a?bA");
    EXPECT_EQ(utf16.replaced, 2u);
}

TEST(ReportEncoding, BytesThatAreNoCharacterAreKeptOrMarkedAndCounted) {
    const std::string many = "\xC3\xB6\xC3\xA4\xC3\xA5\xC3\xB6\xC3\xA4\xC3\xA5\xC3\xB6\xC3\xA4";
    const std::string text = test::Cp1252("öäåöäåöä");
    const struct {
        const char* what;
        std::string bytes;
        std::string text;
        std::uint64_t invalid;
    } cases[] = {
        // A byte of UTF-8 that is no character: the Windows-1252 (or DOS) letter it was.
        {"UTF-8, a Windows-1252 letter in the middle", many + test::Cp1252("Död") + many,
         text + test::Cp1252("Död") + text, 1},
        {"UTF-8, a DOS letter in the middle",
         many +
             "D\x94"
             "d" +
             many,
         text +
             "D\x94"
             "d" +
             text,
         1},
        {"UTF-8 ending inside a character",
         "\xEF\xBB\xBF"
         "D\xC3\xB6"
         "d\xE2\x80",
         "D\xF6"
         "d\xE2\x80",
         2},
        {"UTF-8, an overlong form",
         "\xEF\xBB\xBF"
         "a\xC0\xAF"
         "b",
         "a\xC0\xAF"
         "b",
         2},
        {"UTF-8, a mark and nothing", "\xEF\xBB\xBF", "", 0},
        // In UTF-16 a unit that is no character is "?".
        {"UTF-16 ending inside a unit",
         std::string("\xFF\xFE"
                     "a\0b",
                     5),
         "a?", 1},
        {"UTF-16, a surrogate alone",
         std::string("\xFF\xFE"
                     "a\0\x3D\xD8"
                     "b\0",
                     8),
         "a?b", 2},
        {"UTF-16 ending after half a pair", std::string("\xFE\xFF\0a\xD8\x3D", 6), "a?", 2},
        {"UTF-16, a mark and nothing", "\xFE\xFF", "", 0},
    };
    for (const auto& c : cases) {
        for (const std::size_t most : {std::size_t{1}, std::size_t{5}, std::size_t{1} << 20}) {
            const Decoded decoded = Decode(c.bytes, most);
            EXPECT_EQ(decoded.text, c.text) << c.what << ", reads of " << most;
            EXPECT_EQ(decoded.invalid, c.invalid) << c.what << ", reads of " << most;
        }
    }
}

std::string ThroughStretches(std::string_view text, std::size_t most, bool* met = nullptr) {
    LineFeedStretches stretches(FromMemory(text, most));
    std::string read =
        ReadAll([&stretches](char* buffer,
                             std::size_t capacity) { return stretches.Read(buffer, capacity); },
                most);
    if (met != nullptr) *met = stretches.Met();
    return read;
}

TEST(LineFeedStretches, ThreeLoneLineFeedsInARowEndLinesUpToTheNextCarriageReturn) {
    const struct {
        const char* what;
        std::string text;
        std::string read;
    } cases[] = {
        {"CR LF lines", "a\r\nb\r\n", "a\r\nb\r\n"},
        {"a stretch between CR LF lines", "a\r\nb\nc\nd\ne\r\nf\r\n",
         "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n"},
        {"a stretch at the start", "a\nb\nc\nd\r\n", "a\r\nb\r\nc\r\nd\r\n"},
        {"a stretch at the end", "a\r\nb\nc\nd\n", "a\r\nb\r\nc\r\nd\r\n"},
        {"one stray LF in a line", "a\r\nb\nc\r\n", "a\r\nb\nc\r\n"},
        {"two stray LFs in a line", "a\r\nb\nc\nd\r\n", "a\r\nb\nc\nd\r\n"},
        {"two at the end", "a\r\nb\nc\n", "a\r\nb\nc\n"},
        {"a CR alone ends a stretch", "a\nb\nc\nd\re\nf\r\n", "a\r\nb\r\nc\r\nd\re\nf\r\n"},
        {"empty lines count", "a\r\n\n\n\nb\r\n", "a\r\n\r\n\r\n\r\nb\r\n"},
        {"the LF of a CR LF pair is none", "a\r\n\r\n\r\nb\n", "a\r\n\r\n\r\nb\n"},
    };
    for (const auto& c : cases) {
        for (std::size_t most = 1; most <= c.text.size() + 1; ++most) {
            bool met = false;
            EXPECT_EQ(ThroughStretches(c.text, most, &met), c.read)
                << c.what << ", reads of " << most;
            EXPECT_EQ(met, c.read != c.text) << c.what;
        }
    }
}

// Lone LFs are looked for 64 bytes, then sixteen, at a time: a stray one, and a stretch, at
// every place of the first few hundred bytes of CR LF lines (and so at every place in those
// steps and across them, between a CR and its LF too), read whole and in pieces that end
// anywhere.
TEST(LineFeedStretches, LoneLineFeedsAreFoundAtEveryPlace) {
    std::string lines;
    for (std::size_t line = 0; line < 40; ++line) lines += std::string(line % 9, 'x') + "\r\n";
    for (std::size_t place = 0; place <= 200; ++place) {
        const std::string before = lines.substr(0, place);
        const std::string after = lines.substr(place);
        const std::string stray = before + "a\nb\r\n" + after;
        const std::string stretch = before + "a\nb\nc\nd\r\n" + after;
        const std::string stretchRead = before + "a\r\nb\r\nc\r\nd\r\n" + after;
        for (const std::size_t most : {std::size_t{7}, std::size_t{64}, std::size_t{100'000}}) {
            EXPECT_EQ(ThroughStretches(stray, most), stray)
                << "place " << place << " most " << most;
            EXPECT_EQ(ThroughStretches(stretch, most), stretchRead)
                << "place " << place << " most " << most;
        }
    }
}

// The reports of both versions as the disc prints them: with the letters of Windows-1252 and of
// DOS, page furniture, the five undefined bytes in a comment.
struct PrintedReport {
    const char* what;
    std::string bytes;
    ReportVersion version;
};

std::vector<PrintedReport> PrintedReports() {
    std::string sdb2 =
        test::NumberedPersons(1, 6) +
        test::Report({"19020304-5678",
                      "\x8A"
                      "ubert, Ana",
                      "Storgatan 1",
                      "123 45 \x8C"
                      "by",
                      test::Cp1252("Död 4/3 1990"), test::Cp1252("Född 13/12 1901"),
                      "\x81\x8D\x8F\x90\x9D \x80 \x99 \x9F", test::Cp1252("Källor:"), "SDB2"});
    std::string sdb1 =
        test::Report({"19120415-0000", "ANDERSSON, ANNA MARIA", "STORGATAN 5",
                      test::Cp1252("123 45 UMEÅ"), test::Cp1252("Död 3/11 1994"),
                      test::Cp1252("Född 15/4 1912 i Umeå"), test::Cp1252("Kyrkobokf. Umeå"),
                      "\x8E"
                      "nka",
                      test::Cp1252("Källa: SDB1"), "19130516-1111",
                      "KU\x8A"
                      "ELJ, ANA",
                      "GATAN 1", "12345 BY",
                      "D\x94"
                      "d 1/1 1990",
                      "K\x84"
                      "lla: SDB1"});
    return {{"SDB2", sdb2, ReportVersion::Sdb2},
            {"SDB2 printed from DOS", test::ReadFileBytes(VOK_FIXTURES "/sdb2_dos_pages.txt"),
             ReportVersion::Sdb2},
            {"SDB1", sdb1, ReportVersion::Sdb1}};
}

// One report in every saving and every mix of line ends converts to the bytes of the report as
// printed, in every output, line by line and on several threads, and the run tells how it was
// saved and whether both kinds of line end were met.
TEST(ReportText, EverySavingAndLineEndMixGivesThePrintedReportsOutputs) {
    const OutputKind kinds[] = {OutputKind::Table, OutputKind::Export, OutputKind::Gedcom};
    for (const PrintedReport& printed : PrintedReports()) {
        for (const OutputKind kind : kinds) {
            test::TextRun run;
            run.kind = kind;
            const test::TextReport original[] = {{printed.bytes, printed.version}};
            const test::ConvertedText expected = test::ConvertTexts(original, run);
            ASSERT_GT(expected.recordsWritten, 0u) << printed.what;
            for (const LineEndMix mix : test::kEveryLineEndMix) {
                for (const Saving saving : test::kEverySaving) {
                    const std::string bytes =
                        test::Saved(test::WithLineEnds(printed.bytes, mix).value(), saving);
                    const test::TextReport report[] = {{bytes, printed.version}};
                    for (const unsigned threads : {1u, 3u}) {
                        SCOPED_TRACE(std::string(printed.what) + ", " +
                                     std::string(test::NameOf(saving)) + ", " +
                                     std::string(test::NameOf(mix)) + ", kind " +
                                     std::to_string(static_cast<int>(kind)) + ", " +
                                     std::to_string(threads) + " threads");
                        run.reading.threads = threads;
                        run.reading.chunkSize = threads > 1 ? 301 : 0;
                        run.most = threads > 1 ? 997 : run.most;
                        const test::ConvertedText converted = test::ConvertTexts(report, run);
                        EXPECT_TRUE(converted.output == expected.output);
                        EXPECT_TRUE(converted.notes == expected.notes);
                        const ReportOutcome& outcome = converted.reports.at(0);
                        EXPECT_EQ(outcome.encoding,
                                  saving == Saving::AsPrinted ? ReportEncoding::Windows1252
                                  : saving == Saving::Utf16BigEndian
                                      ? ReportEncoding::Utf16BigEndian
                                  : saving == Saving::Utf8 || saving == Saving::Utf8WithMark
                                      ? ReportEncoding::Utf8
                                      : ReportEncoding::Utf16LittleEndian);
                        EXPECT_EQ(outcome.mixedLineEnds,
                                  mix != LineEndMix::CrLf && mix != LineEndMix::Lf);
                        EXPECT_EQ(outcome.charactersReplaced, 0u);
                        EXPECT_EQ(outcome.invalidBytes, 0u);
                    }
                    run.reading = {};
                    run.most = test::TextRun{}.most;
                }
            }
        }
    }
}

// Damaged Unicode reports from files: each is read for what it holds, told for what it lacked,
// and where it gave no person the earlier table stays.
class DamagedUnicodeReport : public test::FolderTest {};

TEST_F(DamagedUnicodeReport, GivesAClearOutcomeAndLosesNothing) {
    const std::string persons = test::NumberedPersons(1, 3);
    const std::string utf8 = test::Saved(persons, Saving::Utf8);
    const std::size_t middle = utf8.find(
        "Sm\xC3\xA5"
        "by",
        utf8.size() / 2);
    const struct {
        const char* what;
        std::string bytes;
        std::uint32_t persons;  // 0: none, the earlier table kept
        ReportEncoding encoding;
        std::uint64_t invalid;
        bool empty;
    } cases[] = {
        {"UTF-16 without its mark", test::Saved(persons, Saving::Utf16WithoutMark), 3,
         ReportEncoding::Utf16LittleEndian, 0, false},
        {"UTF-8 with a Windows-1252 letter in the middle",
         utf8.substr(0, middle) +
             "Sm\xE5"
             "by" +
             utf8.substr(middle + 6),
         3, ReportEncoding::Utf8, 1, false},
        {"UTF-8 ending inside a character", utf8 + "\xC3", 3, ReportEncoding::Utf8, 1, false},
        {"UTF-16 ending inside a unit", test::Saved(persons, Saving::Utf16BigEndian) + "\x01", 3,
         ReportEncoding::Utf16BigEndian, 1, false},
        {"a UTF-8 mark and nothing", "\xEF\xBB\xBF", 0, ReportEncoding::Utf8, 0, true},
        {"a UTF-16 mark and nothing", "\xFF\xFE", 0, ReportEncoding::Utf16LittleEndian, 0, true},
        {"NUL bytes", std::string(4096, '\0'), 0, ReportEncoding::Windows1252, 0, false},
    };
    const std::string earlier = "tidigare tabell\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write("rapport.txt", c.bytes);
        Write("ut.csv", earlier);
        const ConversionSummary summary =
            RunConversion({{{"rapport.txt", ReportVersion::Sdb2}}, "ut.csv"}, folder_);
        ASSERT_EQ(summary.reports.size(), 1u);
        const ReportOutcome& report = summary.reports[0];
        EXPECT_EQ(report.state, ReportState::ReadWhole);
        EXPECT_EQ(report.encoding, c.encoding);
        EXPECT_EQ(report.invalidBytes, c.invalid);
        EXPECT_EQ(report.empty, c.empty);
        EXPECT_EQ(summary.recordsWritten, c.persons);
        if (c.persons == 0) {
            EXPECT_EQ(summary.output.refusal, FileRefusal::NoPerson);
            EXPECT_EQ(Read("ut.csv"), earlier);
        } else {
            EXPECT_TRUE(summary.output.Written());
            EXPECT_TRUE(Read("ut.csv") ==
                        test::ConvertText(persons, ReportVersion::Sdb2, OutputKind::Table).output);
        }
        EXPECT_EQ(test::TemporaryFilesIn(folder_), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace vok
