// Every allocation and every write of a small conversion is made to fail in turn: each run either
// writes the outputs whole, or says which it could not write and why and leaves those files as
// they were, and the next run writes them whole again.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "convert_text.h"
#include "failing_allocations.h"
#include "platform.h"
#include "run_conversion.h"

namespace fs = std::filesystem;

namespace vok {
namespace {

using test::Report;

constexpr std::size_t kChunkSize = 256;

std::string NumberedEntry(ReportVersion version, int number, std::string comment) {
    return test::EntryText(
        version, test::FullEntry(version, number, "19010203-" + std::to_string(1000 + number),
                                 std::move(comment)));
}

// The entries of the version, with a comment longer than a chunk, page heads and an entry that
// runs into the next because its closing line is missing.
std::string SweptReport(ReportVersion version, int entries) {
    std::string report;
    for (int entry = 1; entry <= entries; ++entry) {
        const std::string comment = entry == 5 ? "Gift " + std::string(3 * kChunkSize, 'x')
                                               : "Gift " + std::to_string(entry);
        std::string text = NumberedEntry(version, entry, comment);
        if (entry == 12) text.resize(text.rfind("\r\n", text.size() - 5) + 2);  // no closing line
        if (entry % 8 == 0) {
            text += Report({test::Cp1252("Sveriges Dödbok 1947-2006   Sida 2"), "----------", ""});
        }
        report += text;
    }
    return report;
}

// How a run ended. Only the first two are sound.
enum class Outcome {
    Written,           // every output written, with the reference bytes
    FailureTold,       // an output not written, with its reason; its file as it was
    Thrown,            // an exception left the run
    NotTheReference,   // said to be written, but the bytes are not the reference's
    EarlierChanged,    // said not to be written, but the file at its name changed
    FileLeft,          // a file the run made is left in the folder
    WrongReason,       // not written, without the reason that was the cause
    FailedForNothing,  // not written, though nothing failed
};

const char* NameOf(Outcome outcome) {
    switch (outcome) {
        case Outcome::Written:
            return "written whole";
        case Outcome::FailureTold:
            return "failure told";
        case Outcome::Thrown:
            return "exception thrown out of the run";
        case Outcome::NotTheReference:
            return "said written, other bytes (short output)";
        case Outcome::EarlierChanged:
            return "said not written, earlier file changed";
        case Outcome::FileLeft:
            return "a new file left in the folder";
        case Outcome::WrongReason:
            return "not written, wrong or no reason";
        case Outcome::FailedForNothing:
            return "not written though nothing failed";
    }
    return "?";
}

void PrintTo(Outcome outcome, std::ostream* out) { *out << NameOf(outcome); }

// How a run ended, and what showed it.
struct Verdict {
    Outcome outcome;
    std::string detail;
};

// How many runs ended how, the n of each, and what the first of each showed.
class Tally {
public:
    void Add(const Verdict& verdict, std::uint64_t n) {
        Runs& runs = runs_[verdict.outcome];
        if (runs.count++ == 0) runs.first = verdict.detail;
        if (runs.ns.empty() || runs.ns.back() != n) runs.ns.push_back(n);
    }
    bool AllSound() const {
        return std::all_of(runs_.begin(), runs_.end(), [](const auto& entry) {
            return entry.first == Outcome::Written || entry.first == Outcome::FailureTold;
        });
    }
    std::string Describe() const {
        std::string text;
        for (const auto& [outcome, runs] : runs_) {
            text += "\n  " + std::string(NameOf(outcome)) + ": " + std::to_string(runs.count);
            if (outcome == Outcome::Written || outcome == Outcome::FailureTold) continue;
            text += " (n =";
            for (std::size_t i = 0; i < runs.ns.size() && i < 12; ++i) {
                text += " " + std::to_string(runs.ns[i]);
            }
            text += runs.ns.size() > 12 ? " ...; first: " : "; first: ";
            text += runs.first + ")";
        }
        return text;
    }

private:
    struct Runs {
        std::size_t count = 0;
        std::vector<std::uint64_t> ns;
        std::string first;
    };
    std::map<Outcome, Runs> runs_;
};

// Names the run under way when it does not end in time or ends the process: a hang then fails
// the test at once instead of holding CI, and an abort says which run it was.
class RunGuard {
public:
    static constexpr std::chrono::seconds kLimit{60};

