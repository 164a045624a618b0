// The window's behaviour without any toolkit: its state, its handlers and its three commands.
// The Qt and Win32 windows create the controls, forward events here and paint what FormState
// says.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browse_lists.h"
#include "death_record.h"
#include "design.h"
#include "layout.h"
#include "run_messages.h"

namespace vok {

// What the commands need from the toolkit.
class FormHost {
public:
    virtual ~FormHost() = default;
    // The hourglass while a conversion runs, then the default pointer.
    virtual void SetBusy(bool busy) = 0;
    // The help: a modal message box with the information icon and one OK button; returns once it
    // is closed.
    virtual void ShowMessage(std::u8string_view title, std::u8string_view text) = 0;
    // The same with the icon of the kind: information after a good run, a warning otherwise.
    // Enter closes it, and the focus goes back where it was.
    virtual void ShowNotice(std::u8string_view title, std::u8string_view text, MessageKind kind) {
        (void)kind;
        ShowMessage(title, text);
    }
    // A modal question with Yes (Ja) and No (Nej); true for Yes.
    virtual bool AskYesNo(std::u8string_view title, std::u8string_view question) {
        (void)title;
        (void)question;
        return false;
    }
    // Ends the program at once; no handler runs afterwards.
    virtual void EndProgram() = 0;
};

// Everything the window shows. Front ends paint it after each event they forward; a list needs
// repainting only when its revision changed.
struct FormState {
    std::array<Place, kControlCount> places{};  // twips, as the design and the layout set them
    std::u8string frame1Caption;                // "Bläddra", then "Bläddra: " and In or Ut
    std::u8string frame1Tag;                    // BrowseTarget: "1", "2" or empty
    std::array<int, 3> check1{};                // Check1(1), Check1(2): 1 down, 0 up
    std::array<std::u8string, 3> filnamn;       // Filnamn(1) the report, Filnamn(2) the output
    int option1 = 0;                            // the selected option: 0 "SDB2", 1 "SDB1"

    std::vector<DriveEntry> drives;
    int driveIndex = -1;
    std::u8string dirPath;
    std::vector<FolderRow> dirRows;
    std::uint64_t dirRevision = 0;
    std::u8string filePath;
    std::u8string filePattern = u8"*.*";
    std::vector<std::u8string> fileNames;
    int fileIndex = -1;  // the selected name, -1 for none
    std::uint64_t fileRevision = 0;
    std::u8string comboText;
    std::vector<std::u8string> comboItems;
};

// Where names typed without a folder are taken from: the folder Vok was started from, on every
// system. A copy started in its own folder (copied there by hand) finds its files there;
// one installed among the programs (the Windows installer, a Linux package) is started from
// elsewhere (the home folder from the desktop menu), and the folder of an installed program is
// one no user may write. The program's folder only when the start folder cannot be read.
std::filesystem::path FolderForBareNames();

// Whether a name typed into In has wildcards ("*", "?") in its last part, and so stands for all
// the files it matches there: several reports into one output. Wildcards in a folder part are
// taken as they are.
bool IsNamePattern(std::u8string_view typed);

// What Kör runs with the request and the folder for bare names: RunConversion, unless a test
// brings its own.
using ConversionRunner = std::function<ConversionSummary(const ConversionRequest& request,
                                                         const std::filesystem::path& folder)>;

// The client area as the toolkit reports it, in twips.
struct ClientArea {
    int width = 0;
    int height = 0;
    int outerHeight = 0;  // client height plus caption bar and borders
    bool minimised = false;
};

class VokForm {
public:
    // Builds the state of the design, with the browse lists at the current drive and folder.
    VokForm(BrowseFileSystem& files, FormHost& host, ConversionRunner run = {});

    const FormState& State() const { return state_; }
    const Place& PlaceOf(Control control) const;
    // The request that Kör would hand over now, before its questions: the report in In, in the
    // chosen version. A name with wildcards in In gives the ordinary files it matches, in the
    // order the file list shows them, each in the chosen version. One that matches nothing stays
    // as typed, to be told as a missing report. A name in In or Ut within quotes, as Explorer's
    // "Kopiera som sökväg" gives it, is the name inside them (UnquotedName).
    ConversionRequest Request() const;

    // ---- The design's handlers, by control and event.
    void Form_Load();
    // The window has the focus back (from another program, or from a box of its own): files may
    // have come and gone meanwhile.
    void Form_Activate();
    // Lays the controls out for the client area. Gives the client height in twips that the
    // window must now take (the front end sets it when it differs, which runs this again), or
    // nothing while the window is minimised.
    std::optional<int> Form_Resize(const ClientArea& area);
    void Form_Click();
    void Frame2_Click();
    void Check1_MouseDown();
    void Check1_Click();
    void Drive1_Change();
    void Dir1_Change();
    void Combo1_Click();
    void File1_Click();
    void Command1_Click(int index);

    // ---- What the user does to a control, forwarded by the front end.
    // A completed click with the primary button, or the space bar: the value flips, Click follows.
    void Check1_Flip(int index);
    void Drive1_Choose(int index);
    // Opens the folder of a row of the folder list (a double-click or Enter).
    void Dir1_Open(int row);
    void Combo1_Choose(int item);
    void Combo1_Edit(std::u8string text);
    // The user selected a name of the file list (mouse or arrow keys); also when it is the name
    // already selected, clicked again.
    void File1_Select(int index);
    void Filnamn_Edit(int index, std::u8string text);
    void Option1_Choose(int index);

    // The name the program was started with ("vok RAPPORT.TXT", Explorer's "Öppna med"): it goes
    // into In, as if typed. Called once, after Form_Load.
    void StartWithName(std::u8string name);
    // Files dropped on the window: on the Ut box (box 2) the first fills Ut, anywhere else In.
    // The first name that is an ordinary file counts (a folder is passed over, as the conversion
    // would refuse it); with none, nothing changes.
    void DropFiles(int box, const std::vector<std::u8string>& names);

    // ---- Writes a handler makes, with the events they raise.
    // Writes a toggle's value; a change raises Check1 Click at once, nested.
    void SetCheck1(int index, int value);
    // Shows a folder (a drive designation gives its current folder) and raises Dir1 Change when
    // the path changes. A folder that cannot be read is refused: false, and nothing changes.
    bool SetDir1Path(std::u8string_view path);
    // The file list's folder and pattern; a folder that cannot be read is refused.
    bool SetFile1Path(std::u8string_view path);
    void SetFile1Pattern(std::u8string_view pattern);

private:
    void ReleaseToggles();
    void RunCommand();
    void HelpCommand();
    void RefillFileList();
    // Reads the folder and file lists again, so that they show what is there now (the file just
    // written, a folder made meanwhile). A list, and its revision, changes only when what it
    // shows does, and the name selected stays selected while it is there.
    void RereadLists();
    // Asks about a report that looks like the other version and takes the answer.
    void SettleVersion(ReportInput& report, bool several, const std::filesystem::path& folder);

    BrowseFileSystem& files_;
    FormHost& host_;
    ConversionRunner run_;
    FormState state_;
};

}  // namespace vok
