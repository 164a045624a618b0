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

const std::string kSdb2Entries = Report(
    {test::Cp1252("Sveriges Dödbok 1947-2006"), "19010203-1234", "Andersson, Karl Johan",
     "Storgatan 5", test::Cp1252("123 45 Småby"), test::Cp1252("Kyrkobokförd i Småby församling,"),
     test::Cp1252("mantalsskriven i Småby"), test::Cp1252("Död 4/5 1980"),
     test::Cp1252("Född 3/2 1901 i Storby"), test::Cp1252("Källor:"),
     test::Cp1252("Skattelängd 1981"), "", "19020304-5678", "Lund, Eva",
     "K\x84"
     "llor:",
     "SDB2"});

const std::string kSdb1Entries =
    Report({"19120415-0000", "Andersson, Anna Maria", "STORGATAN 5", test::Cp1252("123 45 UMEÅ"),
            test::Cp1252("Död 3/11 1994"), test::Cp1252("Född 15/4 1912 i Umeå"),
            test::Cp1252("Mantalsskriven Umeå"), test::Cp1252("Kyrkobokf. Umeå stadsförs."),
            test::Cp1252("Änka"), test::Cp1252("Källa: SDB1"), "", "19020304-5678", "LUND, EVA",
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
        {"SDB2 with a stray SDB1 source line", kSdb2Entries + Report({test::Cp1252("Källa: x")}),
         ReportVersion::Sdb2},
        {"nothing to go by", Report({"19010203-1234", "Andersson, Karl", "Gift"}), std::nullopt},
        {"empty", "", std::nullopt},
        {"both alike", kSdb1Entries + kSdb2Entries, std::nullopt},
        {"sources heading without its colon",
         Report({test::Cp1252("Källor"), test::Cp1252("Källor")}), std::nullopt},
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