    RunGuard() : watcher_([this] { Watch(); }) { previous_ = std::set_terminate(TellAndAbort); }
    ~RunGuard() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        changed_.notify_one();
        watcher_.join();
        std::set_terminate(previous_);
    }
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;

    void Start(const std::string& run) {
        {
            std::lock_guard lock(mutex_);
            std::snprintf(running_, sizeof running_, "%s", run.c_str());
            deadline_ = std::chrono::steady_clock::now() + kLimit;
            watching_ = true;
        }
        changed_.notify_one();
    }
    void Stop() {
        std::lock_guard lock(mutex_);
        watching_ = false;
    }

private:
    void Watch() {
        std::unique_lock lock(mutex_);
        while (!quit_) {
            if (!watching_) {
                changed_.wait(lock);
            } else if (changed_.wait_until(lock, deadline_) == std::cv_status::timeout &&
                       watching_ && std::chrono::steady_clock::now() >= deadline_) {
                std::fprintf(stderr, "%s has not ended after %lld s: it hangs\n", running_,
                             static_cast<long long>(kLimit.count()));
                std::fflush(stderr);
                std::_Exit(EXIT_FAILURE);
            }
        }
    }

    [[noreturn]] static void TellAndAbort() {
        std::fprintf(stderr, "The process was ended during %s", running_);
        if (std::exception_ptr thrown = std::current_exception()) {
            try {
                std::rethrow_exception(thrown);
            } catch (const std::exception& exception) {
                std::fprintf(stderr, ", by an exception: %s", exception.what());
            } catch (...) {
                std::fprintf(stderr, ", by an exception");
            }
        }
        std::fprintf(stderr, "\n");
        std::fflush(stderr);
        std::abort();
    }

    static inline char running_[160] = "no run";  // read by the terminate handler
    std::mutex mutex_;
    std::condition_variable changed_;
    std::chrono::steady_clock::time_point deadline_;
    bool watching_ = false;
    bool quit_ = false;
    std::terminate_handler previous_ = nullptr;
    std::thread watcher_;  // last: it starts once the rest is made
};

// Line by line, or on three threads with chunks far smaller than the report; or the report and
// a copy of it as a second report (every person of which is a repeat), on three threads.
enum class Runner { OneThread, ThreeThreadsSmallChunks, TwiceThreeThreads };

struct Sweep {
    ReportVersion version;
    OutputKind kind;
    Runner runner;
};

std::string NameOf(const Sweep& sweep) {
    std::string name = sweep.version == ReportVersion::Sdb2 ? "Sdb2" : "Sdb1";
    name += sweep.kind == OutputKind::Table    ? "Table"
            : sweep.kind == OutputKind::Export ? "Export"
                                               : "Gedcom";
    name += sweep.runner == Runner::OneThread                 ? "OneThread"
            : sweep.runner == Runner::ThreeThreadsSmallChunks ? "ThreeThreadsSmallChunks"
                                                              : "TwiceThreeThreads";
    return name;
}

void PrintTo(const Sweep& sweep, std::ostream* out) { *out << NameOf(sweep); }

// What the run's own failure was, to be told for an output not written.
struct Cause {
    bool happened = false;
    std::error_code reason;
};

// A fresh folder with the report in it; before each run the outputs' names hold earlier files,
// or nothing.
class FailureSweep : public ::testing::TestWithParam<Sweep> {
protected:
    void SetUp() override {
        report_ = SweptReport(GetParam().version, Entries());
        std::ofstream(folder_ / "lista.txt", std::ios::binary) << report_;

        const OutputKind kind = GetParam().kind;
        const fs::path output = folder_ / (kind == OutputKind::Table    ? "ut.txt"
                                           : kind == OutputKind::Export ? "ut.frl"
                                                                        : "ut.ged");
        const test::ConvertedText reference =
            test::ConvertText(report_, GetParam().version, kind, NameInWindows1252(output),
                              NameInWindows1252(NotesNameFor(output)));
        files_.push_back({output, "earlier output\r\n", reference.output});
        if (kind == OutputKind::Export) {
            files_.push_back({NotesNameFor(output), "earlier notes\r\n", reference.notes});
        }
        request_.reports = {{folder_ / "lista.txt", GetParam().version}};
        request_.outputName = output;
        if (GetParam().runner == Runner::TwiceThreeThreads) {
            std::ofstream(folder_ / "kopia.txt", std::ios::binary) << report_;
            request_.reports.push_back({folder_ / "kopia.txt", GetParam().version});
        }
        if (GetParam().runner != Runner::OneThread) {
            request_.threads = 3;
            chunkSize_ = kChunkSize;
        } else {
            request_.threads = 1;
        }
    }
    virtual int Entries() const = 0;

