// Tests of the scratch file a record too long for memory goes to: beside the output where the
// temporary folder cannot be used, never left behind, and its failure told as its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "convert_text.h"
#include "file_errors.h"
#include "platform.h"
#include "reader_state.h"
#include "run_conversion.h"

namespace fs = std::filesystem;

namespace vok {
namespace {

// Points the temporary folder of the system (TMPDIR, and TMP and TEMP on Windows) at a folder
// while it lives, and puts back what was there.
class TemporaryFolderSetTo {
public:
    explicit TemporaryFolderSetTo(const fs::path& folder) {
        for (const char* name : kNames) {
            const char* earlier = std::getenv(name);
            earlier_.push_back(earlier != nullptr ? std::optional<std::string>(earlier)
                                                  : std::nullopt);
            Set(name, folder.string().c_str());
        }
    }
    TemporaryFolderSetTo(const TemporaryFolderSetTo&) = delete;
    TemporaryFolderSetTo& operator=(const TemporaryFolderSetTo&) = delete;
    ~TemporaryFolderSetTo() {
        for (std::size_t i = 0; i < std::size(kNames); ++i) {
            Set(kNames[i], earlier_[i] ? earlier_[i]->c_str() : nullptr);
        }
    }

private:
    static constexpr const char* kNames[] = {"TMPDIR", "TMP", "TEMP"};
    static void Set(const char* name, const char* value) {
#ifdef _WIN32
        _putenv_s(name, value != nullptr ? value : "");
#else
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
#endif
    }
    std::vector<std::optional<std::string>> earlier_;
};

// Two persons, the first with a comment that passes what memory holds of it.
std::string ReportWithALongComment() {
    std::string comment;
    const std::string line = "En rad av en mycket lång anteckning\r\n";
    while (comment.size() < CommentOverflow::kKeptInMemory + 1024 * 1024) comment += line;
    std::string report = test::NumberedPerson(1);
    const std::string gift = "Gift\r\n";
    report.insert(report.find(gift) + gift.size(), comment);
    return report + test::NumberedPerson(2);
}

class ScratchFiles : public test::FolderTest {
protected:
    ConversionSummary Run(unsigned threads, const FileOpeners& openers,
                          const std::atomic<bool>* stop = nullptr) const {
        return RunConversion({{{In("in.txt"), ReportVersion::Sdb2}},
                              In("ut.txt"),
                              GedcomVersion::V551,
                              threads,
                              stop},
                             folder_, openers);
    }

    fs::path Missing() const { return folder_ / "finns-inte"; }
};

TEST_F(ScratchFiles, WithoutATemporaryFolderTheScratchFileIsMadeBesideTheOutput) {
    const std::string report = ReportWithALongComment();
    Write("in.txt", report);
    const test::ConvertedText expected =
        test::ConvertText(report, ReportVersion::Sdb2, OutputKind::Table, "ut.txt");
    ASSERT_TRUE(expected.whole);
    const TemporaryFolderSetTo missing(Missing());
    for (unsigned threads : {1u, 2u, 4u}) {
        std::vector<fs::path> asked;  // the folders a scratch file was asked for in, in turn
        std::vector<fs::path> made;
        FileOpeners openers;
        openers.forScratch = [&](const fs::path& folder) {
            asked.push_back(folder);
            FileHandle file = CreateScratchFile(folder);
            if (file) made.push_back(folder);
            return file;
        };
        const ConversionSummary summary = Run(threads, openers);
        EXPECT_TRUE(summary.output.Written()) << threads << " threads";
        EXPECT_EQ(Read("ut.txt"), expected.output) << threads << " threads";
        // The temporary folder first, and as it is missing, the output's.
        ASSERT_GE(asked.size(), 2u) << threads << " threads";
        EXPECT_EQ(asked[0], fs::path()) << threads << " threads";
        EXPECT_EQ(made, std::vector<fs::path>{folder_}) << threads << " threads";
        EXPECT_EQ(Listing(), (std::vector<std::string>{"in.txt", "ut.txt"}))
            << threads << " threads";
    }
}

TEST_F(ScratchFiles, WhereNoScratchFileCanBeMadeTheRunFailsWithThatReason) {
    Write("in.txt", ReportWithALongComment());
    for (unsigned threads : {1u, 4u}) {
        Write("ut.txt", "tidigare\r\n");
        FileOpeners openers;
        openers.forScratch = [](const fs::path&) { return FileHandle(); };
        const ConversionSummary summary = Run(threads, openers);
        EXPECT_FALSE(summary.output.Written()) << threads << " threads";
        EXPECT_EQ(summary.output.refusal, FileRefusal::SystemError) << threads << " threads";
        EXPECT_EQ(summary.output.error, make_error_code(FileError::ScratchSpaceFull))
            << threads << " threads";
        EXPECT_EQ(Read("ut.txt"), "tidigare\r\n") << threads << " threads";
        EXPECT_EQ(Listing(), (std::vector<std::string>{"in.txt", "ut.txt"}))
            << threads << " threads";
    }
}

TEST_F(ScratchFiles, AStopWhileTheScratchFileIsBesideTheOutputLeavesNothingThere) {
    Write("in.txt", ReportWithALongComment());
    Write("ut.txt", "tidigare\r\n");
    const TemporaryFolderSetTo missing(Missing());
    for (unsigned threads : {1u, 4u}) {
        std::atomic<bool> stop = false;
        FileOpeners openers;
        openers.forScratch = [&stop](const fs::path& folder) {
            FileHandle file = CreateScratchFile(folder);
            if (file) stop = true;  // as Ctrl+C pressed while it is in use
            return file;
        };
        const ConversionSummary summary = Run(threads, openers, &stop);
        EXPECT_TRUE(summary.stopped) << threads << " threads";
        EXPECT_EQ(Read("ut.txt"), "tidigare\r\n") << threads << " threads";
        EXPECT_EQ(Listing(), (std::vector<std::string>{"in.txt", "ut.txt"}))
            << threads << " threads";
    }
}

TEST_F(ScratchFiles, AScratchFileTakesNoNameOfTheFolderAndIsGoneOnceClosed) {
    Write("vok-kladd.txt", "användarens\r\n");
    FileHandle file = CreateScratchFile(folder_);
    ASSERT_TRUE(file);
    const std::string bytes = "undanskrivet";
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
    file.reset();
    EXPECT_EQ(Listing(), std::vector<std::string>{"vok-kladd.txt"});
    EXPECT_EQ(Read("vok-kladd.txt"), "användarens\r\n");
}

TEST_F(ScratchFiles, WithNeitherFolderUsableTheCommentIsNotLostButTold) {
    const TemporaryFolderSetTo missing(Missing());
    const ScratchPlace place{Missing()};
    ReaderState state;
    state.scratchPlace = &place;
    const std::string line(CommentOverflow::kKeptInMemory + 5, 'a');
    try {
        AppendComment(state, line);
        ADD_FAILURE() << "no scratch file, yet nothing was told";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), make_error_code(FileError::ScratchSpaceFull));
    }
}

}  // namespace
}  // namespace vok
