// Tests of how outputs are written safely: temporary files beside them and their leftovers, the
// lock on an output name, where a link writes, pipes that nobody reads, the file size limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "convert_text.h"
#include "file_errors.h"
#include "platform.h"

namespace fs = std::filesystem;

namespace vok {
namespace {

using namespace std::chrono_literals;

class OutputFiles : public test::FolderTest {};

bool WriteAll(std::FILE* file, std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

bool IsShortTemporaryName(const fs::path& name) {
    const std::string part = name.filename().string();
    return part.size() == 16 && part.starts_with("~vok") && part.ends_with(".tmp") &&
           part.substr(4, 8).find_first_not_of("0123456789abcdef") == std::string::npos;
}

// A last part of 250 bytes: the longest the common file systems take is 255.
const std::string kNearTheLimit = std::string(246, 'a') + ".txt";

#ifndef _WIN32
TEST_F(OutputFiles, TheLeftoverOfAKilledRunIsRemovedByTheNextRun) {
    const fs::path final = In("lista.txt");
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Killed half-way: nothing is cleaned up, and the system lets go of the lock.
        TemporaryFile killed;
        const bool made = !CreateTemporaryBeside(final, killed) && WriteAll(killed.File(), "halv");
        _exit(made ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(test::ReadFileBytes(In("lista.txt.vok-ej-klar.tmp")), "halv");

    TemporaryFile next;
    ASSERT_FALSE(CreateTemporaryBeside(final, next));
    EXPECT_EQ(next.Name(), In("lista.txt.vok-ej-klar.tmp"));
    EXPECT_EQ(Listing(), std::vector<std::string>{"lista.txt.vok-ej-klar.tmp"});
    EXPECT_EQ(fs::file_size(next.Name()), 0U);  // a new file, not the leftover
}
#endif

TEST_F(OutputFiles, OnlyLeftoversOfTheSameOutputNameAreRemoved) {
    const struct {
        const char* name;
        bool leftover;
    } cases[] = {
        {"lista.txt.vok-ej-klar.tmp", true},
        {"lista.txt.vok-ej-klar-7.tmp", true},
        {"~vok0123abcd.tmp", true},  // a short one, of whatever output in this folder
        {"lista.txt", false},
        {"annan.txt.vok-ej-klar.tmp", false},
        {"lista.txt.vok-ej-klar-x.tmp", false},
        {"lista.txt.vok-ej-klar.tmp.bak", false},
        {"~vokabular.tmp", false},
        {"~vok0123abcd.tmp.bak", false},
    };
    for (const auto& c : cases) Write(c.name, "kvar");  // made without a lock: no run holds them

    TemporaryFile made;
    ASSERT_FALSE(CreateTemporaryBeside(In("lista.txt"), made));
    EXPECT_EQ(made.Name(), In("lista.txt.vok-ej-klar.tmp"));
    for (const auto& c : cases) {
        if (c.leftover) {
            EXPECT_TRUE(!fs::exists(In(c.name)) || In(c.name) == made.Name()) << c.name;
        } else {
            EXPECT_EQ(test::ReadFileBytes(In(c.name)), "kvar") << c.name;
        }
    }
}

TEST_F(OutputFiles, ATemporaryHeldByARunStillGoingIsKept) {
    // A second open in this process conflicts with the first lock as another process's would.
    const fs::path final = In("lista.txt");
    TemporaryFile first;
    ASSERT_FALSE(CreateTemporaryBeside(final, first));
    ASSERT_TRUE(WriteAll(first.File(), "forsta"));
    TemporaryFile second;
    ASSERT_FALSE(CreateTemporaryBeside(final, second));

    EXPECT_EQ(first.Name(), In("lista.txt.vok-ej-klar.tmp"));
    EXPECT_EQ(second.Name(), In("lista.txt.vok-ej-klar-2.tmp"));
    // (Its size, not its bytes: on Windows nobody else may open it while it is held.)
    EXPECT_EQ(fs::file_size(first.Name()), 6U);
    ASSERT_TRUE(WriteAll(first.File(), " och mer"));
    ASSERT_FALSE(first.PutInPlace(final));
    EXPECT_EQ(test::ReadFileBytes(final), "forsta och mer");
}

TEST_F(OutputFiles, AFinalNameNearTheLimitGetsAShortTemporaryBesideIt) {
    const fs::path final = In(kNearTheLimit);
    TemporaryFile first;
    const std::error_code error = CreateTemporaryBeside(final, first);
#ifdef _WIN32
    if (error == std::errc::filename_too_long || error == std::errc::no_such_file_or_directory) {
        GTEST_SKIP() << "the test folder's name and 250 characters are past what this system takes";
    }
#endif
    ASSERT_FALSE(error) << error.message();
    TemporaryFile second;  // one held is not taken for a leftover, short as it is
    ASSERT_FALSE(CreateTemporaryBeside(final, second));

    EXPECT_TRUE(IsShortTemporaryName(first.Name())) << first.Name();
    EXPECT_TRUE(IsShortTemporaryName(second.Name())) << second.Name();
    EXPECT_EQ(first.Name().parent_path(), folder_);
    EXPECT_NE(first.Name(), second.Name());
    EXPECT_TRUE(fs::exists(first.Name()));

    ASSERT_TRUE(WriteAll(first.File(), "hela"));
    ASSERT_FALSE(first.FlushToDisk());
    ASSERT_FALSE(first.PutInPlace(final));
    ASSERT_FALSE(second.Discard());
    EXPECT_EQ(test::ReadFileBytes(final), "hela");
    EXPECT_EQ(Listing(), std::vector<std::string>{kNearTheLimit});
}

TEST_F(OutputFiles, WhatTheCreatorSaysDecidesTheNameOrTheReason) {
    const fs::path final = In("lista.txt");
    int calls = 0;
    const auto refusing = [&calls](std::errc reason, auto accepted) -> FileCreator {
        return [&calls, reason, accepted](const fs::path& name, std::error_code& error) {
            ++calls;
            if (accepted(name, calls)) return CreateNewForWriting(name, error);
            error = std::make_error_code(reason);
            return FileHandle();
        };
    };
    const struct {
        const char* what;
        FileCreator create;
        std::error_code error;
        std::function<bool(const fs::path&)> named;
    } cases[] = {
        {"long names too long for the system",
         refusing(std::errc::filename_too_long,
                  [](const fs::path& name, int) { return IsShortTemporaryName(name); }),
         {},
         IsShortTemporaryName},
        {"the first two names taken",
         refusing(std::errc::file_exists, [](const fs::path&, int call) { return call > 2; }),
         {},
         [this](const fs::path& name) { return name == In("lista.txt.vok-ej-klar-3.tmp"); }},
        {"no right to make files",
         refusing(std::errc::permission_denied, [](const fs::path&, int) { return false; }),
         make_error_code(FileError::FolderNotWritable),
         [](const fs::path& name) { return name.empty(); }},
        {"every name taken",
         refusing(std::errc::file_exists, [](const fs::path&, int) { return false; }),
         std::make_error_code(std::errc::file_exists),
         [](const fs::path& name) { return name.empty(); }},
        {"no file and no reason", [](const fs::path&, std::error_code&) { return FileHandle(); },
         std::make_error_code(std::errc::io_error),
         [](const fs::path& name) { return name.empty(); }},
    };
    for (const auto& c : cases) {
        calls = 0;
        TemporaryFile made;
        EXPECT_EQ(CreateTemporaryBeside(final, c.create, made), c.error) << c.what;
        EXPECT_TRUE(c.named(made.Name())) << c.what << ": " << made.Name();
        EXPECT_EQ(made.File() != nullptr, !c.error) << c.what;
        EXPECT_LE(calls, 101) << c.what;
        ASSERT_FALSE(made.Discard()) << c.what;
        EXPECT_EQ(Listing(), std::vector<std::string>{}) << c.what;
    }
}

TEST_F(OutputFiles, PutInPlaceReplacesAnEarlierFileAndKeepsItsAccessRights) {
    const fs::path final = In("lista.txt");
    Write("lista.txt", "gammal och lang");
#ifndef _WIN32
    fs::permissions(final, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
    TemporaryFile made;
    ASSERT_FALSE(CreateTemporaryBeside(final, made));
    ASSERT_TRUE(WriteAll(made.File(), "ny"));
    ASSERT_FALSE(made.FlushToDisk());
    ASSERT_FALSE(made.PutInPlace(final));

    EXPECT_TRUE(made.Name().empty());
    EXPECT_EQ(made.File(), nullptr);
    EXPECT_EQ(test::ReadFileBytes(final), "ny");
    EXPECT_EQ(Listing(), std::vector<std::string>{"lista.txt"});
#ifndef _WIN32
    EXPECT_EQ(fs::status(final).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
}

TEST_F(OutputFiles, APutInPlaceThatFailsKeepsTheEarlierFileAndTheTemporaryGoesLater) {
    const struct {
        const char* what;
        fs::path final;
        std::errc reason;
        bool folderInTheWay;
    } cases[] = {
        {"into a folder that does not exist", In("saknas") / "lista.txt",
         std::errc::no_such_file_or_directory, false},
#ifndef _WIN32
        // (On Windows a folder in the way is waited for as a file in use would be.)
        {"onto a folder that holds a file", In("mapp"), std::errc::is_a_directory, true},
#endif
    };
    for (const auto& c : cases) {
        if (c.folderInTheWay) {
            fs::create_directory(c.final);
            Write(c.final / "inne.txt", "inne");
        }
        fs::path temporary;
        {
            TemporaryFile made;
            ASSERT_FALSE(CreateTemporaryBeside(In("lista.txt"), made)) << c.what;
            temporary = made.Name();
            ASSERT_TRUE(WriteAll(made.File(), "ny")) << c.what;
            EXPECT_EQ(made.PutInPlace(c.final), c.reason) << c.what;
            EXPECT_EQ(made.Name(), temporary) << c.what;
            EXPECT_EQ(test::ReadFileBytes(temporary), "ny") << c.what;
        }
        EXPECT_FALSE(fs::exists(temporary)) << c.what;
        if (c.folderInTheWay) {
            EXPECT_EQ(test::ReadFileBytes(c.final / "inne.txt"), "inne") << c.what;
        }
    }
}

TEST_F(OutputFiles, TheDestructorAndDiscardRemoveTheFile) {
    const fs::path final = In("lista.txt");
    fs::path name;
    {
        TemporaryFile made;
        ASSERT_FALSE(CreateTemporaryBeside(final, made));
        ASSERT_TRUE(WriteAll(made.File(), "halv"));
        name = made.Name();
        ASSERT_TRUE(fs::exists(name));
    }
    EXPECT_FALSE(fs::exists(name)) << "the destructor";

    TemporaryFile made;
    ASSERT_FALSE(CreateTemporaryBeside(final, made));
    name = made.Name();
    EXPECT_FALSE(made.Discard());
    EXPECT_FALSE(fs::exists(name)) << "Discard";
    EXPECT_TRUE(made.Name().empty());
    EXPECT_EQ(made.File(), nullptr);
    EXPECT_FALSE(made.Discard()) << "nothing left to remove";

    // The file goes with the object it was moved to, not with the one it left.
    ASSERT_FALSE(CreateTemporaryBeside(final, made));
    name = made.Name();
    {
        TemporaryFile taken = std::move(made);
        EXPECT_TRUE(made.Name().empty());
        made = TemporaryFile();
        EXPECT_TRUE(fs::exists(name)) << "moved away";
        EXPECT_EQ(taken.Name(), name);
    }
    EXPECT_FALSE(fs::exists(name)) << "moved to";
    EXPECT_EQ(Listing(), std::vector<std::string>{});

    TemporaryFile none;
    EXPECT_EQ(none.FlushToDisk(), std::errc::bad_file_descriptor);
    EXPECT_EQ(none.PutInPlace(final), std::errc::bad_file_descriptor);
    EXPECT_FALSE(fs::exists(final));
}

TEST_F(OutputFiles, TheOutputNameLockLetsOneRunAtATime) {
    const fs::path final = In("lista.txt");
    OutputNameLock first;
    ASSERT_FALSE(LockOutputName(final, nullptr, first));
    ASSERT_TRUE(first.Held());

    std::atomic<bool> got{false};
    std::error_code secondError;
    OutputNameLock second;
    std::thread waiting([&] {
        secondError = LockOutputName(final, nullptr, second);
        got = true;
    });
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(got) << "the second got the lock while the first held it";
    first.Release();
    waiting.join();
    EXPECT_FALSE(secondError) << secondError.message();
    EXPECT_TRUE(second.Held());
    EXPECT_FALSE(first.Held());

    second.Release();
    EXPECT_EQ(Listing(), std::vector<std::string>{}) << "no lock file after the release";
}

TEST_F(OutputFiles, AStopEndsTheWaitForTheOutputNameLock) {
    const fs::path final = In("lista.txt");
    OutputNameLock first;
    ASSERT_FALSE(LockOutputName(final, nullptr, first));
    std::atomic<bool> stop{false};
    std::thread stopping([&stop] {
        std::this_thread::sleep_for(100ms);
        stop = true;
    });
    OutputNameLock second;
    // Were the stop not seen, the wait would end at its limit with timed_out instead.
    EXPECT_EQ(LockOutputName(final, &stop, second), std::errc::operation_canceled);
    stopping.join();
    EXPECT_FALSE(second.Held());
    EXPECT_TRUE(first.Held());
    EXPECT_EQ(Listing(), std::vector<std::string>{"lista.txt.vok-las.tmp"});
    first.Release();
    EXPECT_EQ(Listing(), std::vector<std::string>{});
}

TEST_F(OutputFiles, TheOutputNameLockTakesOverALeftoverAndHasAShortNameWhereNeeded) {
    Write("lista.txt.vok-las.tmp", "");  // a killed run's: nobody holds it
    OutputNameLock taken;
    ASSERT_FALSE(LockOutputName(In("lista.txt"), nullptr, taken));
    taken.Release();
    EXPECT_EQ(Listing(), std::vector<std::string>{});

    // Where the long name is too long, every run still comes to the same short one.
    const fs::path final = In(kNearTheLimit);
    OutputNameLock first;
    const std::error_code error = LockOutputName(final, nullptr, first);
#ifdef _WIN32
    if (error == std::errc::filename_too_long || error == std::errc::no_such_file_or_directory) {
        GTEST_SKIP() << "the test folder's name and 250 characters are past what this system takes";
    }
#endif
    ASSERT_FALSE(error) << error.message();
    const std::vector<std::string> listing = Listing();
    ASSERT_EQ(listing.size(), 1U);
    EXPECT_TRUE(IsShortTemporaryName(listing.front())) << listing.front();
    const std::atomic<bool> stop{true};
    OutputNameLock second;
    EXPECT_EQ(LockOutputName(final, &stop, second), std::errc::operation_canceled);
    // Nor does a run making its temporary file take the lock file for a leftover.
    TemporaryFile made;
    ASSERT_FALSE(CreateTemporaryBeside(final, made));
    EXPECT_EQ(Listing().size(), 2U);
    first.Release();
    ASSERT_FALSE(made.Discard());
    EXPECT_EQ(Listing(), std::vector<std::string>{});
}

TEST_F(OutputFiles, OutputTargetFollowsLinksToWhereTheyWrite) {
    Write("fil.txt", "fil");
    fs::create_directory(In("under"));
    const auto link = [this](const fs::path& target, const fs::path& name) {
        std::error_code error;
        fs::create_symlink(target, In(name), error);
        return !error;
    };
    if (!link("fil.txt", "till-fil")) GTEST_SKIP() << "this system makes no symbolic links here";
    ASSERT_TRUE(link("till-fil", "kedja"));
    ASSERT_TRUE(link("../fil.txt", "under/upp"));
    ASSERT_TRUE(link("ny.txt", "dinglar"));
    ASSERT_TRUE(link("saknas/ny.txt", "in-i-saknad"));
    ASSERT_TRUE(link("slinga-b", "slinga-a"));
    ASSERT_TRUE(link("slinga-a", "slinga-b"));
    // 40 links one after another reach the file; one more is one too many.
    ASSERT_TRUE(link("fil.txt", "led-1"));
    for (int i = 2; i <= 41; ++i) {
        ASSERT_TRUE(link("led-" + std::to_string(i - 1), "led-" + std::to_string(i)));
    }

    const std::error_code none;
    const std::error_code missing = std::make_error_code(std::errc::no_such_file_or_directory);
    const std::error_code loop = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    const struct {
        fs::path name;
        fs::path target;
        std::error_code error;
        fs::path pointsTo;
    } cases[] = {
        {In("fil.txt"), In("fil.txt"), none, {}},
        {In("ny.txt"), In("ny.txt"), none, {}},
        {In("till-fil"), In("fil.txt"), none, {}},
        {In("kedja"), In("fil.txt"), none, {}},
        {In("under/upp"), In("fil.txt"), none, {}},
        {In("dinglar"), In("ny.txt"), none, {}},
        {In("in-i-saknad"), {}, missing, In("saknas/ny.txt")},
        {In("slinga-a"), {}, loop, {}},
        {In("led-40"), In("fil.txt"), none, {}},
        {In("led-41"), {}, loop, {}},
    };
    for (const auto& c : cases) {
        fs::path pointsTo = "kvar";
        std::error_code error = std::make_error_code(std::errc::io_error);
        const fs::path target = OutputTarget(c.name, pointsTo, error);
        EXPECT_EQ(target.lexically_normal(), c.target.lexically_normal()) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(pointsTo.lexically_normal(), c.pointsTo.lexically_normal()) << c.name;
    }
}

#ifndef _WIN32
TEST_F(OutputFiles, APipeWithoutAReaderIsWaitedForUntilOneComesOrTheRunStops) {
    const fs::path pipe = In("ror");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::atomic<bool> stop{false};
    {
        std::thread stopping([&stop] {
            std::this_thread::sleep_for(100ms);
            stop = true;
        });
        std::error_code error;
        const FileHandle file = OpenSpecialForWriting(pipe, &stop, error);
        stopping.join();
        EXPECT_EQ(file.get(), nullptr);
        EXPECT_EQ(error, std::errc::operation_canceled);
    }

    stop = false;
    int reader = -1;
    std::thread reading([&reader, &pipe] {
        std::this_thread::sleep_for(50ms);
        reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    });
    std::error_code error;
    const FileHandle file = OpenSpecialForWriting(pipe, &stop, error);
    reading.join();
    ASSERT_NE(reader, -1);
    ASSERT_NE(file.get(), nullptr) << error.message();
    EXPECT_FALSE(error);
    EXPECT_EQ(fcntl(fileno(file.get()), F_GETFL) & O_NONBLOCK, 0) << "writes must block again";
    ASSERT_TRUE(WriteAll(file.get(), "hej"));
    char bytes[8] = {};
    EXPECT_EQ(read(reader, bytes, sizeof bytes), 3);
    EXPECT_EQ(std::string_view(bytes), "hej");
    close(reader);
}

TEST_F(OutputFiles, ANameThatCanNeverBeOpenedForWritingIsToldAtOnce) {
    // A socket gives the same answer as a pipe without a reader, but never gets one.
    const fs::path socketName = In("uttag");
    const int socketDescriptor = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_NE(socketDescriptor, -1);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketName.native().size(), sizeof address.sun_path);
    std::copy(socketName.native().begin(), socketName.native().end(), address.sun_path);
    ASSERT_EQ(bind(socketDescriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address),
              0);

    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    std::thread stopping([&stop, &done] {  // only so that a wait that is wrong ends
        const auto end = std::chrono::steady_clock::now() + 2s;
        while (!done && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
        stop = true;
    });
    const struct {
        fs::path name;
        std::errc reason;
    } cases[] = {
        {socketName, std::errc::no_such_device_or_address},
        {In("saknas"), std::errc::no_such_file_or_directory},
    };
    for (const auto& c : cases) {
        std::error_code error;
        EXPECT_EQ(OpenSpecialForWriting(c.name, &stop, error).get(), nullptr) << c.name;
        EXPECT_EQ(error, c.reason) << c.name;
    }
    EXPECT_FALSE(stop);
    done = true;
    stopping.join();
    close(socketDescriptor);
}

TEST_F(OutputFiles, AWritePastTheFileSizeLimitFailsInsteadOfEndingTheProgram) {
    const fs::path name = In("stor.txt");
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        IgnoreFileSizeSignal();
        IgnoreFileSizeSignal();  // as every run calls it
        const rlimit limit{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
        std::FILE* file = std::fopen(name.c_str(), "wb");
        if (file == nullptr) _exit(3);
        std::setvbuf(file, nullptr, _IONBF, 0);
        const std::string bytes(8192, 'x');
        errno = 0;
        const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
        _exit(written < bytes.size() && errno == EFBIG ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
    EXPECT_EQ(fs::file_size(name), 4096U);
}
#endif

}  // namespace
}  // namespace vok