    std::string What(const char* failing, std::uint64_t n) const {
        return NameOf(GetParam()) + ", " + failing + " " + std::to_string(n) +
               (earlierFiles_ ? "" : ", no earlier files");
    }

    void PrepareOutputNames(bool earlierFiles) {
        earlierFiles_ = earlierFiles;
        for (const OutputFile& file : files_) {
            if (earlierFiles) {
                std::ofstream(file.name, std::ios::binary) << file.earlier;
            } else {
                fs::remove(file.name);
            }
        }
    }

    std::set<fs::path> FolderNow() const {
        std::set<fs::path> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
            names.insert(entry.path().filename());
        }
        return names;
    }

    // The outcomes of the output and, for an export, the notes, in the order of files_. Memory
    // that runs out before the notes file is even named leaves no outcome for it: it is then
    // held back with the output, for the output's reason.
    std::vector<const FileOutcome*> OutcomesOf(const ConversionSummary& summary) const {
        std::vector<const FileOutcome*> outcomes = {&summary.output};
        if (summary.notes) {
            outcomes.push_back(&*summary.notes);
        } else if (files_.size() == 2) {
            outcomes.push_back(&unnamedNotes_);
        }
        return outcomes;
    }

    // The disk after RunConversion: each output is either said written and holds the reference
    // bytes, or is said not written, for the reason that was the cause (or held back because the
    // other file of the pair was, for that reason), and holds what it held before (the earlier
    // bytes, or no file); no other file is new, a temporary one least of all. One that is, is
    // removed, so that the next run is judged on its own. What failed is never told as a
    // report's problem: the reports were all there and readable.
    Verdict JudgeOnDisk(const ConversionSummary& summary, bool thrown, const Cause& cause) const {
        const std::string when = earlierFiles_ ? "" : " (no earlier files)";
        if (thrown) return {Outcome::Thrown, when};
        const std::vector<const FileOutcome*> outcomes = OutcomesOf(summary);
        std::set<fs::path> expected;
        for (const ReportInput& report : request_.reports) expected.insert(report.name.filename());
        for (std::size_t i = 0; i < files_.size(); ++i) {
            if (outcomes[i]->Written() || earlierFiles_) expected.insert(files_[i].name.filename());
        }
        std::string left;
        for (const fs::path& name : FolderNow()) {
            if (expected.count(name) != 0) continue;
            left += std::string(test::IsTemporaryName(name) ? " temporary " : " ") + name.string();
            fs::remove(folder_ / name);
        }
        if (!left.empty()) return {Outcome::FileLeft, "left" + left + when};
        for (std::size_t i = 0; i < summary.reports.size(); ++i) {
            const ReportState state = summary.reports[i].state;
            if (state == ReportState::Unreadable || state == ReportState::Missing ||
                state == ReportState::Stopped || summary.stopped) {
                return {Outcome::WrongReason,
                        "report " + std::to_string(i + 1) + " told as its problem: \"" +
                            summary.reports[i].reason.message() + "\"" + when};
            }
        }
        // The reason told for a file not written: its own, or its partner's when held back.
        const auto told = [&](std::size_t i) {
            const FileOutcome& file = *outcomes[i];
            if (file.refusal == FileRefusal::PartnerFailed && outcomes.size() == 2) {
                const FileOutcome& other = *outcomes[1 - i];
                return other.refusal == FileRefusal::SystemError ? other.error : std::error_code();
            }
            return file.refusal == FileRefusal::SystemError ? file.error : std::error_code();
        };
        bool allWritten = true;
        for (std::size_t i = 0; i < files_.size(); ++i) {
            const FileOutcome& file = *outcomes[i];
            const std::string name = files_[i].name.filename().string();
            const std::string bytes = test::ReadFileBytes(files_[i].name);
            if (file.Written()) {
                if (bytes != files_[i].reference) {
                    return {Outcome::NotTheReference,
                            name + " holds " + std::to_string(bytes.size()) + " bytes of " +
                                std::to_string(files_[i].reference.size()) + when};
                }
                continue;
            }
            allWritten = false;
            if (earlierFiles_ && bytes != files_[i].earlier) {
                return {Outcome::EarlierChanged,
                        name + " holds " + std::to_string(bytes.size()) + " other bytes"};
            }
            if (!earlierFiles_ && fs::exists(files_[i].name)) {
                return {Outcome::EarlierChanged, name + " is there, though it was not written"};
            }
            const std::error_code error = told(i);
            if (!cause.happened) {
                return {Outcome::FailedForNothing,
                        name + ": refusal " + std::to_string(static_cast<int>(file.refusal)) +
                            ", \"" + error.message() + "\"" + when};
            }
            if (error != cause.reason) {
                return {Outcome::WrongReason,
                        name + ": refusal " + std::to_string(static_cast<int>(file.refusal)) +
                            ", \"" + (error ? error.message() : "no reason") + "\"" + when};
            }
        }
        return {allWritten ? Outcome::Written : Outcome::FailureTold, ""};
    }

