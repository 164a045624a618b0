// Line cleaning and field normalisation shared by both report readers.
#include "report_fields.h"

#include "byte_search.h"
#include "out_of_line.h"
#include "text.h"

namespace vok {

namespace {

constexpr bool IsLineControl(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A day or month that is not a number shows as "?"; a single digit gets its leading zero.
void AppendDatePart(std::string& target, std::string_view part) {
    if (!IsNumericText(part)) {
        target += '?';
        return;
    }
    if (part.size() == 1) target += '0';
    target.append(part);
}

// The shape nearly every report date has, 'd/m yyyy' with one or two digits for day and month
// and four for the year, is built in one step; it gives what the general rules give. The shape
// is told by where the slash and the space stand, with few branches, as dates come in all four
// widths in no foreseeable order.
bool AssignCommonDate(std::string& target, std::string_view date) {
    const std::size_t size = date.size();
    if (size < 8 || size > 10) return false;
    const std::size_t space = size - 5;  // the year is the last four characters
    const std::size_t slash = date[1] == '/' ? 1 : 2;
    const std::size_t monthDigits = space - slash - 1;
    const bool shaped =
        date[slash] == '/' && date[space] == ' ' && (monthDigits == 1 || monthDigits == 2);
    if (!shaped) return false;
    const char dayTens = slash == 2 ? date[0] : '0';
    const char monthTens = monthDigits == 2 ? date[slash + 1] : '0';
    const char result[10] = {date[space + 1],
                             date[space + 2],
                             date[space + 3],
                             date[space + 4],
                             '-',
                             monthTens,
                             date[space - 1],
                             '-',
                             dayTens,
                             date[slash - 1]};
    // Every character but the dashes must be a digit (the tens put in above are).
    for (std::size_t i = 0; i < sizeof result; ++i) {
        if (i != 4 && i != 7 && !IsDigit(result[i])) return false;
    }
    target.assign(result, sizeof result);
    return true;
}

// Five characters become 'abc de', in place.
void NormalisePostcodeInPlace(std::string& postnr) {
    if (postnr.size() != 5) return;
    postnr.push_back(postnr[4]);  // grows in place, where resize goes out of line
    postnr[4] = postnr[3];
    postnr[3] = ' ';
}

}  // namespace

std::string_view detail::CleanReportLineEnds(std::string_view line) {
    std::string_view text = Trim(line);
    while (!text.empty() && IsLineControl(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsLineControl(text.back())) text.remove_suffix(1);
    return Trim(text);
}

bool detail::IsNumericTextInGeneral(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    bool digitSeen = false;
    bool separatorSeen = false;
    for (char c : text) {
        if (IsDigit(c)) {
            digitSeen = true;
        } else if ((c == '.' || c == ',') && !separatorSeen) {
            separatorSeen = true;
        } else {
            return false;
        }
    }
    return digitSeen;
}

namespace {

// The rules for every date's shape. Out of line, so that the common date, which never needs
// them, pays for none of the registers they take.
VOK_OUT_OF_LINE void NormaliseReportDateInGeneral(std::string& target, std::string_view date) {
    std::size_t space = InStr(date, " ");
    if (space == 0) {
        target.assign(date);
        return;
    }

    std::string_view year = Trim(Mid(date, space + 1));
    if (!year.empty() && year.back() == '.') year = Left(year, 4);

    std::string_view head = Left(date, space - 1);
    std::size_t slash = InStr(head, "/");
    target.assign(year);
    if (slash == 0) return;  // no day and month: the year alone

    target += '-';
    AppendDatePart(target, Trim(Mid(head, slash + 1)));
    target += '-';
    AppendDatePart(target, Trim(Left(head, slash - 1)));
}

}  // namespace

void NormaliseReportDateInto(std::string& target, std::string_view date) {
    if (!AssignCommonDate(target, date)) NormaliseReportDateInGeneral(target, date);
}

std::string NormaliseReportDate(std::string_view date) {
    std::string result;
    NormaliseReportDateInto(result, date);
    return result;
}

void BirthDateFromPersonnrInto(std::string& target, std::string_view personnr) {
    // An identity number of eight characters or more, as every one is, gives its date in one step.
    if (personnr.size() >= 8) {
        const char date[10] = {personnr[0], personnr[1], personnr[2], personnr[3], '-',
                               personnr[4], personnr[5], '-',         personnr[6], personnr[7]};
        target.assign(date, sizeof date);
        return;
    }
    target.assign(Left(personnr, 4));
    target += '-';
    target.append(Mid(personnr, 5, 2));
    target += '-';
    target.append(Mid(personnr, 7, 2));
}

std::string BirthDateFromPersonnr(std::string_view personnr) {
    std::string result;
    BirthDateFromPersonnrInto(result, personnr);
    return result;
}

std::string NormalisePostcode(std::string_view postnr) {
    std::string result(postnr);
    NormalisePostcodeInPlace(result);
    return result;
}

void SplitName(std::string_view line, DeathRecord& record) {
    const std::size_t comma = FindByteInField(line, ',');
    if (comma == std::string_view::npos) {
        record.Efternamn.assign(Trim(line));
        return;
    }
    record.Efternamn.assign(Trim(line.substr(0, comma)));
    record.Fornamn.assign(Trim(line.substr(comma + 1)));
}

std::string_view SplitBirthPlace(std::string_view text, DeathRecord& record) {
    const std::size_t place = FindPairInField(text, ' ', 'i');
    if (place == std::string_view::npos) {
        // No " i": the date is taken as eight characters wide, whatever it looks like.
        record.Fodort.assign(Trim(Mid(text, 9)));
        return Trim(Left(text, 8));
    }
    record.Fodort.assign(Trim(text.substr(place + 2)));
    return Trim(text.substr(0, place));
}

namespace {

// A postal line cut into its parts: the code, in one group or two ('123 45'), and the town; a
// line without a space is a town alone, and a code that is no number has no town.
struct PostalParts {
    std::string_view code;
    std::string_view secondGroup;
    std::string_view town;
    bool hasCode = false;
    bool hasTown = false;
};

PostalParts CutPostalLine(std::string_view line) {
    PostalParts parts;
    const std::size_t space = FindByteInField(line, ' ');
    if (space == std::string_view::npos) {
        parts.town = line;
        parts.hasTown = true;
        return parts;
    }
    // What stands before the first space holds no space to trim; nor does the token below.
    parts.code = line.substr(0, space);
    parts.hasCode = true;
    if (!IsNumericText(parts.code)) return parts;

    // The code may be printed in two groups, '123 45': take one more numeric token when a
    // town follows it.
    std::string_view rest = Trim(line.substr(space + 1));
    const std::size_t nextSpace = FindByteInField(rest, ' ');
    if (nextSpace != std::string_view::npos) {
        const std::string_view token = rest.substr(0, nextSpace);
        if (IsNumericText(token)) {
            parts.secondGroup = token;
            rest = Trim(rest.substr(nextSpace + 1));
        }
    }
    parts.town = rest;
    parts.hasTown = true;
    return parts;
}

}  // namespace

void ApplyAddressLine(std::string_view line, DeathRecord& record) {
    if (!IsNumericText(Left(line, 3))) {
        record.Adress.assign(line);
        return;
    }
    const PostalParts parts = CutPostalLine(line);
    if (parts.hasTown) record.Ort.assign(parts.town);
    if (!parts.hasCode) {
        record.Postnr.clear();
        return;
    }
    // Nearly every code has five characters, in one group or two: it is put together as
    // 'abc de' at once, in one copy of a fixed length, which the general steps below give too.
    const std::size_t first = parts.code.size();
    if (first + parts.secondGroup.size() == 5) {
        char joined[6];
        for (std::size_t i = 0; i < 5; ++i) {
            joined[i < 3 ? i : i + 1] = i < first ? parts.code[i] : parts.secondGroup[i - first];
        }
        joined[3] = ' ';
        record.Postnr.assign(joined, sizeof joined);
        return;
    }
    record.Postnr.assign(parts.code);
    record.Postnr.append(parts.secondGroup);
    NormalisePostcodeInPlace(record.Postnr);
}

void SplitPostalLine(std::string_view line, DeathRecord& record) {
    const PostalParts parts = CutPostalLine(line);
    if (parts.hasTown) record.Ort.assign(parts.town);
    record.Postnr.assign(parts.code);
    record.Postnr.append(parts.secondGroup);
}

void PutDateMarkersInFront(std::string& kommentar, int count) {
    if (count <= 0) return;
    // Room made in front, in place: Kommentar keeps its storage for the records after.
    const std::size_t each = kDateMismatchMarker.size() + 1;
    kommentar.insert(0, static_cast<std::size_t>(count) * each, ' ');
    for (std::size_t at = 0; at < static_cast<std::size_t>(count) * each; at += each) {
        kommentar.replace(at, kDateMismatchMarker.size(), kDateMismatchMarker);
    }
}

}  // namespace vok
