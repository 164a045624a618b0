// Tests of telling the two report versions apart by the start of a report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "convert_text.h"
#include "report_version.h"

namespace vok {
namespace {

using test::Report;

const std::string kSdb2Entries =
    Report({"Sveriges D\xF6"
            "dbok 1947-2006",
            "19010203-1234", "Andersson, Karl Johan", "Storgatan 5",
            "123 45 Sm\xE5"
            "by",
            "Kyrkobokf\xF6"
            "rd i Sm\xE5"
            "by f\xF6"
            "rsamling,",
            "mantalsskriven i Sm\xE5"
            "by",
            "D\xF6"
            "d 4/5 1980",
            "F\xF6"
            "dd 3/2 1901 i Storby",
            "K\xE4"
            "llor:",
            "Skattel\xE4"
            "ngd 1981",
            "", "19020304-5678", "Lund, Eva",
            "K\x84"
            "llor:",
            "SDB2"});

const std::string kSdb1Entries =
    Report({"19120415-0000", "Andersson, Anna Maria", "STORGATAN 5", "123 45 UME\xC5",
            "D\xF6"
            "d 3/11 1994",
            "F\xF6"
            "dd 15/4 1912 i Ume\xE5",
            "Mantalsskriven Ume\xE5", "Kyrkobokf. Ume\xE5 stadsf\xF6rs.", "\xC4nka",
            "K\xE4"
            "lla: SDB1",
            "", "19020304-5678", "LUND, EVA",
            "K\x84"
            "lla: F\x94rsamlingsbok 1962"});

std::string WithLineFeeds(std::string report) {
    std::erase(report, '\r');
    return report;
}

TEST(RecogniseReportVersion, EachVersionByItsEntries) {
    const struct {
        const char* what;
        std::string report;
        std::optional<ReportVersion> version;
    } cases[] = {
        {"SDB2", kSdb2Entries, ReportVersion::Sdb2},
        {"SDB1", kSdb1Entries, ReportVersion::Sdb1},
        {"SDB2 with LF line ends", WithLineFeeds(kSdb2Entries), ReportVersion::Sdb2},
        {"SDB1 with LF line ends", WithLineFeeds(kSdb1Entries), ReportVersion::Sdb1},
        {"SDB2 printed from DOS", test::ReadFileBytes(VOK_FIXTURES "/sdb2_dos_pages.txt"),
         ReportVersion::Sdb2},
        {"SDB2 with a stray SDB1 source line", kSdb2Entries + Report({"K\xE4lla: x"}),
         ReportVersion::Sdb2},
        {"nothing to go by", Report({"19010203-1234", "Andersson, Karl", "Gift"}), std::nullopt},
        {"empty", "", std::nullopt},
        {"both alike", kSdb1Entries + kSdb2Entries, std::nullopt},
        {"sources heading without its colon", Report({"K\xE4llor", "K\xE4llor"}), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RecogniseReportVersion(c.report), c.version) << c.what;
    }
}

TEST(RecogniseReportVersion, OfAFileLooksAtItsStart) {
    const test::ScopedFolder folder(test::FolderNameOfThisTest());
    const auto name = folder / "rapport.txt";
    std::ofstream(name, std::ios::binary) << kSdb1Entries;
    EXPECT_EQ(RecogniseReportVersionOfFile(name), ReportVersion::Sdb1);
    // However it was saved, and with lines ending in LF in stretches.
    for (const test::Saving saving : test::kEverySaving) {
        for (const std::string* report : {&kSdb1Entries, &kSdb2Entries}) {
            const std::string lines =
                test::WithLineEnds(*report + *report, test::LineEndMix::CrLfThenLf, 7).value();
            std::ofstream(name, std::ios::binary | std::ios::trunc) << test::Saved(lines, saving);
            EXPECT_EQ(RecogniseReportVersionOfFile(name),
                      report == &kSdb1Entries ? ReportVersion::Sdb1 : ReportVersion::Sdb2)
                << test::NameOf(saving);
        }
    }
    EXPECT_EQ(RecogniseReportVersionOfFile(folder / "saknas.txt"), std::nullopt);
}

}  // namespace
}  // namespace vok