    // One run, with the files opened as given.
    ConversionSummary Run(const FileOpeners& openers, bool& thrown) const {
        thrown = false;
        try {
            return RunConversion(request_, folder_, openers, chunkSize_);
        } catch (...) {
            thrown = true;
            return {};
        }
    }

    // One run with allocation n failing (none for 0), and the allocations it made.
    Verdict RunWithFailingAllocation(std::uint64_t n, bool earlierFiles, RunGuard& guard,
                                     std::uint64_t* counted = nullptr) {
        PrepareOutputNames(earlierFiles);
        const FileOpeners openers;
        ConversionSummary summary;
        bool thrown = false;
        Cause cause{false, std::make_error_code(std::errc::not_enough_memory)};
        guard.Start(What("allocation", n));
        {
            test::FailingAllocation failing(n);
            summary = Run(openers, thrown);
            cause.happened = failing.Failed();
            if (counted != nullptr) *counted = failing.Counted();
        }
        guard.Stop();
        return JudgeOnDisk(summary, thrown, cause);
    }

    struct OutputFile {
        fs::path name;
        std::string earlier;
        std::string reference;
    };
    const test::ScopedFolder scoped_{test::FolderNameOfThisTest()};
    const fs::path folder_ = scoped_.Path();
    std::string report_;
    std::vector<OutputFile> files_;  // the output, and for an export the notes
    ConversionRequest request_;
    FileOutcome unnamedNotes_ = [] {
        FileOutcome outcome;
        outcome.refusal = FileRefusal::PartnerFailed;
        return outcome;
    }();
    std::size_t chunkSize_ = 0;
    bool earlierFiles_ = true;
};

// A few dozen entries: a run's allocations hardly grow with the report.
class AllocationSweep : public FailureSweep {
    int Entries() const override { return 24; }
};
// Outputs of several blocks, so that writes fail at the start, in the middle and at the end.
class WriteSweep : public FailureSweep {
    int Entries() const override { return 3000; }
};

