// The form without any window: start state, the browse toggles' state table, the lists, the
// commands and the layout, driven by the events a front end forwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "browse_target_cases.h"
#include "fake_file_system.h"
#include "file_errors.h"
#include "file_names.h"
#include "run_messages.h"
#include "scoped_folder.h"
#include "shortened_name.h"
#include "vok_form.h"

namespace vok {
namespace {

namespace fs = std::filesystem;

// The letter outside ASCII is written as an escape, so the literal holds the same UTF-8 bytes
// whatever encoding the compiler takes the source file to have.
const std::u8string kBrowse = u8"Bl\u00e4ddra";
const std::u8string kBrowseLead = u8"Bl\u00e4ddra: ";

// What the form asked of the toolkit.
struct RecordingHost : FormHost {
    // The log of every call in the order it came, one word each: "information" or "warning" from
    // ShowNotice, then "question", "busy", "idle", "message" and "end". Tests compare the whole
    // vector, so a call too many, a missing one or a swapped pair fails.
    std::vector<std::string> calls;
    std::u8string messageTitle;
    std::u8string messageText;
    // Called from inside ShowMessage, so a test can look at the form while the message is still
    // up; the state after the click could not tell what was done before it. When it is empty it is
    // skipped.
    std::function<void()> duringMessage;
    // Starts as Warning, so a test that expects Information passes only when ShowNotice has really
    // been called with that kind.
    MessageKind noticeKind = MessageKind::Warning;
    std::u8string notice;
    std::u8string question;
    std::vector<std::u8string> questions;  // every question, in order
    bool answer = false;
    std::vector<bool> answers;  // the answers to the questions in turn; then answer

    void ShowNotice(std::u8string_view title, std::u8string_view text, MessageKind kind) override {
        calls.push_back(kind == MessageKind::Information ? "information" : "warning");
        // The views are copied into strings, because the text they point to need not outlive the
        // call. messageTitle is shared by the notices, the questions and the messages, so it holds
        // the title of whichever came last.
        messageTitle = title;
        notice = text;
        noticeKind = kind;
    }
    bool AskYesNo(std::u8string_view title, std::u8string_view text) override {
        calls.push_back("question");
        messageTitle = title;
        question = text;
        questions.emplace_back(text);
        // The question has already been stored, so size() counts it too. With answers {true,
        // false} the first question has size 1 and gets answers[0], the second gets answers[1],
        // and a third has size 3, which is past the list, and gets answer.
        if (questions.size() <= answers.size()) return answers[questions.size() - 1];
        return answer;
    }

    void SetBusy(bool busy) override { calls.push_back(busy ? "busy" : "idle"); }
    void ShowMessage(std::u8string_view title, std::u8string_view text) override {
        calls.push_back("message");
        messageTitle = title;
        messageText = text;
        if (duringMessage) duringMessage();
    }
    void EndProgram() override { calls.push_back("end"); }
};

// A form over a small folder tree, loaded as at start.
struct FormFixture : ::testing::Test {
    // A form works on this object and on host for as long as it lives: tests add files or reset
    // the host after the form is made, and the form sees it. As members of the fixture, both
    // outlive the forms made in a test body.
    test::FakeFileSystem files;
    RecordingHost host;

