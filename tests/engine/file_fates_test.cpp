// What a run does to the files at the output's and the notes' names when it cannot write them
// whole: the earlier files stay as they were, the export pair goes together, and a stop is obeyed
// until the files are in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "convert_text.h"
#include "file_errors.h"
#include "platform.h"
#include "run_conversion.h"

namespace fs = std::filesystem;

namespace vok {
namespace {

const std::string kEarlierExport = "tidigare import\r\n";
const std::string kEarlierNotes = "tidigare anteckningar\r\n";

// Whether a right taken away with chmod holds: root reads and writes every file, and Windows
// knows only the right to write (as the read-only mark).
bool ReadingCanBeTakenAway() {
#ifdef _WIN32
    return false;
#else
    return ::geteuid() != 0;
#endif
}

// Tried rather than assumed: wine run as root, say, lets a read-only file be opened for writing.
bool WritingCanBeTakenAway() {
    const test::ScopedFolder folder("vok-rights");
    const fs::path probe = folder / "skrivskyddad.txt";
    { std::ofstream(probe) << "x"; }
    fs::permissions(probe, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const bool opened = static_cast<bool>(std::ofstream(probe, std::ios::app));
    return !opened;
}

// A FileOpener that refuses the names for which refuses() holds, as the system refuses a file
// without the right to it, and opens the others the system's way.
FileOpeners RefusingOpeners(std::function<bool(const fs::path&)> refusesReading,
                            std::function<bool(const fs::path&)> refusesWriting) {
    FileOpeners openers;
    const FileOpener reading = openers.forReading;
    const FileCreator writing = openers.forWriting;
    openers.forReading = [reading, refusesReading](const fs::path& name, std::error_code& error,
                                                   std::optional<FileStamp>& stamp) {
        if (refusesReading(name)) {
            error = std::make_error_code(std::errc::permission_denied);
            return FileHandle();
        }
        return reading(name, error, stamp);
    };
    openers.forWriting = [writing, refusesWriting](const fs::path& name, std::error_code& error) {
        if (refusesWriting(name)) {
            error = std::make_error_code(std::errc::permission_denied);
            return FileHandle();
        }
        return writing(name, error);
    };
    return openers;
}

bool Never(const fs::path&) { return false; }

// Whether the file's name begins with the text: a final name and every temporary beside it.
std::function<bool(const fs::path&)> NamedFrom(std::string start) {
    return [start](const fs::path& name) { return name.filename().string().starts_with(start); };
}

std::vector<ProblemKind> KindsOf(const std::vector<Problem>& problems) {
    std::vector<ProblemKind> kinds;
    for (const Problem& problem : problems) kinds.push_back(problem.kind);
    return kinds;
}

class FileFates : public test::FolderTest {
protected:
    void PutEarlierPair() const {
        Write("ut.frl", kEarlierExport);
        Write("ut.ant", kEarlierNotes);
    }

    // The earlier export and notes file byte for byte, and no temporary file beside them.
    void ExpectEarlierPairKept() const {
        EXPECT_EQ(Read("ut.frl"), kEarlierExport);
        EXPECT_EQ(Read("ut.ant"), kEarlierNotes);
        EXPECT_EQ(test::TemporaryFilesIn(folder_), std::vector<std::string>{});
    }

    ConversionSummary Run(const fs::path& report, const fs::path& output,
                          const FileOpeners& openers = {}, unsigned threads = 1,
                          const std::atomic<bool>* stop = nullptr,
                          ReportVersion version = ReportVersion::Sdb2) const {
        return RunConversion({{{report, version}}, output, GedcomVersion::V551, threads, stop},
                             folder_, openers);
    }

    // What a run writes from the report, with the header names of the output.
    test::ConvertedText Reference(const std::string& report, const fs::path& output,
                                  ReportVersion version = ReportVersion::Sdb2) const {
        return test::ConvertText(report, version, OutputKindFor(output),
                                 NameInWindows1252(In(output)),
                                 NameInWindows1252(NotesNameFor(In(output))));
    }
};

// A report that is there but cannot be opened writes nothing: the earlier pair is kept, and
// where there was none no file appears. Only the report is told of.
TEST_F(FileFates, AReportThatCannotBeOpenedWritesNothing) {
    const struct {
        const char* what;
        bool withoutReadRight;  // chmod 000
        FileOpeners openers;
    } cases[] = {
        {"no right to read it", true, {}},
        {"the system refuses to open it", false, RefusingOpeners(NamedFrom("lista"), Never)},
    };
    Write("lista.txt", test::NumberedPersons(1, 3));
    for (const auto& c : cases) {
        if (c.withoutReadRight && !ReadingCanBeTakenAway()) {
            std::printf("skipped \"%s\": the right to read cannot be taken away here\n", c.what);
            continue;
        }
        for (bool earlier : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (earlier ? "" : ", no earlier files"));
            if (earlier) {
                PutEarlierPair();
            } else {
                fs::remove(In("ut.frl"));
                fs::remove(In("ut.ant"));
            }
            if (c.withoutReadRight) fs::permissions(In("lista.txt"), fs::perms::none);
            const ConversionSummary summary = Run("lista.txt", "ut.frl", c.openers);
            fs::permissions(In("lista.txt"), fs::perms::owner_read | fs::perms::owner_write);

            ASSERT_EQ(summary.reports.size(), 1u);
            EXPECT_EQ(summary.reports[0].state, ReportState::Unreadable);
            EXPECT_EQ(summary.reports[0].reason, std::errc::permission_denied);
            EXPECT_EQ(summary.output.refusal, FileRefusal::RunFailed);
            ASSERT_TRUE(summary.notes.has_value());
            EXPECT_EQ(summary.notes->refusal, FileRefusal::RunFailed);
            EXPECT_EQ(KindsOf(ProblemsOf(summary)),
                      std::vector<ProblemKind>{ProblemKind::ReportUnreadable});
            if (earlier) {
                ExpectEarlierPairKept();
            } else {
                EXPECT_FALSE(fs::exists(In("ut.frl")));
                EXPECT_FALSE(fs::exists(In("ut.ant")));
                EXPECT_EQ(test::TemporaryFilesIn(folder_), std::vector<std::string>{});
            }
            EXPECT_EQ(Read("lista.txt"), test::NumberedPersons(1, 3));
        }
    }
}

// A report read whole that gave no person keeps the earlier files; without any, the files of
// the headers alone are written, as a run of persons would begin them. In every output kind.
TEST_F(FileFates, AReportWithoutPersonsKeepsTheEarlierFiles) {
    const struct {
        const char* what;
        std::string report;
        ReportVersion version;
        bool empty;
    } cases[] = {
        {"no entry recognised", test::Cp1252("Sveriges Dödbok\r\n\r\n----------\r\n"),
         ReportVersion::Sdb2, false},
        // Nothing closes an entry of version 2 when it is read as version 1.
        {"read as the wrong version", test::NumberedPersons(1, 20), ReportVersion::Sdb1, false},
        {"empty", "", ReportVersion::Sdb2, true},
    };
    const std::string earlierBytes[] = {"tidigare utdata\r\n", kEarlierNotes};
    for (const auto& c : cases) {
        Write("lista.txt", c.report);
        for (const char* output : {"ut.txt", "ut.frl", "ut.ged"}) {
            const test::ConvertedText reference = Reference(c.report, output, c.version);
            ASSERT_EQ(reference.recordsWritten, 0u) << c.what << ": the case gives persons";
            for (bool earlier : {true, false}) {
                SCOPED_TRACE(std::string(c.what) + ", " + output +
                             (earlier ? "" : ", no earlier files"));
                const fs::path names[] = {In(output), NotesNameFor(In(output))};
                const std::size_t files = OutputKindFor(output) == OutputKind::Export ? 2 : 1;
                for (std::size_t i = 0; i < files; ++i) {
                    if (earlier) {
                        test::WriteFileBytes(names[i], earlierBytes[i]);
                    } else {
                        fs::remove(names[i]);
                    }
                }
                const ConversionSummary summary =
                    Run("lista.txt", output, {}, 1, nullptr, c.version);

                EXPECT_EQ(summary.reports.at(0).state, ReportState::ReadWhole);
                EXPECT_EQ(summary.reports[0].empty, c.empty);
                EXPECT_EQ(summary.recordsWritten, 0u);
                const std::vector<Problem> problems = ProblemsOf(summary);
                ASSERT_EQ(problems.size(), 1u);
                EXPECT_EQ(problems[0].kind, ProblemKind::ReportWithoutPersons);
                EXPECT_EQ(problems[0].report, 0u);
                EXPECT_EQ(problems[0].file, &summary.output);
                EXPECT_EQ(problems[0].notes, summary.notes ? &*summary.notes : nullptr);
                const FileOutcome* outcomes[] = {&summary.output,
                                                 summary.notes ? &*summary.notes : nullptr};
                ASSERT_EQ(summary.notes.has_value(), files == 2);
                const std::string headerOnly[] = {reference.output, reference.notes};
                for (std::size_t i = 0; i < files; ++i) {
                    EXPECT_EQ(outcomes[i]->refusal,
                              earlier ? FileRefusal::NoPerson : FileRefusal::None);
                    EXPECT_EQ(test::ReadFileBytes(names[i]),
                              earlier ? earlierBytes[i] : headerOnly[i]);
                }
                EXPECT_EQ(test::TemporaryFilesIn(folder_), std::vector<std::string>{});
            }
        }
    }
}

// Either file of the export pair that cannot be begun holds the other back: the earlier file of
// its name is not replaced. The cause is told before what follows from it.
TEST_F(FileFates, HalfAPairIsNeverPutInPlace) {
    enum class Fails { Export, Notes };
    const struct {
        const char* what;
        Fails fails;
        std::function<void(const fs::path& folder)> prepare;
        bool needsRights;  // the right to write taken away with chmod
        FileOpeners openers;
        std::error_code error;
    } cases[] = {
        {"the export's name is a folder",
         Fails::Export,
         [](const fs::path& folder) {
             fs::remove(folder / "ut.frl");
             fs::create_directory(folder / "ut.frl");
         },
         false,
         {},
         std::make_error_code(std::errc::is_a_directory)},
        {"the notes' name is a folder",
         Fails::Notes,
         [](const fs::path& folder) {
             fs::remove(folder / "ut.ant");
             fs::create_directory(folder / "ut.ant");
         },
         false,
         {},
         std::make_error_code(std::errc::is_a_directory)},
        {"the notes file is read-only",
         Fails::Notes,
         [](const fs::path& folder) {
             fs::permissions(folder / "ut.ant", fs::perms::owner_read | fs::perms::group_read |
                                                    fs::perms::others_read);
         },
         true,
         {},
         FileError::ReadOnlyFile},
        {"no file may be made beside the notes", Fails::Notes, [](const fs::path&) {}, false,
         RefusingOpeners(Never, NamedFrom("ut.ant")), FileError::FolderNotWritable},
        {"no file may be made beside the export", Fails::Export, [](const fs::path&) {}, false,
         RefusingOpeners(Never, NamedFrom("ut.frl")), FileError::FolderNotWritable},
    };
    Write("lista.txt", test::NumberedPersons(1, 3));
    for (const auto& c : cases) {
        if (c.needsRights && !WritingCanBeTakenAway()) {
            std::printf("skipped \"%s\": the right to write cannot be taken away here\n", c.what);
            continue;
        }
        SCOPED_TRACE(c.what);
        for (const char* name : {"ut.frl", "ut.ant"}) fs::remove_all(In(name));
        PutEarlierPair();
        const fs::path failing = c.fails == Fails::Export ? "ut.frl" : "ut.ant";
        const fs::path other = c.fails == Fails::Export ? "ut.ant" : "ut.frl";
        c.prepare(folder_);
        const std::string earlierFailing = Read(failing);
        const std::string earlierOther = Read(other);

        const ConversionSummary summary = Run("lista.txt", "ut.frl", c.openers);
        ASSERT_TRUE(summary.notes.has_value());
        const FileOutcome& failed = c.fails == Fails::Export ? summary.output : *summary.notes;
        const FileOutcome& heldBack = c.fails == Fails::Export ? *summary.notes : summary.output;
        EXPECT_EQ(failed.refusal, FileRefusal::SystemError);
        EXPECT_EQ(failed.error, c.error);
        EXPECT_EQ(heldBack.refusal, FileRefusal::PartnerFailed);
        EXPECT_TRUE(heldBack.earlierFile);
        EXPECT_EQ(Read(other), earlierOther);
        EXPECT_EQ(Read(failing), earlierFailing);
        EXPECT_EQ(fs::is_directory(In(failing)), c.error == std::errc::is_a_directory);
        EXPECT_EQ(test::TemporaryFilesIn(folder_), std::vector<std::string>{});
        const std::vector<Problem> problems = ProblemsOf(summary);
        ASSERT_EQ(problems.size(), 2u);
        EXPECT_EQ(problems[0].kind, ProblemKind::FileNotWritten);
        EXPECT_EQ(problems[0].file, &failed);
        EXPECT_EQ(problems[1].kind, ProblemKind::PartnerNotWritten);
        EXPECT_EQ(problems[1].file, &heldBack);
        fs::permissions(In(failing), fs::perms::owner_all, fs::perm_options::add);
    }
}

#ifdef _WIN32
// Another program's hold on a file: shared with nobody, as Excel holds a table it has open, or
// letting others read and write it but not replace it.
class HeldByAnotherProgram {
public:
    HeldByAnotherProgram(const fs::path& name, DWORD share)
        : handle_(CreateFileW(name.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldByAnotherProgram() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    HeldByAnotherProgram(const HeldByAnotherProgram&) = delete;
    HeldByAnotherProgram& operator=(const HeldByAnotherProgram&) = delete;
    bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};
#endif

// The three ways a table may not be written that look alike to the system are told apart, each
// with what to do, and the earlier file stays as it was.
TEST_F(FileFates, AReadOnlyFileAFileInUseAndAFolderWithoutRightsAreToldApart) {
    Write("lista.txt", test::NumberedPersons(1, 3));
    {
        SCOPED_TRACE("a read-only table");
        if (!WritingCanBeTakenAway()) {
            std::printf("skipped: the right to write cannot be taken away here\n");
        } else {
            Write("ut.txt", "tidigare\r\n");
            fs::permissions(In("ut.txt"),
                            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            const ConversionSummary summary = Run("lista.txt", "ut.txt");
            fs::permissions(In("ut.txt"), fs::perms::owner_all, fs::perm_options::add);
            EXPECT_EQ(summary.output.refusal, FileRefusal::SystemError);
            EXPECT_EQ(summary.output.error, FileError::ReadOnlyFile);
            EXPECT_EQ(Read("ut.txt"), "tidigare\r\n");
        }
    }
#ifdef _WIN32
    for (const DWORD share : {DWORD{0}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}) {
        SCOPED_TRACE("a table another program holds, sharing " + std::to_string(share));
        Write("ut.txt", "tidigare\r\n");
        ConversionSummary summary;
        {
            const HeldByAnotherProgram held(In("ut.txt"), share);
            ASSERT_TRUE(held.Held());
            summary = Run("lista.txt", "ut.txt");
        }
        EXPECT_EQ(summary.output.refusal, FileRefusal::SystemError);
        EXPECT_EQ(summary.output.error, std::errc::device_or_resource_busy);
        EXPECT_EQ(Read("ut.txt"), "tidigare\r\n");  // read once the other program let go
    }
#else
    {
        SCOPED_TRACE("a folder without the right to write");
        if (!ReadingCanBeTakenAway()) {
            std::printf("skipped: the right to write in a folder cannot be taken away here\n");
        } else {
            fs::create_directory(In("las"));
            Write("las/ut.txt", "tidigare\r\n");
            fs::permissions(
                In("las"),
                fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                fs::perm_options::remove);
            const ConversionSummary summary = Run("lista.txt", "las/ut.txt");
            fs::permissions(In("las"), fs::perms::owner_all, fs::perm_options::add);
            EXPECT_EQ(summary.output.refusal, FileRefusal::SystemError);
            EXPECT_EQ(summary.output.error, FileError::FolderNotWritable);
            EXPECT_EQ(Read("las/ut.txt"), "tidigare\r\n");
        }
    }
#endif
    EXPECT_EQ(test::TemporaryFilesIn(folder_), std::vector<std::string>{});
}

// Each reason is its own words, with what to do; the generic denied access stays as it was.
TEST(FileErrorWords, EachReasonSaysWhatToDo) {
    const struct {
        std::error_code error;
        std::u8string says;
        std::u8string todo;
    } cases[] = {
        {FileError::ReadOnlyFile, u8"filen \u00e4r skrivskyddad", u8"ta bort skrivskyddet"},
        {std::make_error_code(std::errc::device_or_resource_busy),
         u8"anv\u00e4nds av ett annat program", u8"st\u00e4ng den"},
        {std::make_error_code(std::errc::text_file_busy), u8"anv\u00e4nds av ett annat program",
         u8"st\u00e4ng den"},
        {FileError::FolderNotWritable, u8"du f\u00e5r inte skriva i mappen",
         u8"v\u00e4lj en annan mapp"},
        {std::make_error_code(std::errc::permission_denied), u8"du saknar beh\u00f6righet", u8""},
        // The scratch files are the temporary folder's, not the output's disk.
        {FileError::IdentifierSpaceFull, u8"det tillf\u00e4lliga utrymmet tog slut",
         u8"identifierare"},
        {FileError::NoScratchFile, u8"den tillf\u00e4lliga mappen", u8"TEMP eller TMPDIR"},
    };
    for (const auto& c : cases) {
        const std::u8string words = DescribeFileError(c.error);
        SCOPED_TRACE(c.error.message());
        EXPECT_NE(words.find(c.says), std::u8string::npos)
            << std::string(words.begin(), words.end());
        EXPECT_NE(words.find(c.todo), std::u8string::npos);
    }
    // What only a file may be is never said of a folder, nor of a file that is only held.
    for (const std::error_code error : {std::error_code(FileError::FolderNotWritable),
                                        std::make_error_code(std::errc::device_or_resource_busy)}) {
        EXPECT_EQ(DescribeFileError(error).find(u8"skrivskydd"), std::u8string::npos);
    }
    // Still a denied access to whoever asks the system's way.
    EXPECT_EQ(std::error_code(FileError::ReadOnlyFile), std::errc::permission_denied);
    EXPECT_EQ(std::error_code(FileError::FolderNotWritable), std::errc::permission_denied);
    // A full temporary disk is a full disk, but never said to be the output's.
    EXPECT_EQ(std::error_code(FileError::IdentifierSpaceFull), std::errc::no_space_on_device);
    EXPECT_EQ(DescribeFileError(FileError::IdentifierSpaceFull).find(u8"disken \u00e4r full"),
              std::u8string::npos);
}

// Runs onto one export name at once each put their pair in place in one piece: afterwards the
// export and the notes file are both of one run, whichever came last.
TEST_F(FileFates, RunsAtOnceOntoOneExportLeaveThePairOfOneRun) {
    constexpr int kRuns = 8;
    std::vector<std::string> reports;
    std::vector<test::ConvertedText> references;
    for (int run = 0; run < kRuns; ++run) {
        // Of other persons and other lengths, so that no two runs write the same bytes.
        reports.push_back(test::NumberedPersons(run * 1000 + 1, run * 1000 + 200 + 150 * run));
        Write("lista" + std::to_string(run) + ".txt", reports.back());
        references.push_back(Reference(reports.back(), "ut.frl"));
    }
    for (int trial = 0; trial < 4; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        std::vector<ConversionSummary> summaries(kRuns);
        std::vector<std::thread> threads;
        for (int run = 0; run < kRuns; ++run) {
            threads.emplace_back([&, run] {
                summaries[static_cast<std::size_t>(run)] =
                    Run("lista" + std::to_string(run) + ".txt", "ut.frl");
            });
        }
        for (std::thread& thread : threads) thread.join();

        const std::string exported = Read("ut.frl");
        const std::string notes = Read("ut.ant");
        const auto from = std::find_if(
            references.begin(), references.end(),
            [&](const test::ConvertedText& reference) { return reference.output == exported; });
        ASSERT_NE(from, references.end()) << "the export is of no run: torn";
        EXPECT_EQ(notes, from->notes)
            << "the notes file is not of the export's run " << (from - references.begin());
        for (const ConversionSummary& summary : summaries) {
            // Where the system cannot replace a file another run has open for a moment (Windows)
            // a run may fail; it then says why.
            EXPECT_TRUE(AllWritten(summary) || summary.output.error || summary.notes->error);
        }
        EXPECT_EQ(test::TemporaryFilesIn(folder_), std::vector<std::string>{});
    }
}

#ifdef __GLIBC__
// A report file that asks for the stop when its end is read (after the first look at its line
// ends, which goes back to its start): the stop comes once the whole report is read, while its
// last chunks may still be on their way to the outputs.
class StoppingAtTheEnd {
public:
    explicit StoppingAtTheEnd(std::atomic<bool>& stop) : stop_(stop) {}

    FileOpeners Openers() {
        FileOpeners openers;
        // Read through its own stream, which the system gives no stamp of.
        openers.forReading = [this](const fs::path& name, std::error_code& error,
                                    std::optional<FileStamp>&) { return Open(name, error); };
        return openers;
    }

private:
    struct File {
        StoppingAtTheEnd* owner;
        FileHandle real;
        bool rewound = false;
    };

    FileHandle Open(const fs::path& name, std::error_code& error) {
        FileHandle real = OpenForReadingWithReason(name, error);
        if (!real) return real;
        auto* file = new File{this, std::move(real)};
        const cookie_io_functions_t functions{Read, nullptr, Seek, Close};
        std::FILE* stream = fopencookie(file, "rb", functions);
        if (stream == nullptr) {
            delete file;
            error = std::make_error_code(std::errc::not_enough_memory);
            return FileHandle();
        }
        std::setvbuf(stream, nullptr, _IONBF, 0);
        return FileHandle(stream);
    }

    static ssize_t Read(void* cookie, char* buffer, std::size_t size) {
        File& file = *static_cast<File*>(cookie);
        const std::size_t count = std::fread(buffer, 1, size, file.real.get());
        if (count == 0 && file.rewound) file.owner->stop_ = true;
        return static_cast<ssize_t>(count);
    }

    static int Seek(void* cookie, off64_t* position, int whence) {
        File& file = *static_cast<File*>(cookie);
        if (std::fseek(file.real.get(), static_cast<long>(*position), whence) != 0) return -1;
        file.rewound = true;
        *position = std::ftell(file.real.get());
        return 0;
    }

    static int Close(void* cookie) {
        delete static_cast<File*>(cookie);
        return 0;
    }

    std::atomic<bool>& stop_;
};
#endif

// A stop asked for after the report has been read, before the files are in place, stops the run:
// the earlier pair is kept. Line by line, and on threads whose last chunks are still written.
TEST_F(FileFates, AStopAfterTheReportIsReadKeepsTheEarlierFiles) {
#ifndef __GLIBC__
    GTEST_SKIP() << "the report that asks for the stop is made with fopencookie (glibc only)";
#else
    Write("lista.txt", test::NumberedPersons(1, 4000));
    for (unsigned threads : {1u, 3u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        PutEarlierPair();
        std::atomic<bool> stop{false};
        StoppingAtTheEnd report(stop);
        const ConversionSummary summary =
            Run("lista.txt", "ut.frl", report.Openers(), threads, &stop);
        ASSERT_TRUE(stop.load()) << "the report's end was never read";
        EXPECT_TRUE(summary.stopped);
        EXPECT_EQ(summary.output.refusal, FileRefusal::RunFailed);
        ASSERT_TRUE(summary.notes.has_value());
        EXPECT_EQ(summary.notes->refusal, FileRefusal::RunFailed);
        EXPECT_EQ(KindsOf(ProblemsOf(summary)), std::vector<ProblemKind>{ProblemKind::RunStopped});
        ExpectEarlierPairKept();
    }
#endif
}

// Openers that do change() to the report of that name once it is open (and stamped), before it
// is read: as the disc program printing over it, or a copy still arriving, would.
FileOpeners ChangingOnceOpened(const fs::path& report,
                               std::function<void(const fs::path&)> change) {
    FileOpeners openers;
    const FileOpener reading = openers.forReading;
    openers.forReading = [=](const fs::path& name, std::error_code& error,
                             std::optional<FileStamp>& stamp) {
        FileHandle file = reading(name, error, stamp);
        if (file && name.filename() == report) change(name);
        return file;
    };
    return openers;
}

// A report that changed while it was read writes nothing: what was read is no one print of it.
// It grew, it shrank, or it was written anew at its size with another time; it was the only
// report or the second of two; read line by line or on threads. The earlier pair stays as it
// was, and the report is named.
TEST_F(FileFates, AReportThatChangesWhileItIsReadWritesNothing) {
    const std::string report = test::NumberedPersons(1, 300);
    bool timeDiffers = true;  // where the case sets a time: whether the disk took it
    std::string sameSize = report;
    sameSize[sameSize.find("Karl")] = 'C';
    std::string lineFeeds;
    for (const char byte : report) {
        if (byte != '\r') lineFeeds += byte;
    }
    const struct {
        const char* what;
        const std::string& bytes;
        std::function<void(const fs::path&)> change;
        bool changed;
    } cases[] = {
        {"untouched", report, [](const fs::path&) {}, false},
        // The whole report is looked through for a CR first and then read again from its start:
        // only the second reading counts its bytes.
        {"untouched, its lines ending in LF alone", lineFeeds, [](const fs::path&) {}, false},
        {"grown by a person", report,
         [](const fs::path& name) {
             std::ofstream(name, std::ios::binary | std::ios::app) << test::NumberedPerson(301);
         },
         true},
        {"cut short", report,
         [](const fs::path& name) { fs::resize_file(name, fs::file_size(name) / 2); }, true},
        // The time set outright, an hour before the first, so that it differs on any disk.
        {"written anew at its size, at another time", report,
         [&sameSize, &timeDiffers](const fs::path& name) {
             std::error_code error;
             const fs::file_time_type before = fs::last_write_time(name, error);
             test::WriteFileBytes(name, sameSize);
             fs::last_write_time(name, before - std::chrono::hours(1), error);
             const fs::file_time_type after = fs::last_write_time(name, error);
             timeDiffers = !error && after != before;
         },
         true},
    };
    Write("a.txt", test::NumberedPersons(1001, 1003));
    for (const auto& c : cases) {
        for (const bool second : {false, true}) {
            for (const unsigned threads : {1u, 3u}) {
                SCOPED_TRACE(std::string(c.what) + (second ? ", the second of two" : "") + ", " +
                             std::to_string(threads) + " threads");
                PutEarlierPair();
                Write("lista.txt", c.bytes);
                ConversionRequest request;
                if (second) request.reports.push_back({"a.txt", ReportVersion::Sdb2});
                request.reports.push_back({"lista.txt", ReportVersion::Sdb2});
                request.outputName = "ut.frl";
                request.threads = threads;
                const ConversionSummary summary =
                    RunConversion(request, folder_, ChangingOnceOpened("lista.txt", c.change));
                const std::size_t changed = second ? 1 : 0;
                ASSERT_EQ(summary.reports.size(), changed + 1);
                if (second) {
                    EXPECT_EQ(summary.reports[0].state, ReportState::ReadWhole);
                }
                if (!c.changed) {
                    EXPECT_EQ(summary.reports[changed].state, ReportState::ReadWhole);
                    EXPECT_TRUE(AllWritten(summary));
                    EXPECT_EQ(KindsOf(ProblemsOf(summary)), std::vector<ProblemKind>{});
                    continue;
                }
                if (!timeDiffers) {
                    std::printf("skipped \"%s\": this disk keeps no other time\n", c.what);
                    timeDiffers = true;
                    continue;
                }
                EXPECT_EQ(summary.reports[changed].state, ReportState::Changed);
                EXPECT_EQ(summary.output.refusal, FileRefusal::RunFailed);
                ASSERT_TRUE(summary.notes.has_value());
                EXPECT_EQ(summary.notes->refusal, FileRefusal::RunFailed);
                const std::vector<Problem> problems = ProblemsOf(summary);
                EXPECT_EQ(KindsOf(problems), std::vector<ProblemKind>{ProblemKind::ReportChanged});
                if (!problems.empty()) {
                    EXPECT_EQ(problems[0].report, changed);
                }
                ExpectEarlierPairKept();
            }
        }
    }
}

#ifndef _WIN32
// A name that leaves no room for the temporary file's usual suffix within the system's limit of
// 255 bytes (the platform then takes a short name of its own).
TEST_F(FileFates, AnOutputNameNearTheSystemsLimitIsWritten) {
    const std::string report = test::NumberedPersons(1, 3);
    Write("lista.txt", report);
    for (const char* extension : {".txt", ".frl"}) {
        const fs::path output = std::string(246, 'l') + extension;
        SCOPED_TRACE(extension);
        {
            std::FILE* probe = std::fopen(In(output).c_str(), "wb");
            if (probe == nullptr) GTEST_SKIP() << "no names of 250 bytes on this disk";
            std::fclose(probe);
            fs::remove(In(output));
        }
        const ConversionSummary summary = Run("lista.txt", output);
        EXPECT_TRUE(AllWritten(summary)) << summary.output.error.message();
        const test::ConvertedText reference = Reference(report, output);
        EXPECT_EQ(Read(output), reference.output);
        if (summary.notes) {
            EXPECT_EQ(test::ReadFileBytes(summary.notes->name), reference.notes);
        }
        EXPECT_EQ(test::TemporaryFilesIn(folder_), std::vector<std::string>{});
    }
}

// A symbolic link whose file is not there yet: the file is made where the link leads, and the
// link stays.
TEST_F(FileFates, ADanglingLinkIntoAFolderThatExistsIsWrittenThrough) {
    const std::string report = test::NumberedPersons(1, 3);
    Write("lista.txt", report);
    fs::create_directory(In("riktig"));
    fs::create_symlink(In("riktig") / "ut.txt", In("ut.txt"));
    const ConversionSummary summary = Run("lista.txt", "ut.txt");
    EXPECT_TRUE(summary.output.Written());
    EXPECT_FALSE(summary.output.earlierFile);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(In("ut.txt"))));
    EXPECT_EQ(test::ReadFileBytes(In("riktig") / "ut.txt"), Reference(report, "ut.txt").output);
    EXPECT_EQ(test::TemporaryFilesIn(folder_), std::vector<std::string>{});
    EXPECT_EQ(test::TemporaryFilesIn(In("riktig")), std::vector<std::string>{});
}

// A link into a folder that does not exist is told as a link, with where it leads; nothing is made.
TEST_F(FileFates, ADanglingLinkIntoAMissingFolderIsToldWhereItLeads) {
    Write("lista.txt", test::NumberedPersons(1, 3));
    const fs::path target = In("saknas") / "ut.txt";
    fs::create_symlink(target, In("ut.txt"));
    const ConversionSummary summary = Run("lista.txt", "ut.txt");
    EXPECT_EQ(summary.output.refusal, FileRefusal::DanglingLink);
    EXPECT_EQ(summary.output.pointsTo, target);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(In("ut.txt"))));
    EXPECT_EQ(fs::read_symlink(In("ut.txt")), target);
    EXPECT_FALSE(fs::exists(In("saknas")));
    EXPECT_EQ(test::TemporaryFilesIn(folder_), std::vector<std::string>{});
    const std::vector<Problem> problems = ProblemsOf(summary);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind, ProblemKind::FileNotWritten);
}

// A pipe that nobody reads: the run waits for a reader only until it is stopped. Should it wait
// on regardless, a reader is let in after a long while so that the test ends, and fails.
TEST_F(FileFates, APipeWithoutAReaderIsGivenUpOnAStop) {
    Write("lista.txt", test::NumberedPersons(1, 3));
    ASSERT_EQ(::mkfifo(In("ut.txt").c_str(), 0600), 0);
    std::atomic<bool> stop{false};
    std::atomic<bool> ended{false};
    std::atomic<bool> readerLetIn{false};
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop = true;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!ended && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (ended) return;
        readerLetIn = true;
        const int reader = ::open(In("ut.txt").c_str(), O_RDONLY | O_NONBLOCK);
        char buffer[4096];
        while (!ended) {
            if (reader == -1 || ::read(reader, buffer, sizeof buffer) <= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        if (reader != -1) ::close(reader);
    });
    const ConversionSummary summary = Run("lista.txt", "ut.txt", {}, 1, &stop);
    ended = true;
    stopper.join();
    EXPECT_FALSE(readerLetIn) << "the run waited for a reader though it was stopped";
    EXPECT_TRUE(summary.stopped);
    EXPECT_EQ(summary.output.refusal, FileRefusal::RunFailed);
    EXPECT_EQ(fs::status(In("ut.txt")).type(), fs::file_type::fifo);
}
#endif

}  // namespace
}  // namespace vok
