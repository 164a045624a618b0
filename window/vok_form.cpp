// The window's behaviour without any toolkit: the state table of the browse toggles, the lists,
// the commands (with several reports from a name with wildcards) and the layout, over the state
// the front ends paint.
#include "vok_form.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "conversion.h"
#include "file_names.h"
#include "help_text.h"
#include "report_version.h"

namespace vok {

namespace {

constexpr std::size_t Index(Control control) { return static_cast<std::size_t>(control); }

bool InRange(int index, std::size_t size) {
    return index >= 0 && static_cast<std::size_t>(index) < size;
}

// The hourglass for as long as a conversion runs, however it ends.
class BusyPointer {
public:
    explicit BusyPointer(FormHost& host) : host_(host) { host_.SetBusy(true); }
    ~BusyPointer() { host_.SetBusy(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    FormHost& host_;
};

}  // namespace

std::filesystem::path FolderForBareNames() {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? ProgramFolder() : folder;
}

bool IsNamePattern(std::u8string_view typed) {
#ifdef _WIN32
    constexpr std::u8string_view kFolderEnds = u8"\\/:";  // "C:*.txt" is in C:'s current folder
#else
    constexpr std::u8string_view kFolderEnds = u8"/";
#endif
    const std::size_t folderEnd = typed.find_last_of(kFolderEnds);
    const std::u8string_view last =
        folderEnd == std::u8string_view::npos ? typed : typed.substr(folderEnd + 1);
    return last.find_first_of(u8"*?") != std::u8string_view::npos;
}

VokForm::VokForm(BrowseFileSystem& files, FormHost& host, ConversionRunner run)
    : files_(files), host_(host), run_(std::move(run)) {
    if (!run_) {
        run_ = [](const ConversionRequest& request, const std::filesystem::path& folder) {
            return RunConversion(request, folder);
        };
    }
    for (const ControlDesign& design : kDesign) state_.places[Index(design.control)] = design.place;
    state_.frame1Caption = DesignOf(Control::Frame1).caption;
    state_.filnamn[1] = DesignOf(Control::Filnamn_1).caption;
    state_.filnamn[2] = DesignOf(Control::Filnamn_2).caption;

    // The three lists start at the current drive and folder of the process.
    const std::u8string current = files_.CurrentFolder();
    state_.drives = files_.Drives();
    const std::u8string drive = files_.DriveOf(current);
    for (std::size_t index = 0; index < state_.drives.size(); ++index) {
        if (state_.drives[index].designation == drive) state_.driveIndex = static_cast<int>(index);
    }
    if (state_.driveIndex < 0 && !drive.empty()) {
        state_.drives.push_back({drive, drive});
        state_.driveIndex = static_cast<int>(state_.drives.size() - 1);
    }
    if (!SetDir1Path(current)) SetFile1Path(current);
}

const Place& VokForm::PlaceOf(Control control) const { return state_.places[Index(control)]; }

ConversionRequest VokForm::Request() const {
    ConversionRequest request;
    // A name pasted with its quotes is the name inside them; the boxes keep what was typed.
    request.outputName = std::filesystem::path(UnquotedName(state_.filnamn[2]));
    const ReportVersion version = state_.option1 == 0 ? ReportVersion::Sdb2 : ReportVersion::Sdb1;
    const std::u8string in = UnquotedName(state_.filnamn[1]);
    const std::filesystem::path typed(in);
    if (IsNamePattern(in)) {
        // A bare pattern is looked for where bare names come from, as a bare name is.
        std::vector<std::u8string> reports;
        try {
            reports =
                files_.FilesMatching(ResolveReportName(typed, FolderForBareNames()).u8string());
        } catch (const std::system_error&) {
            reports.clear();  // a folder no text can name: nothing found
        }
        // In the order the file list shows them under the same pattern. They are read in this
        // order, and a person met in two of them is written from the first.
        SortNames(reports);
        for (const std::u8string& report : reports) {
            request.reports.push_back({std::filesystem::path(report), version});
        }
    }
    // Nothing matched: as typed, to be told as a missing report.
    if (request.reports.empty()) request.reports.push_back({typed, version});
    return request;
}

// ---- Handlers

void VokForm::Form_Load() {
    SetFile1Pattern(kPatterns[0]);
    state_.comboText = kPatterns[0];
    for (std::u8string_view pattern : kPatterns) state_.comboItems.emplace_back(pattern);
}

std::optional<int> VokForm::Form_Resize(const ClientArea& area) {
    const WindowGeometry after =
        LayOutControls(state_.places, area.width, area.height, area.outerHeight);

    if (area.minimised) return std::nullopt;  // a minimised window keeps its height
    return after.outerHeight - (area.outerHeight - area.height);
}

void VokForm::Form_Click() { ReleaseToggles(); }

void VokForm::Frame2_Click() { ReleaseToggles(); }

void VokForm::Check1_MouseDown() { ReleaseToggles(); }

void VokForm::Check1_Click() {
    // Each SetCheck1 below that changes a value runs this handler again, nested; it reaches the
    // same state.
    std::u8string caption(kBrowseCaptionLead);
    state_.frame1Tag.clear();
    if (state_.check1[1] == 1) {
        SetCheck1(2, 0);
        caption += DesignOf(Control::Check1_1).caption;
        state_.frame1Tag = u8"1";
    } else if (state_.check1[2] == 1) {
        SetCheck1(1, 0);
        caption += DesignOf(Control::Check1_2).caption;
        state_.frame1Tag = u8"2";
    }
    state_.frame1Caption = std::move(caption);
}

void VokForm::Drive1_Change() {
    // A drive that cannot be read leaves both lists as they were.
    if (InRange(state_.driveIndex, state_.drives.size())) {
        SetDir1Path(state_.drives[static_cast<std::size_t>(state_.driveIndex)].designation);
    }
}

void VokForm::Dir1_Change() { SetFile1Path(state_.dirPath); }

void VokForm::Combo1_Click() { SetFile1Pattern(state_.comboText); }

void VokForm::File1_Click() {
    const std::u8string& tag = state_.frame1Tag;
    const int target = tag == u8"1" ? 1 : tag == u8"2" ? 2 : 0;  // anything else names no box
    if (target == 0 || !InRange(state_.fileIndex, state_.fileNames.size())) return;
    // Joined as they are: in a root folder the name gets a second separator.
    state_.filnamn[static_cast<std::size_t>(target)] =
        state_.dirPath + static_cast<char8_t>(kFolderSeparator) +
        state_.fileNames[static_cast<std::size_t>(state_.fileIndex)];
}

void VokForm::Command1_Click(int index) {
    ReleaseToggles();
    switch (index) {
        case 0:
            host_.EndProgram();
            break;
        case 1:
            HelpCommand();
            break;
        case 2:
            RunCommand();
            break;
        default:
            break;
    }
}

// ---- What the user does

void VokForm::Check1_Flip(int index) {
    if (index == 1 || index == 2)
        SetCheck1(index, 1 - state_.check1[static_cast<std::size_t>(index)]);
}

void VokForm::Drive1_Choose(int index) {
    if (!InRange(index, state_.drives.size()) || index == state_.driveIndex) return;
    state_.driveIndex = index;
    Drive1_Change();
}

void VokForm::Dir1_Open(int row) {
    if (!InRange(row, state_.dirRows.size())) return;
    const std::u8string target = state_.dirRows[static_cast<std::size_t>(row)].target;
    if (!target.empty()) SetDir1Path(target);
}

void VokForm::Combo1_Choose(int item) {
    if (!InRange(item, state_.comboItems.size())) return;
    state_.comboText = state_.comboItems[static_cast<std::size_t>(item)];
    Combo1_Click();
}

void VokForm::Combo1_Edit(std::u8string text) { state_.comboText = std::move(text); }

void VokForm::File1_Select(int index) {
    if (!InRange(index, state_.fileNames.size())) return;
    state_.fileIndex = index;
    File1_Click();
}

void VokForm::Filnamn_Edit(int index, std::u8string text) {
    if (index == 1 || index == 2) state_.filnamn[static_cast<std::size_t>(index)] = std::move(text);
}

void VokForm::Option1_Choose(int index) {
    if (index == 0 || index == 1) state_.option1 = index;
}

void VokForm::StartWithName(std::u8string name) { state_.filnamn[1] = std::move(name); }

void VokForm::DropFiles(int box, const std::vector<std::u8string>& names) {
    const std::size_t target = box == 2 ? 2 : 1;
    for (const std::u8string& name : names) {
        if (!files_.IsOrdinaryFile(name)) continue;
        state_.filnamn[target] = name;
        return;
    }
}

// ---- Writes

void VokForm::SetCheck1(int index, int value) {
    if (index != 1 && index != 2) return;
    int& current = state_.check1[static_cast<std::size_t>(index)];
    if (current == value) return;  // an unchanged value raises no Click
    current = value;
    Check1_Click();
}

bool VokForm::SetDir1Path(std::u8string_view path) {
    const std::optional<std::u8string> folder = files_.ReadableFolder(path);
    if (!folder) return false;
    const bool changed = *folder != state_.dirPath;
    state_.dirPath = *folder;
    state_.dirRows = FolderRowsOf(files_, state_.dirPath);
    ++state_.dirRevision;
    if (changed) Dir1_Change();
    return true;
}

bool VokForm::SetFile1Path(std::u8string_view path) {
    if (!files_.ReadableFolder(path)) return false;
    state_.filePath = path;
    RefillFileList();
    return true;
}

void VokForm::SetFile1Pattern(std::u8string_view pattern) {
    state_.filePattern = pattern;
    RefillFileList();
}

// ---- Inside

void VokForm::ReleaseToggles() {
    SetCheck1(1, 0);
    SetCheck1(2, 0);
}

void VokForm::RunCommand() {
    ConversionRequest request = Request();
    const std::filesystem::path folder = FolderForBareNames();
    // A report of the other version would give nothing useful: ask before anything is written,
    // about each report.
    const bool several = request.reports.size() > 1;
    for (ReportInput& report : request.reports) SettleVersion(report, several, folder);
    ConversionSummary summary;
    {
        const BusyPointer hourglass(host_);
        summary = run_(request, folder);
    }
    RereadLists();  // the file written shows behind the message
    const RunMessage message = DescribeRun(request, summary);
    host_.ShowNotice(kWindowCaption, message.text, message.kind);
}

void VokForm::SettleVersion(ReportInput& report, bool several,
                            const std::filesystem::path& folder) {
    const std::filesystem::path resolved = ResolveReportName(report.name, folder);
    const std::optional<ReportVersion> recognised = RecogniseReportVersionOfFile(resolved);
    // Among several the question names its report.
    const auto question =
        VersionQuestion(report.version, recognised, several ? resolved : std::filesystem::path());
    if (!question || !host_.AskYesNo(kWindowCaption, *question)) return;
    report.version = *recognised;
    // The option button is the choice for the run. With one report the answer becomes that
    // choice, and the button shows it; among several it is one report's exception, and the option
    // stays the choice for the others (and for the next run).
    if (!several) state_.option1 = report.version == ReportVersion::Sdb2 ? 0 : 1;
}

void VokForm::HelpCommand() {
    std::error_code error;
    std::filesystem::path workingFolder = std::filesystem::current_path(error);
    if (error) workingFolder = ".";
    const std::string helpText = BuildHelpText(workingFolder, ThisProduct());
    host_.ShowMessage(kWindowCaption, HelpTextForDisplay(helpText));
}

void VokForm::Form_Activate() { RereadLists(); }

void VokForm::RereadLists() {
    if (state_.dirPath.empty()) return;  // not loaded yet
    // A folder gone meanwhile is left as shown: choosing from it tells what became of it.
    if (files_.ReadableFolder(state_.dirPath)) {
        std::vector<FolderRow> rows = FolderRowsOf(files_, state_.dirPath);
        if (rows != state_.dirRows) {
            state_.dirRows = std::move(rows);
            ++state_.dirRevision;
        }
    }
    if (!files_.ReadableFolder(state_.filePath)) return;
    std::vector<std::u8string> names = FileNamesOf(files_, state_.filePath, state_.filePattern);
    if (names == state_.fileNames) return;
    int index = -1;
    if (InRange(state_.fileIndex, state_.fileNames.size())) {
        const auto kept =
            std::ranges::find(names, state_.fileNames[static_cast<std::size_t>(state_.fileIndex)]);
        if (kept != names.end()) index = static_cast<int>(kept - names.begin());
    }
    state_.fileNames = std::move(names);
    state_.fileIndex = index;
    ++state_.fileRevision;
}

void VokForm::RefillFileList() {
    state_.fileNames = FileNamesOf(files_, state_.filePath, state_.filePattern);
    state_.fileIndex = -1;
    ++state_.fileRevision;
}

}  // namespace vok
