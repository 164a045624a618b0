// The GEDCOM output: a file that today's genealogy programs import, one person per record.
#include "gedcom.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <utility>

#include "field_text.h"
#include "gedcom_dates.h"
#include "gedcom_lines.h"
#include "person_identity.h"
#include "personnr.h"
#include "text.h"
#include "vok_version.h"

namespace vok {

namespace {

// The lines of one record, and the room its writer reuses.
class RecordLines : public GedcomLines {
public:
    RecordLines(LineWriter& writer, GedcomVersion version, GedcomScratch& scratch)
        : GedcomLines(writer, version, scratch.escaped), scratch_(scratch) {}

    GedcomScratch& Scratch() { return scratch_; }

private:
    GedcomScratch& scratch_;
};

// ---- The record ----------------------------------------------------------------------------

constexpr std::string_view kDatePrefix = "Datum: ";

// The DATE of an event (and what it cannot say, as a phrase or a note).
void WriteEventDate(RecordLines& lines, char level, std::string_view field,
                    const GedcomDate& date) {
    std::string& text = lines.Scratch().value;
    text.clear();
    if (lines.Version() == GedcomVersion::V70 && date.size > 0) {
        lines.Raw(level, "DATE", date.Text());
        if (date.exact) return;
        AppendFieldText(text, field, lines.Scratch().codes);
        lines.Text(static_cast<char>(level + 1), "PHRASE", text);
        return;
    }
    if (lines.Version() == GedcomVersion::V70) {
        // A DATE of no date and only a PHRASE is refused by validators: a note keeps the text.
        text.append(kDatePrefix);
        AppendFieldText(text, field, lines.Scratch().codes);
        lines.Text(level, "NOTE", text);
        return;
    }
    if (date.size > 0) {
        lines.Raw(level, "DATE", date.Text());
        if (date.exact) return;
    } else {
        text.push_back('(');
        AppendFieldText(text, field, lines.Scratch().codes);
        if (CharactersOf(text) + 1 <= kLongestDate) {
            text.push_back(')');
            lines.Text(level, "DATE", text);
            return;
        }
        text.clear();
    }
    text.append(kDatePrefix);
    AppendFieldText(text, field, lines.Scratch().codes);
    lines.Text(level, "NOTE", text);
}

// A "/" of the name itself, in NAME, where "/" marks the surname: U+2215 DIVISION SLASH, which
// readers show as the slash it looks like (the fraction slash U+2044 turns '19/2' into a
// fraction where text is shaped).
constexpr std::string_view kNameSlash = "\xE2\x88\x95";

constexpr std::string_view kGivenPrefix = "F\xC3\xB6rnamn: ";
constexpr std::string_view kSurnamePrefix = "Efternamn: ";

void AppendNamePart(std::string& name, std::string_view part) {
    for (std::size_t slash; (slash = part.find('/')) != std::string_view::npos;) {
        name.append(part.substr(0, slash));
        name.append(kNameSlash);
        part.remove_prefix(slash + 1);
    }
    name.append(part);
}

// NAME with the surname between slashes; GIVN and SURN hold the parts as they stand.
void WriteName(RecordLines& lines, const DeathRecord& record, Casing casing) {
    GedcomScratch& scratch = lines.Scratch();
    scratch.given.clear();
    scratch.surname.clear();
    AppendFieldText(scratch.given, record.Fornamn, lines.Scratch().codes, casing);
    AppendFieldText(scratch.surname, record.Efternamn, lines.Scratch().codes, casing);
    if (scratch.given.empty() && scratch.surname.empty()) return;
    // In 5.5.1 NAME holds 120 characters on its line: the surname first, what is left of it for
    // the given names, each cut at a word.
    std::string& given = scratch.part;
    std::string& name = scratch.value;
    given.clear();
    name.clear();
    AppendNamePart(given, scratch.given);
    AppendNamePart(name, scratch.surname);
    // (Bytes are never fewer than characters, nor fewer than half of what they are written as.)
    const bool mayCut = lines.Version() == GedcomVersion::V551 &&
                        (given.size() + name.size() + 4 > kLongestName ||
                         2 * (given.size() + name.size() + 4) > ValueRoom("NAME"));
    bool cut = false;
    if (mayCut) {
        const std::size_t beside = given.empty() ? 2 : 4;  // the slashes, and " x" of a given name
        const std::size_t surnameWhole = name.size();
        name.resize(WordCut(name, kLongestName - beside, ValueRoom("NAME") - beside));
        const std::size_t surnameTakes = name.empty() ? 0 : CharactersOf(name) + 3;
        const std::size_t surnameBytes = name.empty() ? 0 : WrittenSize(name) + 3;
        const std::size_t givenWhole = given.size();
        given.resize(WordCut(given, kLongestName - surnameTakes, ValueRoom("NAME") - surnameBytes));
        cut = name.size() < surnameWhole || given.size() < givenWhole;
    }
    if (!name.empty()) {
        name.insert(0, given.empty() ? "/" : " /");
        name.push_back('/');
    }
    name.insert(0, given);
    lines.Text('1', "NAME", name);
    if (!scratch.given.empty()) cut |= lines.Bounded('2', "GIVN", scratch.given, kLongestName);
    if (!scratch.surname.empty()) cut |= lines.Bounded('2', "SURN", scratch.surname, kLongestName);
    if (!cut) return;
    // The whole names in a note on the name.
    bool first = true;
    for (const auto& [label, part] :
         {std::pair{kGivenPrefix, &scratch.given}, std::pair{kSurnamePrefix, &scratch.surname}}) {
        if (part->empty()) continue;
        name.assign(label);
        name.append(*part);
        lines.Text(first ? '2' : '3', first ? "NOTE" : "CONT", name);
        first = false;
    }
}

// The sex the identity number holds; none where the number is not whole.
void WriteSex(RecordLines& lines, const DeathRecord& record) {
    const std::optional<Sex> sex = SexOfPersonnr(record.Personnr);
    if (sex) lines.Raw('1', "SEX", *sex == Sex::Male ? "M" : "F");
}

constexpr std::string_view kPlacePrefix = "Ort: ";

// A place 5.5.1 cannot hold whole is cut at a word, and the whole of it goes into a note on the
// event. 7.0 sets no limit to a PLAC, so it holds the place whole, and a note would only repeat it.
void WritePlace(RecordLines& lines, std::string_view place) {
    if (!lines.Bounded('2', "PLAC", place, kLongestPlace)) return;
    std::string& note = lines.Scratch().value;
    note.assign(kPlacePrefix);
    note.append(place);
    lines.Text('2', "NOTE", note);
}

// A birth line with no place gives its date across Foddat and Fodort, and no place at all.
void WriteBirth(RecordLines& lines, const DeathRecord& record, Casing casing, GedcomDate birth) {
    const std::string_view date = Trim(record.Foddat);
    std::string& place = lines.Scratch().place;
    place.clear();
    const GedcomDate across =
        birth.size == 0 ? BirthDateAcross(record.Foddat, record.Fodort) : GedcomDate{};
    if (across.size > 0) {
        birth = across;
    } else {
        AppendFieldText(place, record.Fodort, lines.Scratch().codes, casing);
    }
    if (date.empty() && place.empty()) return;
    lines.Raw('1', "BIRT");
    if (!date.empty()) WriteEventDate(lines, '2', date, birth);
    if (!place.empty()) WritePlace(lines, place);
}

// The person died, as the disc records: with no date, "DEAT Y" says so.
void WriteDeath(RecordLines& lines, const DeathRecord& record, const GedcomDate& death) {
    const std::string_view date = Trim(record.Doddat);
    if (date.empty()) {
        lines.Raw('1', "DEAT", "Y");
        return;
    }
    lines.Raw('1', "DEAT");
    WriteEventDate(lines, '2', date, death);
}

constexpr std::string_view kAddressPrefix = "Adress: ";

// The last address, as the residence at death. ADDR is the whole address, a line for each part:
// the street, the postcode, the town. Gramps checks each line of ADDR against ADR1, POST and CITY
// and puts a note on the person for every line that is none of them, so the postcode and the
// town stand on lines of their own rather than together as on an envelope. ADR1 (5.5.1 only: 7.0
// drops it), CITY and POST give the parts. No PLAC goes beside it: an importer ties a PLAC to a
// shared place.
void WriteResidence(RecordLines& lines, const DeathRecord& record, Casing casing,
                    const GedcomDate& death) {
    GedcomScratch& scratch = lines.Scratch();
    std::string& street = scratch.given;
    std::string& town = scratch.surname;
    std::string& postcode = scratch.value;
    street.clear();
    town.clear();
    postcode.clear();
    AppendFieldText(street, record.Adress, lines.Scratch().codes, casing);
    AppendFieldText(town, record.Ort, lines.Scratch().codes, casing);
    AppendFieldText(postcode, record.Postnr, lines.Scratch().codes);
    if (street.empty() && town.empty() && postcode.empty()) return;
    lines.Raw('1', "RESI");
    if (death.size > 0) lines.Raw('2', "DATE", death.Text());
    // In 5.5.1 each line of an address holds 60 characters, a postcode 10: a part cut there is
    // whole in a note on the residence.
    const std::array<const std::string*, 3> parts = {&street, &postcode, &town};
    bool cut = false;
    bool first = true;
    for (const std::string* line : parts) {
        if (line->empty()) continue;
        cut |=
            lines.Bounded(first ? '2' : '3', first ? "ADDR" : "CONT", *line, kLongestAddressLine);
        first = false;
    }
    if (!street.empty() && lines.Version() == GedcomVersion::V551) {
        cut |= lines.Bounded('3', "ADR1", street, kLongestAddressLine);
    }
    if (!town.empty()) cut |= lines.Bounded('3', "CITY", town, kLongestAddressLine);
    if (!postcode.empty()) cut |= lines.Bounded('3', "POST", postcode, kLongestPostcode);
    if (!cut) return;
    first = true;
    for (const std::string* line : parts) {
        if (line->empty()) continue;
        if (first) {
            std::string& note = lines.Scratch().part;
            note.assign(kAddressPrefix);
            note.append(*line);
            lines.Text('2', "NOTE", note);
        } else {
            lines.Text('3', "CONT", *line);
        }
        first = false;
    }
}

// Registrations and comments: one note, a labelled line for each field that holds text.
void WriteNote(RecordLines& lines, const DeathRecord& record) {
    struct Labelled {
        std::string_view label;
        const std::string* field;
    };
    const std::array<Labelled, 3> parts = {{
        {"Kyrkobokf\xC3\xB6"
         "rd: ",
         &record.Kyrkobokf},
        {"Mantalsskriven: ", &record.Mantalskr},
        {"Kommentar: ", &record.Kommentar},
    }};
    std::string& line = lines.Scratch().value;
    bool first = true;
    for (const Labelled& part : parts) {
        if (Trim(*part.field).empty()) continue;
        line.clear();
        line.append(part.label);
        AppendFieldText(line, *part.field, lines.Scratch().codes);
        if (first) {
            lines.Text('1', "NOTE", line);
        } else {
            lines.Text('2', "CONT", line);
        }
        first = false;
    }
}

constexpr std::string_view kSourceTitle =
    "Sveriges d\xC3\xB6"
    "dbok (D\xC3\xB6"
    "dskivan)";

}  // namespace

std::array<char, 36> UidTextOf(const Uuid& uuid, GedcomVersion version) {
    return version == GedcomVersion::V70 ? TextOfUuid(uuid) : PafUidOf(uuid);
}

namespace {

// The identifier a program merges on. 5.5.1 has no tag for it; _UID is the extension PAF began
// and Ancestral Quest, Legacy, RootsMagic, Family Tree Legends, Reunion and others write and
// compare, in PAF's form: 32 upper-case hexadecimal digits and a 4-digit checksum. Programs
// that check the checksum find it, and those that read only the first 32 digits (or take any
// UUID) find the same UUID there. 7.0's UID holds the UUID in the standard's own form.
void WriteUid(RecordLines& lines, const Uuid& uuid) {
    const std::array<char, 36> text = UidTextOf(uuid, lines.Version());
    lines.Raw('1', lines.Version() == GedcomVersion::V70 ? "UID" : "_UID",
              std::string_view(text.data(), text.size()));
}

// The identity number, where it is whole, as the reference number (a number of another shape,
// such as the 0000 of a person who had none, refers to nobody); and the UID of the identity
// text in scratch.identity, or of its occurrence in the file.
void WriteIdentifiers(RecordLines& lines, const DeathRecord& record, GedcomUids uids) {
    // No TYPE: the FACT (7.0: IDNO) beside it says what the number is, and Gramps would make a
    // note of its own of the TYPE for every person.
    const std::string_view number = WholePersonnr(record.Personnr);
    if (!number.empty()) lines.Raw('1', "REFN", number);
    Uuid uuid = NameUuid(kVokNamespace, lines.Scratch().identity);
    const std::size_t start = lines.Version() == GedcomVersion::V70 ? 6 : 7;  // "1 _UID "
    if (uids.inOrder != nullptr) {
        uuid = uids.inOrder->Give(uuid);
    } else if (uids.logged != nullptr) {
        uids.logged->Note({lines.Written() + start, uuid});
    } else if (uids.holes != nullptr) {
        uids.holes->push_back({lines.Written() + start, uuid});
    }
    WriteUid(lines, uuid);
}

constexpr std::string_view kSourcePrefix = "K\xC3\xA4lla: ";

void WriteSourceCitation(RecordLines& lines, const DeathRecord& record) {
    lines.Raw('1', "SOUR", "@S1@");
    std::string& page = lines.Scratch().value;
    page.clear();
    AppendFieldText(page, record.Kalla, lines.Scratch().codes);
    if (page.empty() || !lines.Bounded('2', "PAGE", page, kLongestSourcePage)) return;
    page.insert(0, kSourcePrefix);
    lines.Text('2', "NOTE", page);
}

}  // namespace

void WriteGedcomHeader(LineWriter& writer, GedcomVersion version) {
    GedcomScratch scratch;
    RecordLines lines(writer, version, scratch);
    writer.Write(kBom);
    lines.Raw('0', "HEAD");
    const bool v7 = version == GedcomVersion::V70;
    if (v7) {
        lines.Raw('1', "GEDC");
        lines.Raw('2', "VERS", "7.0");
    }
    lines.Raw('1', "SOUR", "VOK");
    lines.Raw('2', "VERS", VOK_VERSION_TEXT);
    lines.Raw('2', "NAME", "Vok");
    lines.Raw('1', "SUBM", "@U1@");
    if (!v7) {
        lines.Raw('1', "GEDC");
        lines.Raw('2', "VERS", "5.5.1");
        lines.Raw('2', "FORM", "LINEAGE-LINKED");
        lines.Raw('1', "CHAR", "UTF-8");
    }
    lines.Raw('1', "LANG", v7 ? "sv" : "Swedish");
    writer.WriteLine("0 @U1@ SUBM");
    lines.Raw('1', "NAME", "Vok");
    writer.WriteLine("0 @S1@ SOUR");
    lines.Text('1', "TITL", kSourceTitle);
    lines.Text('1', "AUTH",
               "Sveriges sl\xC3\xA4"
               "ktforskarf\xC3\xB6"
               "rbund");
    // 7.0 gives every record a UID. In 5.5.1 the source has none: Gramps, which takes a person's
    // _UID as an attribute, reports one in a source as a line it does not understand.
    if (v7) WriteUid(lines, NameUuid(kVokNamespace, kSourceTitle));
}

void WriteGedcomRecord(LineWriter& writer, const DeathRecord& record, std::int32_t number,
                       ReportVersion report, GedcomVersion version, GedcomScratch& scratch,
                       GedcomUids uids) {
    RecordLines lines(writer, version, scratch);
    const bool capitals = report == ReportVersion::Sdb1;
    const Casing names = capitals ? Casing::Name : Casing::AsWritten;
    const Casing places = capitals ? Casing::Place : Casing::AsWritten;
    // The number goes through the writer, which leaves a hole for it where the records are
    // numbered only after they are formatted.
    writer.Write("0 @I");
    writer.WriteRecordNumber(number);
    writer.WriteLine("@ INDI");
    const GedcomDate birth = GedcomDateOf(record.Foddat);
    const GedcomDate death = GedcomDateOf(record.Doddat);
    WriteName(lines, record, names);
    scratch.identity.clear();
    AppendPersonIdentity(scratch.identity, record, scratch.surname, scratch.given, scratch.value,
                         scratch.codes);
    WriteSex(lines, record);
    WriteBirth(lines, record, places, birth);
    WriteDeath(lines, record, death);
    WriteResidence(lines, record, places, death);
    std::string& personnr = lines.Scratch().value;
    personnr.clear();
    AppendFieldText(personnr, record.Personnr, lines.Scratch().codes);
    if (!personnr.empty()) {
        // Gramps 5.1 flags the TYPE of an IDNO; FACT with TYPE is 5.5.1's own attribute form.
        const bool cut = lines.Bounded('1', version == GedcomVersion::V70 ? "IDNO" : "FACT",
                                       personnr, kLongestFact);
        lines.Raw('2', "TYPE", "Personnummer");
        if (cut) {
            personnr.insert(0, "Personnummer: ");
            lines.Text('2', "NOTE", personnr);
        }
    }
    WriteIdentifiers(lines, record, uids);
    WriteNote(lines, record);
    WriteSourceCitation(lines, record);
}

void GiveUidsInOrder(std::string& text, const std::vector<UidHole>& holes, GedcomVersion version,
                     IdentifierRegister& identifiers) {
    // The table is far larger than the cache: its slots are asked for a few records ahead.
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0; i < holes.size() && i < kAhead; ++i)
        identifiers.Prefetch(holes[i].first);
    for (std::size_t i = 0; i < holes.size(); ++i) {
        if (i + kAhead < holes.size()) identifiers.Prefetch(holes[i + kAhead].first);
        const UidHole& hole = holes[i];
        const Uuid uuid = identifiers.Give(hole.first);
        if (uuid == hole.first) continue;
        const std::array<char, 36> uid = UidTextOf(uuid, version);
        std::copy(uid.begin(), uid.end(), text.begin() + static_cast<std::ptrdiff_t>(hole.at));
    }
}

void WriteGedcomTrailer(LineWriter& writer) { writer.WriteLine("0 TRLR"); }

}  // namespace vok