// Each allocation of the run fails in turn, from the first to well past the last an unfailed
// run makes (on three threads their number varies from run to run).
TEST_P(AllocationSweep, EveryAllocation) {
    RunGuard guard;
    std::uint64_t allocations = 0;
    const Verdict first = RunWithFailingAllocation(0, true, guard, &allocations);
    ASSERT_EQ(first.outcome, Outcome::Written) << first.detail;
    ASSERT_GT(allocations, 0u) << "no allocation was counted: the sweep's operator new is unused";
    Tally tally;
    for (std::uint64_t n = 1; n <= allocations + allocations / 4 + 16; ++n) {
        for (bool earlierFiles : {true, false}) {
            tally.Add(RunWithFailingAllocation(n, earlierFiles, guard), n);
        }
    }
    if (tally.AllSound()) {
        std::printf("%llu allocations in a run; runs with each failing:%s\n",
                    static_cast<unsigned long long>(allocations), tally.Describe().c_str());
    } else {
        ADD_FAILURE() << allocations
                      << " allocations in a run; runs with each failing:" << tally.Describe();
    }
    const Verdict after = RunWithFailingAllocation(0, true, guard);
    EXPECT_EQ(after.outcome, Outcome::Written) << "the run after the sweep: " << after.detail;
}

// Each write or close of an output fails in turn, and the writes after it on the same file.
TEST_P(WriteSweep, EveryWrite) {
#ifndef __GLIBC__
    GTEST_SKIP() << "files whose writes fail are made with fopencookie, which only glibc has";
#else
    RunGuard guard;
    const auto run = [&](test::FailingWrites& writes, std::uint64_t n, bool earlierFiles) {
        PrepareOutputNames(earlierFiles);
        guard.Start(What("write", n));
        bool thrown = false;
        FileOpeners openers;
        openers.forWriting = writes.Creator();
        const ConversionSummary summary = Run(openers, thrown);
        guard.Stop();
        return JudgeOnDisk(summary, thrown,
                           {writes.Failed(), std::make_error_code(std::errc::no_space_on_device)});
    };
    test::FailingWrites counting(0);
    const Verdict first = run(counting, 0, true);
    ASSERT_EQ(first.outcome, Outcome::Written) << first.detail;
    const std::uint64_t writes = counting.Counted();
    ASSERT_GT(writes, 0u) << "no write went through the opener the run was given";
    Tally tally;
    for (std::uint64_t n = 1; n <= writes + 2; ++n) {
        for (bool earlierFiles : {true, false}) {
            test::FailingWrites failing(n);
            tally.Add(run(failing, n, earlierFiles), n);
        }
    }
    if (tally.AllSound()) {
        std::printf("%llu writes and closes in a run; runs with each failing:%s\n",
                    static_cast<unsigned long long>(writes), tally.Describe().c_str());
    } else {
        ADD_FAILURE() << writes
                      << " writes and closes in a run; runs with each failing:" << tally.Describe();
    }
    test::FailingWrites none(0);
    const Verdict after = run(none, 0, true);
    EXPECT_EQ(after.outcome, Outcome::Written) << "the run after the sweep: " << after.detail;
#endif
}

std::vector<Sweep> Sweeps(std::initializer_list<Runner> runners) {
    std::vector<Sweep> sweeps;
    for (ReportVersion version : {ReportVersion::Sdb2, ReportVersion::Sdb1}) {
        for (OutputKind kind : {OutputKind::Table, OutputKind::Export, OutputKind::Gedcom}) {
            for (Runner runner : runners) sweeps.push_back({version, kind, runner});
        }
    }
    return sweeps;
}

std::string SweepName(const ::testing::TestParamInfo<Sweep>& info) { return NameOf(info.param); }

INSTANTIATE_TEST_SUITE_P(Runs, AllocationSweep,
                         ::testing::ValuesIn(Sweeps({Runner::OneThread,
                                                     Runner::ThreeThreadsSmallChunks,
                                                     Runner::TwiceThreeThreads})),
                         SweepName);
INSTANTIATE_TEST_SUITE_P(Runs, WriteSweep,
                         ::testing::ValuesIn(Sweeps({Runner::OneThread,
                                                     Runner::ThreeThreadsSmallChunks,
                                                     Runner::TwiceThreeThreads})),
                         SweepName);

}  // namespace
}  // namespace vok