    FormFixture() {
        files.current = u8"/data";
        // The names are given unsorted and in mixed case, which lets the tests see both the
        // sorting and the matching. The first pattern, *.txt;*.prn, lets three of the five
        // through; lista.frl needs its own pattern, and README, which has no dot, shows up only
        // under *.*.
        for (const char8_t* name :
             {u8"RAPPORT.TXT", u8"Filin.Txt", u8"sdb1.prn", u8"lista.frl", u8"README"}) {
            files.AddFile(u8"/data", name);
        }
        // No separate call makes the folder: a file added in Arkiv is enough for Arkiv to turn up
        // as a row in the folder list of /data.
        files.AddFile(u8"/data/Arkiv", u8"gammal.txt");
        files.AddFile(u8"/", u8"rot.txt");
    }
    // Each call gives a new form in its start state, but the forms of one test share files and
    // host. What the host recorded for one form is therefore still there for the next, and a loop
    // that compares calls has to clear them first.
    VokForm Loaded() {
        VokForm form(files, host);
        form.Form_Load();
        return form;
    }
};

TEST_F(FormFixture, StartsInTheDesignState) {
    VokForm form = Loaded();
    const FormState& state = form.State();
    // Index 1 is the In box and index 2 the Ut box. The same numbers are used for check1, for
    // Check1_Flip and for Filnamn_Edit.
    EXPECT_EQ(state.filnamn[1], u8"Filin.Txt");
    EXPECT_EQ(state.filnamn[2], u8"FilUt.Txt");
    EXPECT_EQ(state.option1, 0);
    // An ASSERT, not an EXPECT: it ends the test here when there is no report, so that reports[0]
    // below is not read from an empty vector.
    ASSERT_EQ(form.Request().reports.size(), 1u);
    EXPECT_EQ(form.Request().reports[0].version, ReportVersion::Sdb2);
    EXPECT_EQ(state.check1[1], 0);
    EXPECT_EQ(state.check1[2], 0);
    EXPECT_EQ(state.frame1Caption, kBrowse);
    EXPECT_TRUE(state.frame1Tag.empty());
    for (const ControlDesign& design : kDesign) {
        const Place& place = form.PlaceOf(design.control);
        EXPECT_EQ(place.left, design.place.left);
        EXPECT_EQ(place.width, design.place.width);
    }
    // The lists start at the current folder and its drive, with the first pattern.
    EXPECT_EQ(state.dirPath, u8"/data");
    EXPECT_EQ(state.filePath, u8"/data");
    EXPECT_EQ(state.driveIndex, 0);
    EXPECT_EQ(state.filePattern, u8"*.txt;*.prn");
    EXPECT_EQ(state.comboText, u8"*.txt;*.prn");
    const std::vector<std::u8string> patterns = {u8"*.txt;*.prn", u8"*.txt", u8"*.prn",
                                                 u8"*.frl",       u8"*.ged", u8"*.*"};
    EXPECT_EQ(state.comboItems, patterns);
    // The file list matches without regard to case, so *.txt takes both Filin.Txt and RAPPORT.TXT
    // on every system. A pattern typed in In differs: outside Windows it does regard case, as the
    // test of such patterns further down shows.
    const std::vector<std::u8string> listed = {u8"Filin.Txt", u8"RAPPORT.TXT", u8"sdb1.prn"};
    EXPECT_EQ(state.fileNames, listed);
    // -1 stands for no selection; valid rows count from 0.
    EXPECT_EQ(state.fileIndex, -1);
}

using test::BrowseCase;
using test::BrowseGesture;
using test::BrowseTarget;
using enum BrowseGesture;

// What a front end forwards for each gesture: a press is MouseDown, a completed click a flip.
void Perform(VokForm& form, BrowseGesture gesture) {
    // The switch has no default, so a compiler that warns about unhandled enumerators can point
    // out a new gesture that was given no events here.
    switch (gesture) {
        case ClickIn:
            form.Check1_MouseDown();
            form.Check1_Flip(1);
            break;
        case ClickUt:
            form.Check1_MouseDown();
            form.Check1_Flip(2);
            break;
        case DoubleClickIn:
            // A double click is forwarded as two whole clicks, each with its own press and flip,
            // so the toggle is flipped twice and not once.
            for (int click = 0; click < 2; ++click) {
                form.Check1_MouseDown();
                form.Check1_Flip(1);
            }
            break;
        case WindowClick:
            form.Form_Click();
            break;
        case Frame2Click:
            form.Frame2_Click();
            break;
        case Frame1Click:
            break;  // Frame1 has no handler: a front end forwards nothing
        case RunCommand:
            // The commands are indexed 2 for the run, 1 for the help and 0 for ending the program.
            form.Command1_Click(2);
            break;
        case HelpCommand:
            form.Command1_Click(1);
            break;
        case RightPressIn:
        case PressInReleaseOutside:
            // A right press and a press released outside the toggle look the same to the form: a
            // MouseDown that no flip follows. What the press does alone must therefore already
            // leave a consistent state.
            form.Check1_MouseDown();
            break;
        case SpaceIn:
            // The keyboard gives the opposite of a bare press: the toggle flips without any
            // MouseDown before it, so the flip cannot count on a press having prepared the state.
            form.Check1_Flip(1);
            break;
        case SpaceUt:
            form.Check1_Flip(2);
            break;
        case ChooseSdb1:
            // The argument is the index of the option and not the version number: 0 chooses SDB2,
            // the start value, and 1 chooses SDB1.
            form.Option1_Choose(1);
            break;
        case ChooseSdb2:
            form.Option1_Choose(0);
            break;
        case TypeInName:
            form.Filnamn_Edit(1, u8"/saknas/abc");
            break;
        case PickFile:
            form.File1_Select(0);  // Filin.Txt
            break;
    }
}

TEST_F(FormFixture, BrowseTargetFollowsTheStateTable) {
    const std::u8string typedIn = u8"/saknas/in.txt";  // Kör must find nothing to convert
    const std::u8string picked =
        u8"/data" + std::u8string(1, static_cast<char8_t>(kFolderSeparator)) + u8"Filin.Txt";
    for (const BrowseCase& c : test::kBrowseCases) {
        SCOPED_TRACE(test::BrowseCaseName(c));
        VokForm form = Loaded();
        form.Filnamn_Edit(1, typedIn);
        // The start state is reached through real clicks, not by setting fields, so a case also
        // depends on the click itself working. A case that starts at neither box gets no click and
        // begins as the form was loaded.
        if (c.start == BrowseTarget::Input) Perform(form, ClickIn);
        if (c.start == BrowseTarget::Output) Perform(form, ClickUt);
        Perform(form, c.gesture);

        EXPECT_EQ(form.State().frame1Tag, test::ExpectedTag(c));
        EXPECT_EQ(form.State().frame1Caption, test::ExpectedCaption(c));
        // Both toggles are compared with the same c.end, so at most one of them may be down. A
        // form that left the old toggle down when the other was pressed would fail here even with
        // the right tag and caption.
        EXPECT_EQ(form.State().check1[1], c.end == BrowseTarget::Input ? 1 : 0);
        EXPECT_EQ(form.State().check1[2], c.end == BrowseTarget::Output ? 1 : 0);
        // The names are compared for a pick only, since typing a name changes In by itself. Row 0
        // is Filin.Txt: with In as the target it lands in filnamn[1], with Ut in filnamn[2], and
        // with no target both boxes keep their text.
        if (c.gesture == PickFile) {
            EXPECT_EQ(form.State().filnamn[1], c.end == BrowseTarget::Input ? picked : typedIn);
            EXPECT_EQ(form.State().filnamn[2],
                      c.end == BrowseTarget::Output ? picked : u8"FilUt.Txt");
        }
    }
}

TEST_F(FormFixture, PicksFillTheTargetBoxOnly) {
    VokForm form = Loaded();
    form.File1_Select(1);  // RAPPORT.TXT, with no target: nothing is filled
    EXPECT_EQ(form.State().filnamn[1], u8"Filin.Txt");
    EXPECT_EQ(form.State().filnamn[2], u8"FilUt.Txt");

    Perform(form, ClickIn);
    form.File1_Select(1);
    // The folder and the name are joined with the system's separator.
    const auto in = [](std::u8string_view folder, std::u8string_view name) {
        return std::u8string(folder) + static_cast<char8_t>(kFolderSeparator) + std::u8string(name);
    };
    EXPECT_EQ(form.State().filnamn[1], in(u8"/data", u8"RAPPORT.TXT"));
    form.File1_Select(0);  // further picks replace the text of the same box
    EXPECT_EQ(form.State().filnamn[1], in(u8"/data", u8"Filin.Txt"));
    EXPECT_EQ(form.State().filnamn[2], u8"FilUt.Txt");

    Perform(form, ClickUt);
    form.File1_Select(2);
    EXPECT_EQ(form.State().filnamn[2], in(u8"/data", u8"sdb1.prn"));

    // Out of range picks nothing.
    form.File1_Select(7);
    form.File1_Select(-1);
    EXPECT_EQ(form.State().filnamn[2], in(u8"/data", u8"sdb1.prn"));
    EXPECT_EQ(form.State().fileIndex, 2);

    // In a root folder path and name are joined as they are, with a second separator.
    ASSERT_TRUE(form.SetDir1Path(u8"/"));
    form.SetFile1Pattern(u8"*.*");
    // at(0) throws on an empty list, so a pattern or folder that gave nothing fails the test
    // instead of reading outside the vector.
    ASSERT_EQ(form.State().fileNames.at(0), u8"rot.txt");
    form.File1_Select(0);
    EXPECT_EQ(form.State().filnamn[2], in(u8"/", u8"rot.txt"));
}

TEST_F(FormFixture, FolderListOpensFoldersAndTheFileListFollows) {
    VokForm form = Loaded();
    // This is a copy, taken to compare with later, while rows below is a reference to the form's
    // own list. After Dir1_Open the reference shows the rows of the new folder, which is why its
    // size is checked before anything is opened.
    const std::uint64_t revision = form.State().fileRevision;
    const std::vector<FolderRow>& rows = form.State().dirRows;
    // The indexes used below rest on this layout: row 0 is the open folder itself, row 1 its
    // parent and the subfolders come after. The test stops here when the count is wrong, because
    // Dir1_Open(2) would then mean something else.
    ASSERT_EQ(rows.size(), 3u);  // /data, .., Arkiv
    form.Dir1_Open(2);
    EXPECT_EQ(form.State().dirPath, u8"/data/Arkiv");
    EXPECT_EQ(form.State().filePath, u8"/data/Arkiv");
    EXPECT_EQ(form.State().fileNames, std::vector<std::u8string>{u8"gammal.txt"});
    EXPECT_GT(form.State().fileRevision, revision);

    form.Dir1_Open(1);  // ".."
    EXPECT_EQ(form.State().dirPath, u8"/data");
    form.Dir1_Open(0);  // the folder itself opens nothing
    EXPECT_EQ(form.State().dirPath, u8"/data");

    // A folder that cannot be read is refused: nothing moves.
    EXPECT_FALSE(form.SetDir1Path(u8"/saknas"));
    EXPECT_EQ(form.State().dirPath, u8"/data");
    EXPECT_EQ(form.State().filePath, u8"/data");
}

TEST_F(FormFixture, DriveChangeMovesBothListsUnlessUnreadable) {
    // Each drive is the text shown and the folder it leads to. The second leads to a folder that
    // the fake file system does not have, which plays the part of a drive with no disk in it.
    files.drives = {{u8"/", u8"/"}, {u8"[tom]", u8"/ingen-skiva"}, {u8"[data]", u8"/data/Arkiv"}};
    VokForm form = Loaded();
    // A copy and not a reference, so that the comparison after the choice is against the names
    // from the start and not against the live list itself.
    const std::vector<std::u8string> startFiles = form.State().fileNames;

    form.Drive1_Choose(1);
    // The drive box does move to the unreadable drive, although the folder and file lists stay
    // where they were. The index of the drive and the folder shown can thus disagree, and code
    // must not derive one from the other.
    EXPECT_EQ(form.State().driveIndex, 1);
    EXPECT_EQ(form.State().dirPath, u8"/data");
    EXPECT_EQ(form.State().fileNames, startFiles);

    form.Drive1_Choose(2);
    EXPECT_EQ(form.State().dirPath, u8"/data/Arkiv");
    EXPECT_EQ(form.State().filePath, u8"/data/Arkiv");
}

TEST_F(FormFixture, OnlyAChoiceOfThePatternListFilters) {
    VokForm form = Loaded();
    // Typing changes the text of the box and nothing else. The filter in use is filePattern, so
    // comboText and filePattern differ from here until a row is chosen.
    form.Combo1_Edit(u8"*.frl");
    EXPECT_EQ(form.State().comboText, u8"*.frl");
    EXPECT_EQ(form.State().filePattern, u8"*.txt;*.prn");

    form.Combo1_Choose(3);
    EXPECT_EQ(form.State().filePattern, u8"*.frl");
    EXPECT_EQ(form.State().fileNames, std::vector<std::u8string>{u8"lista.frl"});
    // Row 5 is *.*, which also takes names with no dot, so all five files in /data are listed. The
    // six patterns have the rows 0 to 5; the choice of row 9 after this finds no row and leaves
    // the pattern as it was.
    form.Combo1_Choose(5);
    EXPECT_EQ(form.State().fileNames.size(), 5u);  // README too
    form.Combo1_Choose(9);
    EXPECT_EQ(form.State().filePattern, u8"*.*");
}

std::string ReadBytes(const fs::path& name) {
    // Binary mode keeps CR LF as two bytes on Windows, where text mode would fold them into one
    // and hide a wrong line end. The stream buffer iterators do not skip white space. A file that
    // cannot be opened gives an empty string.
    std::ifstream file(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST_F(FormFixture, RunConvertsWithTheChosenVersionUnderTheHourglass) {
    const test::ScopedFolder folder("vok-form-run");
    // The bytes are Windows-1252, such as \xF6 for o with two dots. The literal is broken after
    // some of them because a hex escape takes every hex digit that follows: "\xF6d" would be read
    // as the single value F6D, which does not fit in a char. Joining the pieces would break the
    // text.
    const std::string report =
        "19120415-0000\r\nAndersson, Anna Maria\r\nSTORGATAN 5\r\n123 45 UME\xC5\r\n"
        "D\xF6"
        "d 3/11 1994\r\nF\xF6"
        "dd 15/4 1912 i Ume\xE5\r\nMantalsskriven Ume\xE5\r\n"
        "Kyrkobokf. Ume\xE5 stadsf\xF6rs.\r\n\xC4nka\r\nK\xE4lla: SDB1\r\n";
    // The stream is a temporary, destroyed at the end of this statement, which flushes and closes
    // the file. The run below can then read all of it.
    std::ofstream(folder / "rapport.txt", std::ios::binary) << report;

    VokForm form = Loaded();
    // Pressing In first gives the run a toggle to release; without it the check below, that
    // check1[1] is 0, would hold from the start and show nothing.
    Perform(form, ClickIn);
    form.Filnamn_Edit(1, (folder / "rapport.txt").u8string());
    form.Filnamn_Edit(2, (folder / "lista.txt").u8string());
    form.Option1_Choose(1);
    form.Command1_Click(2);

    // The order matters: the busy state ends before the notice is shown, so the user does not meet
    // a message box under an hourglass.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"busy", "idle", "information"}));
    EXPECT_EQ(host.notice, u8"1 person skrevs till\n" + (folder / "lista.txt").u8string() + u8".");
    EXPECT_EQ(form.State().check1[1], 0);  // the toggles are released first
    // The dates are turned round: the death on 3/11 1994 is day 3 of month 11 and is written as
    // 1994-11-03, and the birth on 15/4 1912 as 1912-04-15. The line on the widow ends up in
    // Kommentar. The letters stay Windows-1252 bytes, and each of the 13 columns ends with a
    // semicolon.
    EXPECT_EQ(ReadBytes(folder / "lista.txt"),
              "Personnr;Efternamn;Fornamn;Adress;Postnr;Ort;Doddat;Kyrkobokf;Mantalskr;Foddat;"
              "Fodort;Kommentar;Kalla;\r\n"
              "19120415-0000;Andersson;Anna Maria;STORGATAN 5;123 45;UME\xC5;1994-11-03;"
              "Ume\xE5 stadsf\xF6rs.;Ume\xE5;1912-04-15;Ume\xE5;\xC4nka;SDB1;\r\n");
    EXPECT_EQ(ReadBytes(folder / "rapport.txt"), report);
}

// A folder on disk for the runs of the messages' tests, removed afterwards.
struct RunFolder {
    // One folder per test: the tests may run side by side. Its name is short, so that the names
    // in the messages stay whole (a long one is shortened in its middle) even in Windows' deep
    // temporary folder.
    const test::ScopedFolder folder{"vok-form"};
    // Members are initialised in the order they are declared, so folder has to stand before path,
    // which is read from it.
    const fs::path path = folder.Path();
    std::u8string Name(const char* file) const { return (path / file).u8string(); }
    // An existing file of the same name is emptied and written anew. The temporary stream closes
    // at the end of the statement, so the bytes are on disk for whatever runs next.
    void Write(const char* file, const std::string& bytes) const {
        std::ofstream(path / file, std::ios::binary) << bytes;
    }
};

// One person, with the source given as a heading and then SDB2 on a line of its own. In the SDB1
// report below, heading and source share a line. Tests that count on "1 person" or "2 personer"
// depend on how many entries these two texts hold.
const std::string kSdb2Report =
    "19010203-1234\r\nAndersson, Karl Johan\r\nStorgatan 5\r\n123 45 Sm\xE5"
    "by\r\n"
    "Kyrkobokf\xF6"
    "rd i Sm\xE5"
    "by\r\nD\xF6"
    "d 4/5 1980\r\nK\xE4"
    "llor:\r\nSDB2\r\n";
// Two entries with the same birth date, whose numbers differ only in the last four digits; they
// count as two persons. Neither has a line about the birth, so the birth date in the table has to
// come from the number.
const std::string kSdb1Report =
    "19120415-0000\r\nANDERSSON, ANNA\r\nSTORGATAN 5\r\n123 45 UME\xC5\r\n"
    "Kyrkobokf. Ume\xE5\r\nK\xE4lla: SDB1\r\n"
    "19120415-0001\r\nLUND, EVA\r\nTORGET 1\r\n123 45 UME\xC5\r\n"
    "Kyrkobokf. Ume\xE5\r\nK\xE4lla: SDB1\r\n";

TEST_F(FormFixture, EveryRunEndsWithAMessageThatSaysWhatHappened) {
    const RunFolder run;
    run.Write("sdb2.txt", kSdb2Report);
    run.Write("tom.txt", "Ingenting h\xE4r\r\n");
    // The notes file of an export has the name of the export with .ant for .frl. A report called
    // lista.ant is therefore exactly the file that an export to lista.frl would write its notes
    // over.
    run.Write("lista.ant", kSdb2Report);
    const struct {
        const char* what;
        std::u8string input;
        std::u8string output;
        MessageKind kind;
        std::u8string says;  // a part of the message
    } cases[] = {
        {"a missing report is named", run.Name("saknas.txt"), run.Name("ut.txt"),
         MessageKind::Warning, u8"Rapporten finns inte:\n" + run.Name("saknas.txt")},
        {"an output in a folder that does not exist, and why", run.Name("sdb2.txt"),
         run.Name("ingen/ut.txt"), MessageKind::Warning,
         u8"Tabellen kunde inte skrivas:\n" + run.Name("ingen/ut.txt") +
             u8"\nOrsak: mappen eller filen finns inte."},
        {"the notes file too", run.Name("sdb2.txt"), run.Name("ingen/ut.frl"), MessageKind::Warning,
         u8"Anteckningsfilen kunde inte skrivas:\n" + run.Name("ingen/ut.ant")},
        {"an output that is the report", run.Name("sdb2.txt"), run.Name("sdb2.txt"),
         MessageKind::Warning, u8"Tabellen skulle skrivas \u00f6ver rapporten"},
        {"a report without entries", run.Name("tom.txt"), run.Name("ut.txt"), MessageKind::Warning,
         u8"Rapporten inneh\u00f6ll inga poster som Vok k\u00e4nner igen"},
        // The pair goes together: the export is not written without its notes file.
        {"a notes file that is the report holds the export back", run.Name("lista.ant"),
         run.Name("lista.frl"), MessageKind::Warning,
         u8"Importfilen skrevs inte, eftersom anteckningsfilen inte kunde skrivas:\n" +
             run.Name("lista.frl")},
        {"a good export names both files", run.Name("sdb2.txt"), run.Name("ut.frl"),
         MessageKind::Information,
         u8"1 person skrevs till\n" + run.Name("ut.frl") + u8"\noch anteckningarna till\n" +
             run.Name("ut.ant") + u8"."},
        // As Explorer's "Kopiera som s\u00f6kv\u00e4g" gives them: found, and named without quotes.
        {"names pasted with their quotes", u8"\"" + run.Name("sdb2.txt") + u8"\"",
         u8" \"" + run.Name("citat.txt") + u8"\" ", MessageKind::Information,
         u8"1 person skrevs till\n" + run.Name("citat.txt") + u8"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VokForm form = Loaded();
        form.Filnamn_Edit(1, c.input);
        form.Filnamn_Edit(2, c.output);
        host.calls.clear();
        form.Command1_Click(2);
        EXPECT_EQ(host.messageTitle, u8"Vok");
        EXPECT_EQ(host.noticeKind, c.kind);
        // Only a part of the text is looked for, so the advice that follows the reason may be
        // reworded without touching this table. The whole messages are compared in the DescribeRun
        // tests.
        EXPECT_NE(host.notice.find(c.says), std::u8string::npos)
            << std::string(host.notice.begin(), host.notice.end());
    }
    // Both of these were named as an output, or as the notes file of one, in a case above. Their
    // bytes must be what they were, as the refusal has to come before anything is opened for
    // writing.
    EXPECT_EQ(ReadBytes(run.path / "sdb2.txt"), kSdb2Report);
    EXPECT_EQ(ReadBytes(run.path / "lista.ant"), kSdb2Report);
    EXPECT_FALSE(fs::exists(run.path / "lista.frl"));
    EXPECT_TRUE(fs::is_regular_file(run.path / "citat.txt"));
}

// A report that gives no person leaves the earlier files as they were; where there were none,
// files without persons are written. Among several, the report without persons is named.
TEST_F(FormFixture, ARunWithoutPersonsKeepsTheEarlierFilesAndSaysSo) {
    const RunFolder run;
    run.Write("tom.txt", "Ingenting h\xE4r\r\n");
    const std::string earlier = "tidigare\r\n";
    const std::string header =
        "Personnr;Efternamn;Fornamn;Adress;Postnr;Ort;Doddat;Kyrkobokf;Mantalskr;Foddat;"
        "Fodort;Kommentar;Kalla;\r\n";
    const struct {
        const char* what;
        const char* output;
        // The earlier file need not be the output itself: in the second case only par.ant is there
        // while the output is par.frl, and that is enough to keep both from being written.
        const char* earlierFile;  // made before the run, or none
        std::u8string says;
    } cases[] = {
        {"an earlier table is kept", "ut.txt", "ut.txt",
         u8"Ingen person fanns att skriva till tabellen:\n" + run.Name("ut.txt") +
             u8"\nDen skrevs inte; den tidigare filen \u00e4r or\u00f6rd."},
        {"an earlier notes file keeps the pair", "par.frl", "par.ant",
         u8"Ingen person fanns att skriva till importfilen:\n" + run.Name("par.frl") +
             u8"\nDen skrevs inte.\n\nAnteckningsfilen skrevs inte heller:\n" +
             run.Name("par.ant") + u8"\nDen tidigare filen \u00e4r or\u00f6rd."},
        {"without earlier files the table is written", "ny.txt", nullptr,
         u8"Tabellen skrevs \u00e4nd\u00e5, utan personer:\n" + run.Name("ny.txt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The earlier file has to be in place before the run, since whether it exists decides
        // between keeping it and writing a table with no persons. The case with nullptr takes the
        // second way.
        if (c.earlierFile != nullptr) run.Write(c.earlierFile, earlier);
        VokForm form = Loaded();
        form.Filnamn_Edit(1, run.Name("tom.txt"));
        form.Filnamn_Edit(2, run.Name(c.output));
        form.Command1_Click(2);
        EXPECT_EQ(host.noticeKind, MessageKind::Warning);
        const std::u8string report =
            u8"Rapporten inneh\u00f6ll inga poster som Vok k\u00e4nner igen:\n" +
            run.Name("tom.txt");
        EXPECT_TRUE(host.notice.starts_with(report))
            << std::string(host.notice.begin(), host.notice.end());
        // The beginning and the end of the notice are compared and the advice between them is left
        // open. The end is what differs between the cases: it tells what became of the files.
        EXPECT_TRUE(host.notice.ends_with(c.says))
            << std::string(host.notice.begin(), host.notice.end());
    }
    EXPECT_EQ(ReadBytes(run.path / "ut.txt"), earlier);
    EXPECT_EQ(ReadBytes(run.path / "par.ant"), earlier);
    EXPECT_FALSE(fs::exists(run.path / "par.frl"));
    // Without persons the table still gets its line of column names, so the file is not empty.
    EXPECT_EQ(ReadBytes(run.path / "ny.txt"), header);

    // Among several, the persons of the others are written and the one without is named.
    run.Write("a.txt", kSdb2Report);
    // The pattern in In is looked up through the file system the form was given. The fake one
    // knows nothing of the files in the run folder, so a test that expands a pattern on disk needs
    // the real one.
    VokForm form(BrowseFileSystemOfThisMachine(), host);
    form.Form_Load();
    form.Filnamn_Edit(1, run.Name("?.txt"));
    form.Filnamn_Edit(2, run.Name("alla.txt"));
    // Written after In was filled, and still found: the pattern is matched when the run starts and
    // not when it is typed. "?.txt" takes names of one character, so a.txt and b.txt match, while
    // tom.txt, ut.txt, ny.txt and alla.txt from this same folder do not.
    run.Write("b.txt", "Ingenting h\xE4r heller\r\n");
    form.Command1_Click(2);
    EXPECT_EQ(host.noticeKind, MessageKind::Warning);
    EXPECT_TRUE(host.notice.starts_with(
        u8"Rapport 2 av 2 inneh\u00f6ll inga poster som Vok k\u00e4nner igen:\n" +
        run.Name("b.txt") + u8"\n\n"))
        << std::string(host.notice.begin(), host.notice.end());
    EXPECT_NE(host.notice.find(u8"1 person skrevs till\n" + run.Name("alla.txt")),
              std::u8string::npos);
    EXPECT_TRUE(fs::exists(run.path / "alla.txt"));
}

TEST_F(FormFixture, AReportOfTheOtherVersionIsOfferedAsThatVersion) {
    const RunFolder run;
    run.Write("sdb1.txt", kSdb1Report);
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        VokForm form = Loaded();
        form.Filnamn_Edit(1, run.Name("sdb1.txt"));
        form.Filnamn_Edit(2, run.Name("ut.txt"));
        // No answers are queued, so every question in the pass gets this value.
        host.answer = yes;
        host.calls.clear();
        form.Command1_Click(2);  // SDB2 is chosen
        EXPECT_EQ(host.question,
                  u8"Rapporten ser ut att komma fr\u00e5n SDB1, men SDB2 \u00e4r valt.\n\n"
                  u8"Vill du omvandla den som SDB1?");
        // Ends the test when nothing was recorded, because front() on an empty vector is
        // undefined.
        ASSERT_FALSE(host.calls.empty());
        EXPECT_EQ(host.calls.front(), "question");  // asked before anything is written
        // With a single report, yes moves the option itself to SDB1, and no leaves it at SDB2.
        // Read as SDB2 the report gives no entries, which is what the notice of the second pass
        // says.
        EXPECT_EQ(form.State().option1, yes ? 1 : 0);
        EXPECT_NE(host.notice.find(yes ? u8"2 personer skrevs till" : u8"inga poster"),
                  std::u8string::npos)
            << std::string(host.notice.begin(), host.notice.end());
    }
    // The version that fits asks nothing.
    VokForm form = Loaded();
    form.Filnamn_Edit(1, run.Name("sdb1.txt"));
    form.Filnamn_Edit(2, run.Name("ut.txt"));
    form.Option1_Choose(1);
    host.calls.clear();
    form.Command1_Click(2);
    // The table from the yes pass is already there under the same name. The exact list shows that
    // the run replaces it without a question and that a report in the chosen version raises none
    // either.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"busy", "idle", "information"}));
}

// The process's current folder for the length of a test.
class StartFolder {
public:
    // The old folder is stored in the initialiser, before the body changes it; the other way round
    // there would be nothing to go back to.
    explicit StartFolder(const fs::path& folder) : before_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~StartFolder() {
        // The error code keeps current_path from throwing. A destructor is noexcept by default, so
        // an exception here would end the whole test program.
        std::error_code error;
        fs::current_path(before_, error);
    }
    // Not to be copied: each copy would put the old folder back when it goes, the first of them in
    // the middle of the test.
    StartFolder(const StartFolder&) = delete;
    StartFolder& operator=(const StartFolder&) = delete;

private:
    fs::path before_;
};

// On every system, Windows too: the program's own folder is not where the user works.
TEST_F(FormFixture, BareNamesComeFromTheFolderVokWasStartedFrom) {
    const RunFolder run;
    run.Write("rapport.txt", kSdb2Report);
    // Declared after run and so destroyed before it: the process leaves the folder first, and the
    // folder is removed after that. Windows refuses to remove a folder that is some process's
    // current one.
    const StartFolder start(run.path);
    // If the tests were started with both folders the same, the rest would pass whichever of them
    // the names came from, so the test stops instead.
    ASSERT_FALSE(fs::equivalent(run.path, ProgramFolder()));
    // equivalent asks whether both names lead to the same folder, not whether they are spelled
    // alike. A temporary folder is often reached through a link or a short name, and then a
    // comparison of the texts would fail.
    EXPECT_TRUE(fs::equivalent(FolderForBareNames(), run.path));

    // This form has the fake file system, whose current folder is /data. The bare names are still
    // found in the process's current folder on disk, so the conversion does not take its folder
    // from the lists.
    VokForm form = Loaded();
    form.Filnamn_Edit(1, u8"rapport.txt");
    form.Filnamn_Edit(2, u8"lista.txt");
    form.Command1_Click(2);
    EXPECT_EQ(host.noticeKind, MessageKind::Information)
        << std::string(host.notice.begin(), host.notice.end());
    EXPECT_TRUE(fs::is_regular_file(run.path / "lista.txt"));
}

// NamesOf and VersionsOf both keep the order of the request, so the same index in the two results
// is the same report.
std::vector<std::u8string> NamesOf(const ConversionRequest& request) {
    std::vector<std::u8string> names;
    for (const ReportInput& report : request.reports) names.push_back(report.name.u8string());
    return names;
}

std::vector<ReportVersion> VersionsOf(const ConversionRequest& request) {
    std::vector<ReportVersion> versions;
    for (const ReportInput& report : request.reports) versions.push_back(report.version);
    return versions;
}

#ifdef _WIN32
constexpr bool kOnWindows = true;
#else
constexpr bool kOnWindows = false;
#endif

TEST_F(FormFixture, APatternInInGivesItsFilesInTheOrderOfTheFileList) {
    for (const char8_t* name : {u8"1991.txt", u8"1990.txt", u8"Ac.txt", u8"ab.txt"}) {
        files.AddFile(u8"/data", name);
    }
    // On Windows the pattern ignores case and also takes Filin.Txt and RAPPORT.TXT; elsewhere only
    // names that end in a lower-case .txt match. The order ignores case everywhere: by byte value
    // Ac.txt would come before ab.txt, as A is 65 and a is 97, but here ab.txt comes first.
    const std::vector<std::u8string> everyTxt =
        kOnWindows ? std::vector<std::u8string>{u8"/data/1990.txt",  u8"/data/1991.txt",
                                                u8"/data/ab.txt",    u8"/data/Ac.txt",
                                                u8"/data/Filin.Txt", u8"/data/RAPPORT.TXT"}
                   : std::vector<std::u8string>{u8"/data/1990.txt", u8"/data/1991.txt",
                                                u8"/data/ab.txt", u8"/data/Ac.txt"};
    const struct {
        const char* what;
        std::u8string typed;
        std::vector<std::u8string> reports;  // in the order read
    } cases[] = {
        // The list's order, letters without regard to case, whatever order the listing gives.
        {"every match", u8"/data/*.txt", everyTxt},
        {"one character", u8"/data/199?.txt", {u8"/data/1990.txt", u8"/data/1991.txt"}},
        {"a single match is the one report", u8"/data/1990.t?t", {u8"/data/1990.txt"}},
        {"no match stays as typed", u8"/data/*.ged", {u8"/data/*.ged"}},
        {"no folder to list stays as typed", u8"/saknas/*.txt", {u8"/saknas/*.txt"}},
        {"a wildcard in a folder part is no pattern", u8"/d*ta/1990.txt", {u8"/d*ta/1990.txt"}},
        {"a name without wildcards as before", u8"/data/ab.txt", {u8"/data/ab.txt"}},
        {"a pattern within quotes",
         u8" \"/data/199?.txt\"",
         {u8"/data/1990.txt", u8"/data/1991.txt"}},
        {"no match within quotes stays as typed, without them",
         u8"\"/data/*.ged\"",
         {u8"/data/*.ged"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both options are tried, since the files a pattern finds must not depend on the version,
        // while each report found must carry the version chosen.
        for (int option : {0, 1}) {
            VokForm form = Loaded();
            form.Option1_Choose(option);
            form.Filnamn_Edit(1, c.typed);
            const ConversionRequest request = form.Request();
            EXPECT_EQ(NamesOf(request), c.reports);
            const ReportVersion chosen = option == 0 ? ReportVersion::Sdb2 : ReportVersion::Sdb1;
            // The parentheses make a vector of that many copies of chosen. Braces would mean a
            // list of elements instead.
            EXPECT_EQ(VersionsOf(request), std::vector<ReportVersion>(c.reports.size(), chosen));
            EXPECT_EQ(request.outputName, fs::path(u8"FilUt.Txt"));
            EXPECT_EQ(form.State().filnamn[1], c.typed);  // In keeps the pattern
        }
    }
}

// A name in In or Ut within one pair of quotes, as Explorer's "Kopiera som s\u00f6kv\u00e4g"
// gives it, is the name inside them; the box keeps what was typed. Where a quote can be part of
// a name (not on Windows) only that pair goes; on Windows every quote goes.
TEST_F(FormFixture, ANameWithinQuotesIsTheNameInsideThem) {
    const struct {
        const char* what;
        std::u8string typed;
        // Where quotes may be part of a name, one outer pair goes, and with it the white space
        // around that pair: two quotes on each side of sok1.txt leave one on each side. Without a
        // full pair nothing is taken off, not even spaces. On Windows the same text loses all four
        // quotes.
        std::u8string whereQuotesAreNames;  // on Linux
        std::u8string onWindows;
    } cases[] = {
        {"quoted", u8"\"C:\\Sl\u00e4kt\\sok 1.txt\"", u8"C:\\Sl\u00e4kt\\sok 1.txt",
         u8"C:\\Sl\u00e4kt\\sok 1.txt"},
        {"spaces, a tab and a line end around the quotes", u8"  \"/data/sok1.txt\"\t \r\n",
         u8"/data/sok1.txt", u8"/data/sok1.txt"},
        {"spaces inside the quotes are the name's", u8"\" sok1.txt \"", u8" sok1.txt ",
         u8" sok1.txt "},
        {"spaces around a name without quotes stay", u8" sok1.txt ", u8" sok1.txt ",
         u8" sok1.txt "},
        {"only the opening quote", u8"\"/data/sok1.txt", u8"\"/data/sok1.txt", u8"/data/sok1.txt"},
        {"only the closing quote", u8"/data/sok1.txt\"", u8"/data/sok1.txt\"", u8"/data/sok1.txt"},
        {"a quote alone", u8"\"", u8"\"", u8""},
        {"quotes inside a name", u8"/data/sa \"x\" b.txt", u8"/data/sa \"x\" b.txt",
         u8"/data/sa x b.txt"},
        {"a quoted name with quotes inside", u8"\"/data/sa \"x\" b.txt\"", u8"/data/sa \"x\" b.txt",
         u8"/data/sa x b.txt"},
        {"one pair only", u8"\"\"sok1.txt\"\"", u8"\"sok1.txt\"", u8"sok1.txt"},
        {"empty quotes", u8"\"\"", u8"", u8""},
        {"empty quotes with spaces around", u8" \"\" ", u8"", u8""},
        // In takes one name (or one pattern): two quoted names, as several files copied together
        // give them, stay one name, which is then told as a missing report.
        {"two quoted names", u8"\"C:\\a.txt\" \"C:\\b.txt\"", u8"C:\\a.txt\" \"C:\\b.txt",
         u8"C:\\a.txt C:\\b.txt"},
        {"no quotes", u8"/data/sok1.txt", u8"/data/sok1.txt", u8"/data/sok1.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The second argument tells whether a quote can be part of a name. As it is passed in,
        // both rules are tested on every system; only the checks through the form below depend on
        // the system the test runs on.
        EXPECT_EQ(UnquotedName(c.typed, true), c.whereQuotesAreNames);
        EXPECT_EQ(UnquotedName(c.typed, false), c.onWindows);
        const std::u8string& here = kOnWindows ? c.onWindows : c.whereQuotesAreNames;
        VokForm form = Loaded();
        form.Filnamn_Edit(1, c.typed);
        form.Filnamn_Edit(2, c.typed);
        const ConversionRequest request = form.Request();
        EXPECT_EQ(NamesOf(request), std::vector<std::u8string>{here});
        EXPECT_EQ(request.outputName.u8string(), here);
        EXPECT_EQ(form.State().filnamn[1], c.typed);
        EXPECT_EQ(form.State().filnamn[2], c.typed);
    }
}

std::vector<std::u8string> FolderTexts(const FormState& state) {
    std::vector<std::u8string> texts;
    for (const FolderRow& row : state.dirRows) texts.push_back(row.text);
    return texts;
}

// The lists show what is there after a run and whenever the window has the focus back: a file
// written or deleted meanwhile, a folder made. The name selected stays selected while it is
// there, and a list that shows the same is not painted again.
TEST_F(FormFixture, TheListsAreReadAgainAfterARunAndWhenTheWindowIsActivated) {
    // The third argument takes the place of the conversion. It only adds ut.txt to the fake
    // folder, as a run that wrote its output there would, so the reading of the lists after a run
    // is tested without any file on disk.
    VokForm form(files, host, [this](const ConversionRequest&, const fs::path&) {
        files.AddFile(u8"/data", u8"ut.txt");
        return ConversionSummary{};
    });
    form.Form_Load();
    form.SetFile1Pattern(u8"*.*");
    // Looks the name up in the list as it is at the moment of the call, and gives -1 when it is
    // absent, the same value fileIndex has for no selection. The two can therefore be compared
    // directly.
    const auto index = [&form](const std::u8string& name) {
        const std::vector<std::u8string>& names = form.State().fileNames;
        const auto at = std::ranges::find(names, name);
        return at == names.end() ? -1 : static_cast<int>(at - names.begin());
    };
    form.File1_Select(index(u8"RAPPORT.TXT"));
    const std::uint64_t dirRevision = form.State().dirRevision;
    const std::uint64_t fileRevision = form.State().fileRevision;

    // Nothing has changed, so the revisions must stand still. They tell a front end when to paint
    // a list again, and one that moved on every activation would repaint the lists each time.
    form.Form_Activate();
    EXPECT_EQ(form.State().dirRevision, dirRevision);
    EXPECT_EQ(form.State().fileRevision, fileRevision);

    files.AddFile(u8"/data", u8"Apa.txt");
    files.AddFolder(u8"/data/Ny");
    form.Form_Activate();
    EXPECT_EQ(form.State().fileNames,
              (std::vector<std::u8string>{u8"Apa.txt", u8"Filin.Txt", u8"lista.frl",
                                          u8"RAPPORT.TXT", u8"README", u8"sdb1.prn"}));
    // The selection follows the name and not the row. RAPPORT.TXT was row 2, after Filin.Txt and
    // lista.frl; Apa.txt sorts first and pushes it to row 3. Keeping the old number would leave
    // lista.frl selected.
    EXPECT_EQ(form.State().fileIndex, index(u8"RAPPORT.TXT"));
    EXPECT_NE(form.State().fileRevision, fileRevision);
    EXPECT_NE(form.State().dirRevision, dirRevision);
    const std::vector<std::u8string> folders = FolderTexts(form.State());
    EXPECT_NE(std::ranges::find(folders, u8"Ny"), folders.end());

    files.RemoveFile(u8"/data", u8"RAPPORT.TXT");
    form.Form_Activate();
    EXPECT_EQ(index(u8"RAPPORT.TXT"), -1);
    // When the selected file is gone, the selection is dropped. It does not pass to the file that
    // now has its row.
    EXPECT_EQ(form.State().fileIndex, -1);

    form.File1_Select(index(u8"Filin.Txt"));
    form.Command1_Click(2);
    EXPECT_NE(index(u8"ut.txt"), -1);
    EXPECT_EQ(form.State().fileIndex, index(u8"Filin.Txt"));
}

// Kör over the machine's own files, with the request it hands over recorded.
struct RecordingRun {
    std::vector<ConversionRequest> requests;
    ConversionSummary summary;
    ConversionRunner Runner() {
        // The lambda holds a pointer to this object, so the object has to stay in place for as
        // long as a form may run it. The summary is copied out at each call, so changes made to it
        // later show up in later runs.
        return [this](const ConversionRequest& request, const fs::path&) {
            requests.push_back(request);
            return summary;
        };
    }
};

TEST_F(FormFixture, EachReportOfTheOtherVersionIsAskedAboutByName) {
    const RunFolder run;
    run.Write("a.txt", kSdb2Report);
    run.Write("b.txt", kSdb1Report);
    run.Write("c.txt", kSdb1Report);
    run.Write("d.txt", "Ingenting h\xE4r\r\n");  // no version to tell: no question
    RecordingRun recorded;
    // A made-up outcome, one report read whole and one person written, which is enough for the
    // notice to be an information. It does not mirror the four reports of the request; the request
    // is what this test looks at.
    recorded.summary.reports.resize(1);
    recorded.summary.reports[0].state = ReportState::ReadWhole;
    recorded.summary.reports[0].recordsWritten = recorded.summary.recordsWritten = 1;
    recorded.summary.output.refusal = FileRefusal::None;
    VokForm form(BrowseFileSystemOfThisMachine(), host, recorded.Runner());
    form.Form_Load();
    form.Filnamn_Edit(1, run.Name("*.txt"));
    // The ending .lst keeps the output outside the pattern *.txt, so it can never be taken for one
    // of the reports.
    form.Filnamn_Edit(2, run.Name("ut.lst"));
    host.answers = {true, false};
    form.Command1_Click(2);  // SDB2 is chosen

    const auto asked = [](const std::u8string& name) {
        return u8"En av rapporterna ser ut att komma fr\u00e5n SDB1, men SDB2 \u00e4r valt:\n" +
               name + u8"\n\nVill du omvandla just den som SDB1?";
    };
    // Of the four reports two are asked about: a.txt fits the chosen SDB2, and d.txt has nothing
    // that tells a version. The questions come in the order of the reports, which is how the
    // answers above are matched: yes for b.txt and no for c.txt.
    EXPECT_EQ(host.questions,
              (std::vector<std::u8string>{asked(run.Name("b.txt")), asked(run.Name("c.txt"))}));
    // Every question is asked before the busy state begins, so the run itself is never held up by
    // a box waiting for an answer.
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"question", "question", "busy", "idle", "information"}));
    ASSERT_EQ(recorded.requests.size(), 1u);
    const ConversionRequest& request = recorded.requests.front();
    EXPECT_EQ(NamesOf(request), (std::vector<std::u8string>{run.Name("a.txt"), run.Name("b.txt"),
                                                            run.Name("c.txt"), run.Name("d.txt")}));
    // Yes changes that report only; the option stays the choice for the others.
    EXPECT_EQ(VersionsOf(request),
              (std::vector<ReportVersion>{ReportVersion::Sdb2, ReportVersion::Sdb1,
                                          ReportVersion::Sdb2, ReportVersion::Sdb2}));
    EXPECT_EQ(form.State().option1, 0);
    EXPECT_EQ(request.outputName, fs::path(run.Name("ut.lst")));

    // A pattern that finds one report asks the question of a single report, which names none,
    // and yes moves the option.
    host = RecordingHost{};
    host.answer = true;
    form.Filnamn_Edit(1, run.Name("b.*"));
    form.Command1_Click(2);
    EXPECT_EQ(host.questions,
              std::vector<std::u8string>{
                  u8"Rapporten ser ut att komma fr\u00e5n SDB1, men SDB2 \u00e4r valt.\n\n"
                  u8"Vill du omvandla den som SDB1?"});
    ASSERT_EQ(recorded.requests.size(), 2u);
    EXPECT_EQ(NamesOf(recorded.requests[1]), std::vector<std::u8string>{run.Name("b.txt")});
    EXPECT_EQ(VersionsOf(recorded.requests[1]), std::vector<ReportVersion>{ReportVersion::Sdb1});
    EXPECT_EQ(form.State().option1, 1);
}

TEST_F(FormFixture, SeveralReportsConvertIntoOneOutputWithEachPersonOnce) {
    const RunFolder run;
    const std::string third =
        "19200101-1235\r\nBERG, OLLE\r\nTORGET 2\r\n123 45 UME\xC5\r\n"
        "Kyrkobokf. Ume\xE5\r\nK\xE4lla: SDB1\r\n";
    run.Write("1990.txt", kSdb1Report);
    // The later report repeats both persons of the earlier one and adds a third, as two editions
    // of the same list would.
    run.Write("1991.txt", kSdb1Report + third);
    VokForm form(BrowseFileSystemOfThisMachine(), host);
    form.Form_Load();
    form.Option1_Choose(1);
    form.Filnamn_Edit(1, run.Name("199?.txt"));
    form.Filnamn_Edit(2, run.Name("lista.txt"));
    form.Command1_Click(2);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"busy", "idle", "information"}));
    // The numbers add up as 2 entries in 1990.txt and 3 in 1991.txt, which makes 5; the 2 that
    // were already met are left out and 3 are written.
    EXPECT_EQ(host.notice, u8"3 personer skrevs till\n" + run.Name("lista.txt") +
                               u8".\n\n2 rapporter l\u00e4stes. 2 upprepningar "
                               u8"utel\u00e4mnades: personer som redan fanns i en tidigare "
                               u8"rapport.");
    // Each person once, in the order first met.
    EXPECT_EQ(ReadBytes(run.path / "lista.txt"),
              "Personnr;Efternamn;Fornamn;Adress;Postnr;Ort;Doddat;Kyrkobokf;Mantalskr;Foddat;"
              "Fodort;Kommentar;Kalla;\r\n"
              "19120415-0000;ANDERSSON;ANNA;STORGATAN 5;123 45;UME\xC5;;Ume\xE5;;1912-04-15;;;"
              "SDB1;\r\n"
              "19120415-0001;LUND;EVA;TORGET 1;123 45;UME\xC5;;Ume\xE5;;1912-04-15;;;SDB1;\r\n"
              "19200101-1235;BERG;OLLE;TORGET 2;123 45;UME\xC5;;Ume\xE5;;1920-01-01;;;SDB1;\r\n");

    // An output that the pattern matches is one of the reports: refused, and nothing changes.
    run.Write("1999.txt", "");
    form.Filnamn_Edit(2, run.Name("1999.txt"));
    form.Command1_Click(2);
    EXPECT_EQ(host.noticeKind, MessageKind::Warning);
    EXPECT_EQ(host.notice, u8"Tabellen skulle skrivas \u00f6ver en av rapporterna:\n" +
                               run.Name("1999.txt") +
                               u8"\nDen har inte skrivits. Skriv ett annat namn p\u00e5 raden "
                               u8"Ut.\n\nRapporterna \u00e4r or\u00f6rda.");
    EXPECT_EQ(ReadBytes(run.path / "1999.txt"), "");
    EXPECT_EQ(ReadBytes(run.path / "1991.txt"), kSdb1Report + third);

    // A pattern that matches nothing is told as a missing report.
    form.Filnamn_Edit(1, run.Name("*.ged"));
    form.Filnamn_Edit(2, run.Name("ny.txt"));
    form.Command1_Click(2);
    // Only the first paragraph is compared, up to the first blank line. If there were no blank
    // line, find would give npos and substr the whole text, so the comparison would still be made.
    EXPECT_EQ(host.notice.substr(0, host.notice.find(u8"\n\n")),
              u8"Rapporten finns inte:\n" + run.Name("*.ged"));
    EXPECT_FALSE(fs::exists(run.path / "ny.txt"));
}

TEST_F(FormFixture, ABarePatternIsLookedForWhereBareNamesComeFrom) {
    const RunFolder run;
    // Written in the opposite order to the one expected, so the order of the request has to come
    // from sorting and not from when the files were made.
    run.Write("b.txt", kSdb2Report);
    run.Write("a.txt", kSdb2Report);
    const StartFolder start(run.path);
    VokForm form(BrowseFileSystemOfThisMachine(), host);
    form.Form_Load();
    form.Filnamn_Edit(1, u8"*.txt");
    const ConversionRequest request = form.Request();
    ASSERT_EQ(request.reports.size(), 2u);
    EXPECT_TRUE(fs::equivalent(request.reports[0].name, run.path / "a.txt"));
    EXPECT_TRUE(fs::equivalent(request.reports[1].name, run.path / "b.txt"));
}

TEST_F(FormFixture, HelpShowsTheMessageAfterReleasingTheToggles) {
    VokForm form = Loaded();
    Perform(form, ClickUt);
    bool releasedBeforeHelp = false;
    // Runs while the message is being shown, and reads the toggle and the tag at that moment. It
    // holds form and the flag by reference, and both are still alive when the click below calls
    // it. If no message came at all, the flag would stay false and the test would fail.
    host.duringMessage = [&] {
        releasedBeforeHelp = form.State().check1[2] == 0 && form.State().frame1Tag.empty();
    };
    form.Command1_Click(1);
    EXPECT_EQ(host.calls, std::vector<std::string>{"message"});
    EXPECT_EQ(host.messageTitle, u8"Vok");
    EXPECT_TRUE(releasedBeforeHelp);
    // Unicode with plain line breaks, whichever usage text the working folder gives.
    EXPECT_EQ(host.messageText.find(u8'\r'), std::u8string::npos);
    EXPECT_FALSE(host.messageText.empty());
}

// 15 March 1998 at noon: the about line shows the year itself, 1998, whatever the regional date
// format (the first four characters of "3/15/1998" are no year); the window asks for none.
TEST_F(FormFixture, TheAboutLineShowsTheYearUnderEveryDateFormat) {
    const RunFolder run;
    run.Write("vokhelp.txt", "Hj\xE4lp");
    run.Write("Vok.Exe", "");
    // The middle of a day in the middle of March: whichever time zone the date is shown in, the
    // year stays 1998. A time near New Year could show another year on some machines.
    const auto noon =
        std::chrono::sys_days{std::chrono::year{1998} / 3 / 15} + std::chrono::hours{12};
    // last_write_time takes the file clock, whose zero point need not be that of the system clock,
    // so the time is converted and then cast to the unit the file clock counts in.
    fs::last_write_time(run.path / "Vok.Exe",
                        std::chrono::file_clock::from_sys(
                            std::chrono::time_point_cast<std::chrono::file_clock::duration>(noon)));
    const StartFolder start(run.path);
    {
        VokForm form = Loaded();
        form.Command1_Click(1);
        // The text after the first line break: the help is one line here, and the about line
        // follows it. With no line break find gives npos, and npos + 1 wraps round to 0, so about
        // would be the whole text.
        const std::u8string about = host.messageText.substr(host.messageText.find(u8'\n') + 1);
        EXPECT_TRUE(about.starts_with(u8">>> Vok.Exe version 3.0 "))
            << std::string(about.begin(), about.end());
        EXPECT_NE(about.find(u8"1998"), std::u8string::npos)
            << std::string(about.begin(), about.end());
    }
}

TEST_F(FormFixture, SlutaEndsTheProgram) {
    VokForm form = Loaded();
    form.Command1_Click(0);
    EXPECT_EQ(host.calls, std::vector<std::string>{"end"});
}

TEST_F(FormFixture, TheNameStartedWithGoesIntoInAsTyped) {
    // A bare name, a full one, a relative one with a space and one in a folder that is not there.
    // They go into the box alike, since whether the file exists is left to the run.
    for (const char8_t* typed : {u8"RAPPORT.TXT", u8"/data/RAPPORT.TXT",
                                 u8"Data/d\u00f6da 1990.txt", u8"/saknas/in.txt"}) {
        const std::u8string name = typed;
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        VokForm form = Loaded();
        form.StartWithName(name);
        EXPECT_EQ(form.State().filnamn[1], name);
        EXPECT_EQ(form.State().filnamn[2], u8"FilUt.Txt");
        ASSERT_EQ(form.Request().reports.size(), 1u);
        EXPECT_EQ(form.Request().reports[0].name, fs::path(name));
        // Nothing else of the start state moves.
        EXPECT_EQ(form.State().frame1Caption, kBrowse);
        EXPECT_EQ(form.State().dirPath, u8"/data");
    }
}

TEST_F(FormFixture, ADropFillsUtOnTheUtBoxAndInAnywhereElse) {
    files.AddFile(u8"/data", u8"andra.txt");
    const std::u8string rapport = u8"/data/RAPPORT.TXT";
    const std::u8string andra = u8"/data/andra.txt";
    const struct {
        const char* what;
        // The number of the box dropped on. Only 2 leads to Ut; 1, 0 for the bare window and the
        // 11 of the list case all lead to In.
        int box;
        std::vector<std::u8string> names;
        std::u8string in, ut;
    } cases[] = {
        {"on In", 1, {rapport}, rapport, u8"FilUt.Txt"},
        {"on Ut", 2, {rapport}, u8"Filin.Txt", rapport},
        {"on the window elsewhere", 0, {rapport}, rapport, u8"FilUt.Txt"},
        {"on a list", 11, {andra}, andra, u8"FilUt.Txt"},
        {"several files: the first", 2, {andra, rapport}, u8"Filin.Txt", andra},
        {"a folder first is passed over",
         1,
         {u8"/data/Arkiv", rapport, andra},
         rapport,
         u8"FilUt.Txt"},
        {"a name that is no longer there is passed over",
         2,
         {u8"/data/borta.txt", andra},
         u8"Filin.Txt",
         andra},
        {"only a folder: nothing changes", 1, {u8"/data/Arkiv"}, u8"Filin.Txt", u8"FilUt.Txt"},
        {"nothing dropped", 2, {}, u8"Filin.Txt", u8"FilUt.Txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VokForm form = Loaded();
        // Ut is made the browse target first, so the cases that end in In show that a drop goes by
        // where it lands and not by the toggle that is down. A pick in the file list would have
        // gone to Ut.
        Perform(form, ClickUt);
        form.DropFiles(c.box, c.names);
        EXPECT_EQ(form.State().filnamn[1], c.in);
        EXPECT_EQ(form.State().filnamn[2], c.ut);
        // A drop is no click: the browse target stays where it was.
        EXPECT_EQ(form.State().frame1Tag, u8"2");
        EXPECT_EQ(form.State().check1[2], 1);
    }
}

// The controls that do not lie inside their container once the form is laid out for a client
// area, or that a frame does not lie inside the client area; also any with a negative size.
std::vector<std::string> ControlsOutside(const VokForm& form, ClientTwips client) {
    // Places count from the corner of their own container, so only the width and height of area
    // are used and its left and top play no part. Touching the edge is inside: 3150 + 765 fits a
    // width of 3915 exactly.
    const auto inside = [](const Place& place, const Place& area) {
        return place.width >= 0 && place.height >= 0 && place.left >= 0 && place.top >= 0 &&
               place.left + place.width <= area.width && place.top + place.height <= area.height;
    };
    // Indexed by the value of Control, so the names must stand in the order of that enumeration. A
    // control added there without a name here would make the lookup below read the wrong name or
    // past the end.
    const char* const names[] = {"Command1(2)", "Command1(1)", "Command1(0)", "Option1(0)",
                                 "Option1(1)",  "Frame2",      "Check1(1)",   "Check1(2)",
                                 "Filnamn(1)",  "Filnamn(2)",  "Frame1",      "Dir1",
                                 "File1",       "Drive1",      "Combo1"};
    std::vector<std::string> outside;
    for (const ControlDesign& design : kDesign) {
        // A control in one of the two frames is measured against the frame as it is now laid out;
        // the rest, the frames included, are measured against the whole client area from 0, 0.
        const Place area = design.container == Container::Frame2 ? form.PlaceOf(Control::Frame2)
                           : design.container == Container::Frame1
                               ? form.PlaceOf(Control::Frame1)
                               : Place{0, 0, client.width, client.height};
        if (!inside(form.PlaceOf(design.control), area)) {
            outside.emplace_back(names[static_cast<std::size_t>(design.control)]);
        }
    }
    return outside;
}

std::optional<int> LaidOut(VokForm& form, ClientTwips client) {
    // The four values are client width, client height, outer height and whether the window is
    // minimised. 450 is the same allowance for caption bar and borders that the resize cases use.
    return form.Form_Resize({client.width, client.height, client.height + 450, false});
}

TEST_F(FormFixture, TheSmallestClientAreaKeepsEveryControlInside) {
    const ClientTwips least = MinimumClientArea();
    // The width is bound by the option "SDB1" (3150 + 765), which never moves; the height by the
    // lists, which come to 0 high: the top of Frame1, the top of Dir1, the bottom row and two
    // margins (1440 + 240 + 315 + 2 * 90).
    EXPECT_EQ(least.width, 3915);
    EXPECT_EQ(least.height, 2175);

    const struct {
        const char* what;
        ClientTwips client;
        std::vector<std::string> outside;
    } cases[] = {
        {"design size", {kDesignClientWidth, kDesignClientHeight}, {}},
        {"the smallest", least, {}},
        {"the smallest width, higher", {least.width, 6000}, {}},
        {"one twip narrower", {least.width - 1, least.height}, {"Option1(1)"}},
        // Lists of a negative height are refused and keep the design's height, below the frame.
        {"one twip lower", {least.width, least.height - 1}, {"Dir1", "File1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VokForm form = Loaded();
        const std::optional<int> height = LaidOut(form, c.client);
        EXPECT_EQ(ControlsOutside(form, c.client), c.outside);
        // Where every control fits, the form must ask for no other height than it was given;
        // another one would make the window jump while its border is dragged.
        if (c.outside.empty()) {
            EXPECT_EQ(height, c.client.height);  // the window stays so high
        }
    }

    // Down to the smallest area from a larger one, as a user drags the border: still inside.
    VokForm form = Loaded();
    // The form is laid out large first, so the small layout starts from lists that are high. A
    // layout that refused the smaller size would leave them sticking out.
    LaidOut(form, {6000, 5000});
    LaidOut(form, least);
    EXPECT_EQ(ControlsOutside(form, least), std::vector<std::string>{});
    // A height of 0 is still accepted: 2175 less the 1440 above Frame1 leaves 735, and the top of
    // Dir1, the bottom row and two margins take 240 + 315 + 180, which is all of it. One twip less
    // would make it -1.
    EXPECT_EQ(form.PlaceOf(Control::Dir1).height, 0);
}

struct ResizeCase {
    const char* what;
    ClientArea area;
    // Left, top, width and height. For the larger case Frame1 is 5000 - 1440 = 3560 high, the
    // lists 3560 - 735 = 2825, and the bottom row starts at 240 + 2825 + 90 = 3155. Across, File1
    // starts at 90 + 2715 + 90 = 2895 and ends 90 short of the frame's 5970.
    Place frame1, dir1, drive1, file1, combo1;
    // The height the window should take. There is none for a minimised window, whose size must be
    // left alone.
    std::optional<int> clientHeight;
};

// Outer height: the client height plus 450 twips of caption bar and borders.
const ResizeCase kResizeCases[] = {
    {"design size",
     {3945, 4065, 4515, false},
     {30, 1440, 3915, 2625},
     {90, 240, 1687, 1890},
     {90, 2220, 1687, 315},
     {1867, 240, 1958, 1890},
     {1867, 2220, 1958, 315},
     4065},
    {"larger",
     {6000, 5000, 5450, false},
     {30, 1440, 5970, 3560},
     {90, 240, 2715, 2825},
     {90, 3155, 2715, 315},
     {2895, 240, 2985, 2825},
     {2895, 3155, 2985, 315},
     5000},
    {"minimised keeps its height",
     {3945, 4065, 4515, true},
     {30, 1440, 3915, 2625},
     {90, 240, 1687, 1890},
     {90, 2220, 1687, 315},
     {1867, 240, 1958, 1890},
     {1867, 2220, 1958, 315},
     std::nullopt},
};

bool Same(const Place& a, const Place& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

TEST_F(FormFixture, ResizeLaysTheListsOutAndSnapsTheHeight) {
    for (const ResizeCase& c : kResizeCases) {
        SCOPED_TRACE(c.what);
        VokForm form = Loaded();
        EXPECT_EQ(form.Form_Resize(c.area), c.clientHeight);
        EXPECT_TRUE(Same(form.PlaceOf(Control::Frame1), c.frame1));
        EXPECT_TRUE(Same(form.PlaceOf(Control::Dir1), c.dir1));
        EXPECT_TRUE(Same(form.PlaceOf(Control::Drive1), c.drive1));
        EXPECT_TRUE(Same(form.PlaceOf(Control::File1), c.file1));
        EXPECT_TRUE(Same(form.PlaceOf(Control::Combo1), c.combo1));
    }
    // A client area lower than the top of Frame1: the move is refused and the height comes
    // back to the bottom edge of Frame1 as it was.
    VokForm form = Loaded();
    // 1000 - 1440 would give Frame1 a height of -440. This form has not been laid out since it was
    // loaded, so Frame1 still has its loaded height of 2565, and the answer is 4005, not the 4065
    // of the design size.
    EXPECT_EQ(form.Form_Resize({3945, 1000, 1450, false}), 1440 + 2565);
}

TEST(TwipsTest, PixelsAtTheSystemsResolution) {
    // An inch is 1440 twips, so at the default of 96 pixels to the inch a pixel is 15 twips: 1687
    // / 15 is 112.47 and gives 112, and 3945 / 15 is 263 exactly. At 144 a pixel is 10 twips, and
    // 394.5 is rounded up to 395.
    EXPECT_EQ(PixelsFromTwips(1687), 112);
    EXPECT_EQ(PixelsFromTwips(3945), 263);
    EXPECT_EQ(PixelsFromTwips(1440, 120), 120);
    EXPECT_EQ(PixelsFromTwips(3945, 144), 395);
    EXPECT_EQ(TwipsFromPixels(263), 3945);
    EXPECT_EQ(TwipsFromPixels(120, 120), 1440);
}

// A run that read the reports /data/a.txt, /data/b.txt, ... whole, each giving its persons, and
// wrote output (and its notes file, for an export).
ConversionSummary Finished(std::initializer_list<std::uint32_t> persons,
                           const fs::path& output = "/data/ut.txt") {
    ConversionSummary summary;
    char letter = 'a';
    for (const std::uint32_t written : persons) {
        ReportOutcome report;
        // The letter moves on with each report, so Finished({2, 1}) names a.txt and b.txt. The
        // messages expected below are written with these names.
        report.name = fs::path("/data/" + std::string(1, letter++) + ".txt");  // "/" on Windows too
        report.state = ReportState::ReadWhole;
        report.recordsWritten = written;
        report.empty = false;
        summary.reports.push_back(report);
        summary.recordsWritten += written;
    }
    // The kind follows from the name of the output: .frl makes an export, which has a notes file.
    // For a table notes stays empty, so a test may reach through notes only when it gave an .frl
    // name.
    summary.kind = OutputKindFor(output);
    summary.output.name = output;
    summary.output.refusal = FileRefusal::None;
    if (summary.kind == OutputKind::Export) {
        summary.notes.emplace();
        summary.notes->name = NotesNameFor(output);
        summary.notes->refusal = FileRefusal::None;
    }
    return summary;
}

// The request of such a run: its reports, each in its version (all SDB1 when none are given).
ConversionRequest RequestOf(const ConversionSummary& summary,
                            std::vector<ReportVersion> versions = {}) {
    ConversionRequest request;
    for (std::size_t i = 0; i < summary.reports.size(); ++i) {
        // Goes by position: report i takes versions[i], and reports beyond the end of a shorter
        // list are SDB1. The names are those of the summary, so request and summary speak of the
        // same reports in the same order.
        request.reports.push_back(
            {summary.reports[i].name, i < versions.size() ? versions[i] : ReportVersion::Sdb1});
    }
    request.outputName = summary.output.name;
    return request;
}

// An output is written whole or not at all: the message says whether an earlier file is kept.
TEST(DescribeRun, AnOutputNotWrittenTellsWhyAndThatTheEarlierFileIsKept) {
    ConversionSummary summary = Finished({0}, "ut.frl");
    const std::error_code full = std::make_error_code(std::errc::no_space_on_device);
    summary.output.refusal = summary.notes->refusal = FileRefusal::SystemError;
    summary.output.error = summary.notes->error = full;
    // Set for the export alone, so only its paragraph says that an earlier file is untouched. The
    // report gave 0 persons, yet the message tells only of the failed writing, which is what the
    // user has to deal with first.
    summary.output.earlierFile = true;  // the notes file was not there before
    const RunMessage message = DescribeRun(RequestOf(summary), summary);
    EXPECT_EQ(message.kind, MessageKind::Warning);
    EXPECT_EQ(message.text,
              u8"Importfilen kunde inte skrivas:\nut.frl\nOrsak: disken \u00e4r full.\n"
              u8"Den skrevs inte; den tidigare filen \u00e4r or\u00f6rd.\n\n"
              u8"Anteckningsfilen kunde inte skrivas:\nut.ant\nOrsak: disken \u00e4r full.\n\n"
              u8"Rapporten \u00e4r or\u00f6rd.");
}

// A name as long as a deep folder tree is shortened in its middle in the message, so that no line
// of the box is wider than the screen; the rest of the message is whole.
TEST(DescribeRun, ALongNameIsShortenedInItsMiddle) {
    std::u8string folder = u8"C:\\Users\\Anna";
    while (folder.size() < 340) folder += u8"\\Sl\u00e4kt";
    ConversionSummary summary = Finished({2}, folder + u8"\\D\u00f6dskivan\\ut.txt");
    summary.output.refusal = FileRefusal::SystemError;
    summary.output.error = std::make_error_code(std::errc::no_space_on_device);
    const RunMessage message = DescribeRun(RequestOf(summary), summary);
    EXPECT_EQ(message.text, u8"Tabellen kunde inte skrivas:\n" +
                                ShortenedName(folder + u8"\\D\u00f6dskivan\\ut.txt") +
                                u8"\nOrsak: disken \u00e4r full.\n\nRapporten \u00e4r or\u00f6rd.");
    // The text above is built with ShortenedName itself and so cannot show whether the shortening
    // is right. These two look for fixed pieces: the start of the path followed by the ellipsis,
    // and the last folder with the file name whole.
    EXPECT_NE(message.text.find(u8"C:\\Users\\\u2026\\"), std::u8string::npos);
    EXPECT_NE(message.text.find(u8"\\D\u00f6dskivan\\ut.txt\n"), std::u8string::npos);
}

// A table that may not be written says which of the three look-alike reasons it was, and what to
// do; a folder is never called read-only.
TEST(DescribeRun, ATableNotWrittenTellsAReadOnlyFileAFileInUseAndAFolderApart) {
    const struct {
        const char* what;
        std::error_code error;
        bool earlierFile;
        std::u8string reason;
    } cases[] = {
        {"a read-only file", FileError::ReadOnlyFile, true,
         u8"filen \u00e4r skrivskyddad; ta bort skrivskyddet under filens Egenskaper, eller "
         u8"v\u00e4lj ett annat namn"},
        {"a file another program holds", std::make_error_code(std::errc::device_or_resource_busy),
         true,
         u8"filen anv\u00e4nds av ett annat program; st\u00e4ng den d\u00e4r och k\u00f6r "
         u8"igen"},
        {"a folder without the right to write", FileError::FolderNotWritable, false,
         u8"du f\u00e5r inte skriva i mappen; v\u00e4lj en annan mapp, till exempel Dokument"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ConversionSummary summary = Finished({2}, "/data/ut.txt");
        summary.output.refusal = FileRefusal::SystemError;
        summary.output.error = c.error;
        // Decides whether the sentence about the earlier file is expected. In the third case no
        // file was there, so the reason is followed directly by the word on the report.
        summary.output.earlierFile = c.earlierFile;
        const RunMessage message = DescribeRun(RequestOf(summary), summary);
        EXPECT_EQ(message.kind, MessageKind::Warning);
        EXPECT_EQ(message.text,
                  u8"Tabellen kunde inte skrivas:\n/data/ut.txt\nOrsak: " + c.reason + u8"." +
                      (c.earlierFile ? u8"\nDen skrevs inte; den tidigare filen \u00e4r or\u00f6rd."
                                     : u8"") +
                      u8"\n\nRapporten \u00e4r or\u00f6rd.");
    }
}

// The export and its notes file go together: the one that could be written is held back too, and
// the message gives the other's reason first.
TEST(DescribeRun, OneFileOfTheExportPairNotWrittenHoldsBackTheOther) {
    ConversionSummary refused = Finished({2}, "lista.frl");
    // The report of this summary is /data/a.txt and not lista.ant. The message goes by the refusal
    // it is handed and does not compare the names again, so the summary need not be true to life
    // in that.
    refused.notes->refusal = FileRefusal::NamesAReport;
    refused.output.refusal = FileRefusal::PartnerFailed;
    refused.output.earlierFile = true;
    ConversionSummary full = Finished({2}, "lista.frl");
    full.output.refusal = FileRefusal::SystemError;
    full.output.error = std::make_error_code(std::errc::no_space_on_device);
    full.notes->refusal = FileRefusal::PartnerFailed;
    const struct {
        const char* what;
        ConversionSummary summary;
        std::u8string text;
    } cases[] = {
        {"the notes file would be the report", refused,
         u8"Anteckningsfilen skulle skrivas \u00f6ver rapporten:\nlista.ant\n"
         u8"Den har inte skrivits. Skriv ett annat namn p\u00e5 raden Ut.\n\n"
         u8"Importfilen skrevs inte, eftersom anteckningsfilen inte kunde skrivas:\nlista.frl\n"
         u8"Den tidigare filen \u00e4r or\u00f6rd.\n\n"
         u8"Rapporten \u00e4r or\u00f6rd."},
        {"the export could not be written", full,
         u8"Importfilen kunde inte skrivas:\nlista.frl\nOrsak: disken \u00e4r full.\n\n"
         u8"Anteckningsfilen skrevs inte, eftersom importfilen inte kunde skrivas:\nlista.ant\n\n"
         u8"Rapporten \u00e4r or\u00f6rd."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunMessage message = DescribeRun(RequestOf(c.summary), c.summary);
        EXPECT_EQ(message.kind, MessageKind::Warning);
        EXPECT_EQ(message.text, c.text);
    }
}

// After several reports the message says how many persons were written and how many met again
// were left out; a report that stopped the run is named with its place among them, and so is
// each report that gave no person.
TEST(DescribeRun, SeveralReportsTellTheRepeatsAndWhichReportFailed) {
    ConversionSummary metAgain = Finished({1, 0});
    // The second report gave 0 new persons but 1 repeat, and that keeps the run an information.
    // The count is kept both on the report and for the whole run, so a summary made by hand has to
    // set both.
    metAgain.reports[1].repeatsLeftOut = metAgain.repeatsLeftOut = 1;
    ConversionSummary exported = Finished({3, 2}, "/data/ut.frl");
    exported.reports[1].repeatsLeftOut = exported.repeatsLeftOut = 3;
    ConversionSummary missing = Finished({0, 0, 0});
    // First every report is marked as not reached, then the second as missing. In the other order
    // the loop would wipe out the mark that the message is about.
    for (ReportOutcome& report : missing.reports) report.state = ReportState::NotReached;
    missing.reports[1].state = ReportState::Missing;
    missing.output.refusal = FileRefusal::RunFailed;
    ConversionSummary unreadable = Finished({1, 1, 0});
    unreadable.reports[2].state = ReportState::Unreadable;
    unreadable.reports[2].reason = std::make_error_code(std::errc::io_error);
    unreadable.output.refusal = FileRefusal::RunFailed;
    ConversionSummary none = Finished({0, 0});
    none.output.refusal = FileRefusal::NoPerson;
    none.output.earlierFile = true;
    ConversionSummary overwrite = Finished({0, 0});
    for (ReportOutcome& report : overwrite.reports) report.state = ReportState::NotReached;
    overwrite.output.refusal = FileRefusal::NamesAReport;
    const std::u8string check =
        u8"kommer fr\u00e5n D\u00f6dskivan och att r\u00e4tt version \u00e4r vald";
    const struct {
        const char* what;
        ConversionSummary summary;
        // Left empty, every report counts as SDB1, and the advice ends with the version now
        // chosen. When the reports without entries were read as different versions, each name is
        // followed by its own version instead and that ending is dropped.
        std::vector<ReportVersion> versions;
        MessageKind kind;
        std::u8string text;
    } cases[] = {
        {"one report: as always",
         Finished({3}),
         {},
         MessageKind::Information,
         u8"3 personer skrevs till\n/data/ut.txt."},
        {"several, none met again",
         Finished({2, 1, 1}),
         {},
         MessageKind::Information,
         u8"4 personer skrevs till\n/data/ut.txt.\n\n3 rapporter l\u00e4stes. Ingen person "
         u8"fanns i mer \u00e4n en av dem."},
        // A report whose every person was met before is no report without persons.
        {"one met again",
         metAgain,
         {},
         MessageKind::Information,
         u8"1 person skrevs till\n/data/ut.txt.\n\n2 rapporter l\u00e4stes. 1 upprepning "
         u8"utel\u00e4mnades: en person som redan fanns i en tidigare rapport."},
        {"an export pair",
         exported,
         {},
         MessageKind::Information,
         u8"5 personer skrevs till\n/data/ut.frl\noch anteckningarna till\n/data/ut.ant.\n\n"
         u8"2 rapporter l\u00e4stes. 3 upprepningar utel\u00e4mnades: personer som redan fanns "
         u8"i en tidigare rapport."},
        {"the second of three missing",
         missing,
         {},
         MessageKind::Warning,
         u8"Rapport 2 av 3 finns inte:\n/data/b.txt\n\nSkriv rapportens namn p\u00e5 raden In, "
         u8"eller tryck p\u00e5 In och v\u00e4lj den i listorna. Inget har skrivits."},
        {"the third cannot be read",
         unreadable,
         {},
         MessageKind::Warning,
         u8"Rapport 3 av 3 kan inte l\u00e4sas:\n/data/c.txt\nOrsak: " +
             DescribeFileError(std::make_error_code(std::errc::io_error)) +
             u8".\n\nInget har skrivits."},
        {"none of them with entries: each named, the earlier file kept",
         none,
         {},
         MessageKind::Warning,
         u8"Ingen av de 2 rapporterna inneh\u00f6ll poster som Vok k\u00e4nner igen:\n"
         u8"/data/a.txt\n/data/b.txt\n\nKontrollera att rapporterna " +
             check +
             u8" (nu SDB1).\n\nIngen person fanns att skriva till tabellen:\n/data/ut.txt\n"
             u8"Den skrevs inte; den tidigare filen \u00e4r or\u00f6rd."},
        {"one of three without entries",
         Finished({2, 0, 1}),
         {},
         MessageKind::Warning,
         u8"Rapport 2 av 3 inneh\u00f6ll inga poster som Vok k\u00e4nner igen:\n/data/b.txt\n\n"
         u8"Kontrollera att den " +
             check +
             u8" (nu SDB1).\n\n3 personer skrevs till\n/data/ut.txt.\n\n3 rapporter l\u00e4stes. "
             u8"Ingen person fanns i mer \u00e4n en av dem."},
        // Answered one by one, the reports were read as different versions: each says its own.
        {"two of three without entries, of different versions",
         Finished({0, 3, 0}),
         {ReportVersion::Sdb2, ReportVersion::Sdb1, ReportVersion::Sdb1},
         MessageKind::Warning,
         u8"2 av de 3 rapporterna inneh\u00f6ll inga poster som Vok k\u00e4nner igen:\n"
         u8"/data/a.txt (SDB2)\n/data/c.txt (SDB1)\n\nKontrollera att de " +
             check +
             u8".\n\n3 personer skrevs till\n/data/ut.txt.\n\n3 rapporter l\u00e4stes. Ingen "
             u8"person fanns i mer \u00e4n en av dem."},
        {"the output is one of them",
         overwrite,
         {},
         MessageKind::Warning,
         u8"Tabellen skulle skrivas \u00f6ver en av rapporterna:\n/data/ut.txt\nDen har inte "
         u8"skrivits. Skriv ett annat namn p\u00e5 raden Ut.\n\nRapporterna \u00e4r or\u00f6rda."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunMessage message = DescribeRun(RequestOf(c.summary, c.versions), c.summary);
        EXPECT_EQ(message.kind, c.kind);
        EXPECT_EQ(message.text, c.text);
    }
}

// A run without persons keeps the earlier files; without any it writes them empty of persons;
// either way the message says which.
TEST(DescribeRun, ARunWithoutPersonsSaysWhatBecameOfEachFile) {
    ConversionSummary table = Finished({0});
    ConversionSummary pair = Finished({0}, "/data/ut.frl");
    ConversionSummary keptTable = Finished({0});
    keptTable.output.refusal = FileRefusal::NoPerson;
    keptTable.output.earlierFile = true;
    // Only the notes file was there: the export is not made either, the pair goes together.
    ConversionSummary keptNotes = Finished({0}, "/data/ut.frl");
    // Both files carry the refusal but only the notes file was there before. The message therefore
    // says of the export just that it was not written, and only of the notes file that it is
    // untouched.
    keptNotes.output.refusal = keptNotes.notes->refusal = FileRefusal::NoPerson;
    keptNotes.notes->earlierFile = true;
    const std::u8string report =
        u8"Rapporten inneh\u00f6ll inga poster som Vok k\u00e4nner igen:\n/data/a.txt\n\n"
        u8"Kontrollera att rapporten kommer fr\u00e5n D\u00f6dskivan och att r\u00e4tt version "
        u8"\u00e4r vald (nu SDB1).\n\n";
    const struct {
        const char* what;
        ConversionSummary summary;
        std::u8string files;  // what the message says after the report
    } cases[] = {
        {"a table written without persons", table,
         u8"Tabellen skrevs \u00e4nd\u00e5, utan personer:\n/data/ut.txt"},
        {"an export pair written without persons", pair,
         u8"Importfilen och anteckningsfilen skrevs \u00e4nd\u00e5, utan personer:\n"
         u8"/data/ut.frl\n/data/ut.ant"},
        {"the earlier table kept", keptTable,
         u8"Ingen person fanns att skriva till tabellen:\n/data/ut.txt\n"
         u8"Den skrevs inte; den tidigare filen \u00e4r or\u00f6rd."},
        {"the earlier notes file kept", keptNotes,
         u8"Ingen person fanns att skriva till importfilen:\n/data/ut.frl\nDen skrevs inte.\n\n"
         u8"Anteckningsfilen skrevs inte heller:\n/data/ut.ant\n"
         u8"Den tidigare filen \u00e4r or\u00f6rd."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunMessage message = DescribeRun(RequestOf(c.summary), c.summary);
        EXPECT_EQ(message.kind, MessageKind::Warning);
        // The first paragraphs are the same for every case, because they depend on the report;
        // what varies is the part on the files.
        EXPECT_EQ(message.text, report + c.files);
    }
}

// A stop, a symbolic link into a folder that is not there, and a temporary file that stayed.
TEST(DescribeRun, AStopADanglingLinkAndATemporaryFileLeftBehind) {
    ConversionSummary stopped = Finished({1});
    stopped.reports[0].state = ReportState::Stopped;
    stopped.stopped = true;
    stopped.output.refusal = FileRefusal::RunFailed;
    // Copied after stopped was filled in, so it differs in the temporary file alone, and its text
    // must be that of the plain stop with one paragraph added.
    ConversionSummary leftBehind = stopped;
    leftBehind.output.leftBehind = "/data/ut.txt.vok-ej-klar.tmp";
    ConversionSummary dangling = Finished({0});
    dangling.reports[0].state = ReportState::NotReached;
    dangling.output.refusal = FileRefusal::DanglingLink;
    // The place the link leads to goes into the reason, since the folder that is missing is there
    // and not beside the output the user named.
    dangling.output.pointsTo = "/borta/ut.txt";
    const struct {
        const char* what;
        ConversionSummary summary;
        std::u8string text;
    } cases[] = {
        {"stopped", stopped, u8"K\u00f6rningen avbr\u00f6ts.\n\nInget har skrivits."},
        {"stopped, its temporary file left", leftBehind,
         u8"K\u00f6rningen avbr\u00f6ts.\n\nInget har skrivits.\n\n"
         u8"En tillf\u00e4llig fil kunde inte tas bort:\n/data/ut.txt.vok-ej-klar.tmp\n"
         u8"Den beh\u00f6vs inte; ta bort den."},
        {"a dangling link", dangling,
         u8"Tabellen kunde inte skrivas:\n/data/ut.txt\nOrsak: den \u00e4r en symbolisk "
         u8"l\u00e4nk till /borta/ut.txt, vars mapp inte finns.\n\nRapporten \u00e4r or\u00f6rd."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunMessage message = DescribeRun(RequestOf(c.summary), c.summary);
        EXPECT_EQ(message.kind, MessageKind::Warning);
        EXPECT_EQ(message.text, c.text);
    }
}

// A report that changed while it was read is named (among several, with its place), and nothing
// was written.
TEST(DescribeRun, AReportThatChangedWhileItWasReadIsNamedAndNothingIsWritten) {
    ConversionSummary one = Finished({0});
    one.reports[0].state = ReportState::Changed;
    one.output.refusal = FileRefusal::RunFailed;
    ConversionSummary second = Finished({1, 0, 0}, "/data/ut.frl");
    second.reports[1].state = ReportState::Changed;
    second.reports[2].state = ReportState::NotReached;
    second.output.refusal = second.notes->refusal = FileRefusal::RunFailed;
    // An earlier export is there, but the text expected below does not mention it: after a failed
    // run the message says that nothing was written, for both files at once.
    second.output.earlierFile = true;
    const std::u8string again = u8"\nOmvandla den igen n\u00e4r den \u00e4r f\u00e4rdigskriven.";
    const struct {
        const char* what;
        ConversionSummary summary;
        std::u8string text;
    } cases[] = {
        {"the one report", one,
         u8"Rapporten \u00e4ndrades medan den l\u00e4stes:\n/data/a.txt" + again +
             u8"\n\nInget har skrivits."},
        {"the second of three", second,
         u8"Rapport 2 av 3 \u00e4ndrades medan den l\u00e4stes:\n/data/b.txt" + again +
             u8"\n\nInget har skrivits."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunMessage message = DescribeRun(RequestOf(c.summary), c.summary);
        EXPECT_EQ(message.kind, MessageKind::Warning);
        EXPECT_EQ(message.text, c.text);
    }
}

// What there is to tell of the reports of a run that wrote its files: a paragraph after the
// persons written, each report's notices on a line (named among several), and the message stays
// an information. A run that did not write its files tells none of it.
TEST(DescribeRun, NoticesOfAGoodRunFollowThePersonsWritten) {
    ConversionSummary everything = Finished({3});
    everything.reports[0].encoding = ReportEncoding::Utf8;
    // The counts are chosen to cover both forms of the wording: 2 characters here and 1 in the
    // two-report case, 1 invalid byte here and 4 in the UTF-16 case.
    everything.reports[0].charactersReplaced = 2;
    everything.reports[0].invalidBytes = 1;
    everything.reports[0].mixedLineEnds = true;
    everything.reports[0].entryCutOff = true;
    ConversionSummary utf16 = Finished({3});
    utf16.reports[0].encoding = ReportEncoding::Utf16LittleEndian;
    // Invalid bytes fare differently by encoding, and the message has to say which: in UTF-8 they
    // are read as Windows-1252, in UTF-16 they become a question mark.
    utf16.reports[0].invalidBytes = 4;
    ConversionSummary several = Finished({2, 1});
    several.reports[0].entryCutOff = true;
    several.reports[1].encoding = ReportEncoding::Utf8;
    several.reports[1].charactersReplaced = 1;
    // The cut-off entry of a report without persons goes unsaid: that report is told of already.
    ConversionSummary withoutPersons = Finished({2, 0, 1});
    withoutPersons.reports[1].entryCutOff = true;
    withoutPersons.reports[2].mixedLineEnds = true;
    // Carries every notice of the first case along, so the short text expected for it shows that
    // they are held back when the output was not written.
    ConversionSummary notWritten = everything;
    notWritten.output.refusal = FileRefusal::SystemError;
    notWritten.output.error = std::make_error_code(std::errc::no_space_on_device);
    const std::u8string severalRead =
        u8"\n\n2 rapporter l\u00e4stes. Ingen person fanns i mer \u00e4n en av dem.";
    const struct {
        const char* what;
        ConversionSummary summary;
        MessageKind kind;
        std::u8string text;
    } cases[] = {
        {"every notice of one report", everything, MessageKind::Information,
         u8"3 personer skrevs till\n/data/ut.txt.\n\nRapporten var sparad som UTF-8. 2 tecken i "
         u8"rapporten finns inte i Windows-1252 och skrevs som n\u00e4rmaste motsvarighet eller "
         u8"som \"?\". 1 byte i rapporten var inget giltigt UTF-8-tecken och l\u00e4stes som "
         u8"Windows-1252. Raderna i rapporten slutade b\u00e5de med CR LF och med enbart LF, och "
         u8"b\u00e5da l\u00e4stes som radslut. 1 post i slutet av rapporten var "
         u8"ofullst\u00e4ndig och skrevs inte."},
        {"UTF-16 with bytes that were no character", utf16, MessageKind::Information,
         u8"3 personer skrevs till\n/data/ut.txt.\n\nRapporten var sparad som UTF-16. 4 byte i "
         u8"rapporten var inga giltiga UTF-16-tecken och blev \"?\"."},
        {"two reports", several, MessageKind::Information,
         u8"3 personer skrevs till\n/data/ut.txt." + severalRead +
             u8"\n\n1 post i slutet av rapport 1 av 2 var ofullst\u00e4ndig och skrevs inte.\n"
             u8"Rapport 2 av 2 var sparad som UTF-8. 1 tecken i rapport 2 av 2 finns inte i "
             u8"Windows-1252 och skrevs som n\u00e4rmaste motsvarighet eller som \"?\"."},
        {"one of three without persons", withoutPersons, MessageKind::Warning,
         u8"Rapport 2 av 3 inneh\u00f6ll inga poster som Vok k\u00e4nner igen:\n/data/b.txt\n\n"
         u8"Kontrollera att den kommer fr\u00e5n D\u00f6dskivan och att r\u00e4tt version "
         u8"\u00e4r vald (nu SDB1).\n\n3 personer skrevs till\n/data/ut.txt.\n\n3 rapporter "
         u8"l\u00e4stes. Ingen person fanns i mer \u00e4n en av dem.\n\nRaderna i rapport 3 av "
         u8"3 slutade b\u00e5de med CR LF och med enbart LF, och b\u00e5da l\u00e4stes som "
         u8"radslut."},
        {"the output not written", notWritten, MessageKind::Warning,
         u8"Tabellen kunde inte skrivas:\n/data/ut.txt\nOrsak: disken \u00e4r full.\n\n"
         u8"Rapporten \u00e4r or\u00f6rd."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunMessage message = DescribeRun(RequestOf(c.summary), c.summary);
        EXPECT_EQ(message.kind, c.kind);
        EXPECT_EQ(message.text, c.text);
    }
}

}  // namespace
}  // namespace vok
