// The GEDCOM file's identifier log: the later occurrences it finds are those the register in
// memory gives, and a scratch file that fails is told as such.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "file_errors.h"
#include "identifier_log.h"
#include "person_identity.h"

namespace vok {
namespace {

using Rewrites = std::vector<std::pair<std::uint64_t, Uuid>>;

// count persons of which some are written up to four times, in a shuffled order, each UID at
// 100 times its index.
std::vector<UidHole> Persons(std::size_t count, unsigned seed) {
    std::mt19937_64 random(seed);
    std::vector<Uuid> firsts;
    for (std::size_t i = 0; firsts.size() < count; ++i) {
        Uuid uuid =
            NameUuid(kVokNamespace, "person " + std::to_string(i) + "/" + std::to_string(seed));
        const std::size_t times = random() % 16 == 0 ? 1 + random() % 4 : 1;
        for (std::size_t t = 0; t < times && firsts.size() < count; ++t) firsts.push_back(uuid);
    }
    std::shuffle(firsts.begin(), firsts.end(), random);
    std::vector<UidHole> persons;
    for (std::size_t i = 0; i < firsts.size(); ++i) persons.push_back({i * 100, firsts[i]});
    return persons;
}

// What the register in memory writes differently from the first identifiers, in order.
Rewrites ByTheRegister(const std::vector<UidHole>& persons) {
    IdentifierRegister identifiers;
    Rewrites rewrites;
    for (const UidHole& person : persons) {
        const Uuid given = identifiers.Give(person.first);
        if (given != person.first) rewrites.emplace_back(person.at, given);
    }
    return rewrites;
}

std::error_code Later(IdentifierLog& log, Rewrites& rewrites, unsigned threads = 1) {
    return log.LaterOccurrences(
        [&rewrites](std::uint64_t at, const Uuid& uuid) {
            rewrites.emplace_back(at, uuid);
            return std::error_code();
        },
        threads);
}

// Held in memory (a few persons) and on disk; with the filter that picks few keys beside those
// that repeat, and with one so small that it picks nearly every key (the picks that do not repeat
// keep their first identifiers); read on one thread, and in parts on several.
TEST(IdentifierLog, FindsTheOccurrencesTheRegisterGives) {
    struct Case {
        std::size_t persons;
        unsigned filterBits;
        std::size_t notedAtOnce;
        unsigned threads;
    };
    for (const Case& c : {Case{300, 16, 1, 1}, Case{50000, 16, 1000, 1}, Case{50000, 1, 7, 1},
                          Case{4096, 2, 4096, 4}, Case{4097, 16, 1, 1}, Case{300000, 16, 4096, 4},
                          Case{200000, 1, 999, 3}}) {
        const std::vector<UidHole> persons = Persons(c.persons, static_cast<unsigned>(c.persons));
        const Rewrites expected = ByTheRegister(persons);
        ASSERT_FALSE(expected.empty());
        IdentifierLog log;
        log.SetFilterBitsPerPerson(c.filterBits);
        // Noted in pieces from a base, as the chunks of a parallel run are.
        for (std::size_t i = 0; i < persons.size(); i += c.notedAtOnce) {
            std::vector<UidHole> piece(persons.begin() + static_cast<std::ptrdiff_t>(i),
                                       persons.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                             i + c.notedAtOnce, persons.size())));
            const std::uint64_t base = piece.front().at;
            for (UidHole& hole : piece) hole.at -= base;
            log.Note(piece, base);
        }
        EXPECT_EQ(log.Count(), persons.size());
        Rewrites found;
        ASSERT_FALSE(Later(log, found, c.threads));
        EXPECT_EQ(found, expected)
            << c.persons << " persons, " << c.filterBits << " bits, " << c.threads << " threads";
    }
}

TEST(IdentifierLog, AFileWithoutRepeatsRewritesNothing) {
    IdentifierLog log;
    Rewrites found;
    EXPECT_FALSE(Later(log, found));  // no person at all
    for (std::size_t i = 0; i < 10000; ++i) {
        log.Note({i, NameUuid(kVokNamespace, std::to_string(i))});
    }
    EXPECT_FALSE(Later(log, found));
    EXPECT_TRUE(found.empty());
}

// A write into the output that fails ends the rewriting with its reason.
TEST(IdentifierLog, AFailedRewriteEndsWithItsReason) {
    IdentifierLog log;
    const Uuid same = NameUuid(kVokNamespace, "same");
    for (std::uint64_t at = 0; at < 3; ++at) log.Note({at, same});
    int calls = 0;
    const std::error_code error = log.LaterOccurrences([&calls](std::uint64_t, const Uuid&) {
        ++calls;
        return std::make_error_code(std::errc::no_space_on_device);
    });
    EXPECT_EQ(error, std::errc::no_space_on_device);
    EXPECT_EQ(calls, 1);
}

FileHandle NoScratchFile() { return FileHandle(); }

// More persons than memory holds need the scratch file: without one, or when it cannot grow, the
// reason says so.
TEST(IdentifierLog, AScratchFileThatFailsIsTold) {
    const auto fill = [](IdentifierLog& log, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) log.Note({i, NameUuid(kVokNamespace, "x")});
    };
    {
        IdentifierLog log(&NoScratchFile);
        fill(log, 4096);  // held in memory
        Rewrites found;
        EXPECT_FALSE(Later(log, found));
        EXPECT_EQ(found.size(), 4095u);
    }
    const auto told = [&fill](IdentifierLog::ScratchMaker make) {
        IdentifierLog log(make);
        try {
            fill(log, 5000);
        } catch (const std::system_error& error) {
            return error.code();
        }
        return std::error_code();
    };
    EXPECT_EQ(told(&NoScratchFile), FileError::NoScratchFile);
#ifdef __linux__
    // /dev/full takes no byte: ENOSPC, as a full temporary disk.
    EXPECT_EQ(told([] { return FileHandle(std::fopen("/dev/full", "w+b")); }),
              FileError::IdentifierSpaceFull);
#endif
}

}  // namespace
}  // namespace vok
