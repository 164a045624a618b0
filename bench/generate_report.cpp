// Writes deterministic, realistic SDB2 and SDB1 death index reports of any size for benchmarks.
//
//   vok-generate-report --sdb2|--sdb1 [--seed N] [--shape tiny|long-line|long-comment] SIZE OUTPUT
//
// SIZE is a byte count with an optional K, M or G suffix (powers of 1024); the report stops at the
// first entry end at or past SIZE bytes. A shape (SDB2 only) makes the reports that hold memory
// in other ways than ordinary entries: entries of six tiny lines; or a thousand ordinary entries,
// then one line of SIZE bytes between two entries, or an entry whose comment runs on for SIZE
// bytes and then closes, then a thousand more. The same seed and size always give the same bytes,
// on every platform: the numbers come from our own splitmix64, not from <random>'s distributions.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "report_entries.h"

namespace {

using vok::ReportVersion;

// ---------------------------------------------------------------------------------------------
// Word lists, in Windows-1252 bytes (a hex escape swallows following hex digits, hence the splits).

constexpr std::string_view kSurnames[] = {
    "Andersson",
    "Johansson",
    "Karlsson",
    "Nilsson",
    "Eriksson",
    "Larsson",
    "Olsson",
    "Persson",
    "Svensson",
    "Gustafsson",
    "Pettersson",
    "Jonsson",
    "Jansson",
    "Hansson",
    "Bengtsson",
    "J\xF6nsson",
    "Lindberg",
    "Jakobsson",
    "Magnusson",
    "Olofsson",
    "Lindstr\xF6m",
    "Lindqvist",
    "Lindgren",
    "Berg",
    "Axelsson",
    "Bergstr\xF6m",
    "Lundberg",
    "Lundgren",
    "Lundqvist",
    "Mattsson",
    "Berglund",
    "Fredriksson",
    "Sandberg",
    "Henriksson",
    "Forsberg",
    "Sj\xF6"
    "berg",
    "Wallin",
    "Engstr\xF6m",
    "Eklund",
    "Danielsson",
    "H\xE5kansson",
    "Lundin",
    "Bj\xF6rk",
    "Bergman",
    "Gunnarsson",
    "Holm",
    "Wikstr\xF6m",
    "Samuelsson",
    "Isaksson",
    "Fransson",
    "Bergqvist",
    "Nystr\xF6m",
    "Holmberg",
    "Arvidsson",
    "L\xF6"
    "fgren",
    "S\xF6"
    "derberg",
    "Nyberg",
    "Blomqvist",
    "Claesson",
    "Nordstr\xF6m",
    "M\xE5rtensson",
    "Lundstr\xF6m",
    "Viklund",
    "Bj\xF6rklund",
    "Eliasson",
    "P\xE5lsson",
    "Berggren",
    "Sandstr\xF6m",
    "Nordin",
    "Str\xF6m",
    "\xC5"
    "berg",
    "Ekstr\xF6m",
    "Holmgren",
    "Sundberg",
    "Hedlund",
    "Dahlberg",
    "Hermansson",
    "Sj\xF6gren",
    "Ekman",
    "Holmstr\xF6m",
    "\xD6"
    "berg",
    "\xC5str\xF6m",
    "H\xF6glund",
    "B\xE4"
    "ckstr\xF6m",
    "\xD6stlund",
    "\xC5kesson",
    "L\xF6vgren",
    "N\xE4slund",
    "S\xF6"
    "derstr\xF6m",
    "M\xE5nsson",
    "Sk\xF6ld",
    "Lindahl",
    "Wahlstr\xF6m",
};

constexpr std::string_view kMaleNames[] = {
    "Karl",     "Johan",    "Erik",     "Gustaf",   "Nils",     "Lars",     "Olof",    "Per",
    "Anders",   "Sven",     "Axel",     "Gunnar",   "G\xF6sta", "\xC5ke",   "Bengt",   "Bertil",
    "Folke",    "Ragnar",   "Sture",    "Helge",    "Ivar",     "Einar",    "Tage",    "Holger",
    "G\xF6ran", "Bj\xF6rn", "\xD6rjan", "H\xE5kan", "Sixten",   "Ture",     "Evert",   "Valter",
    "Arvid",    "Hjalmar",  "Elof",     "Algot",    "M\xE5ns",  "S\xF6lve", "J\xF6ns", "Ingvar",
    "Rune",     "Oskar",    "Emil",     "August",   "Albin",
};

constexpr std::string_view kFemaleNames[] = {
    "Anna",
    "Maria",
    "Karin",
    "Kristina",
    "Elsa",
    "Margareta",
    "Ingrid",
    "Britta",
    "Greta",
    "Astrid",
    "Ingeborg",
    "M\xE4rta",
    "Ester",
    "Elin",
    "Hulda",
    "Signe",
    "Gunhild",
    "Sigrid",
    "Ebba",
    "Birgitta",
    "Gunnel",
    "Ingeg\xE4rd",
    "Linn\xE9"
    "a",
    "Vendela",
    "Dagny",
    "Ragnhild",
    "Asta",
    "Ellen",
    "Tekla",
    "Tyra",
    "Gerda",
    "\xC5sa",
    "Solveig",
    "Hildur",
    "Alma",
    "Beda",
};

constexpr std::string_view kStreets[] = {
    "Storgatan",
    "Kyrkogatan",
    "Skolgatan",
    "Drottninggatan",
    "Kungsgatan",
    "Esplanaden",
    "Sj\xF6gatan",
    "Hamngatan",
    "Nygatan",
    "J\xE4rnv\xE4gsgatan",
    "\xC4ngsv\xE4gen",
    "Bj\xF6rkv\xE4gen",
    "Tallv\xE4gen",
    "Granv\xE4gen",
    "Villav\xE4gen",
    "Parkv\xE4gen",
    "Pr\xE4stg\xE5rdsv\xE4gen",
    "\xD6stra L\xE5nggatan",
    "V\xE4stra v\xE4gen",
    "Norra Strandgatan",
    "S\xF6"
    "dra v\xE4gen",
    "Backv\xE4gen",
    "Lingonstigen",
    "Fabriksgatan",
    "Smedjegatan",
    "Ringv\xE4gen",
    "Tr\xE4"
    "dg\xE5rdsgatan",
    "Kvarngatan",
    "Bruksgatan",
    "Gamla v\xE4gen",
    "Ekbacken",
    "L\xE4nsv\xE4gen",
};

// Addresses without a house number: farms and homes for the old.
constexpr std::string_view kPlaces[] = {
    "B\xE4"
    "ckg\xE5rden",
    "Norrg\xE5rden",
    "Lillg\xE5rden",
    "Solbacken",
    "Hagalund",
    "\xC5lderdomshemmet",
    "Sjukhemmet",
    "Fattigg\xE5rden",
    "Pr\xE4stg\xE5rden",
};

// A town with the first two digits of its postal codes and its county letters.
struct Town {
    std::string_view name;
    // PostalLine multiplies this by ten and adds one digit: 11 becomes 110 to 119, the first group
    // of a postal code. It must keep two digits for that group to have three.
    int postcodeStart;
    std::string_view county;
};

constexpr Town kTowns[] = {
    {"Stockholm", 11, "AB"},
    {"G\xF6teborg", 41, "O"},
    {"Malm\xF6", 21, "M"},
    {"Uppsala", 75, "C"},
    {"V\xE4ster\xE5s", 72, "U"},
    {"\xD6rebro", 70, "T"},
    {"Link\xF6ping", 58, "E"},
    {"Norrk\xF6ping", 60, "E"},
    {"J\xF6nk\xF6ping", 55, "F"},
    {"Ume\xE5", 90, "AC"},
    {"Lule\xE5", 97, "BD"},
    {"G\xE4vle", 80, "X"},
    {"Bor\xE5s", 50, "P"},
    {"Sk\xF6vde", 54, "R"},
    {"V\xE4nersborg", 46, "P"},
    {"H\xE4rn\xF6sand", 87, "Y"},
    {"\xD6stersund", 83, "Z"},
    {"S\xF6"
     "derhamn",
     82, "X"},
    {"H\xE4ssleholm", 28, "L"},
    {"\xC4ngelholm", 26, "L"},
    {"V\xE4xj\xF6", 35, "G"},
    {"Kalmar", 39, "H"},
    {"S\xE4"
     "ffle",
     66, "S"},
    {"Kristinehamn", 68, "S"},
    {"\xC5m\xE5l", 66, "P"},
    {"M\xF6lndal", 43, "O"},
    {"Sundsvall", 85, "Y"},
    {"Karlstad", 65, "S"},
    {"Eskilstuna", 63, "D"},
    {"Falun", 79, "W"},
    {"Kiruna", 98, "BD"},
    {"Ystad", 27, "M"},
    {"Enk\xF6ping", 74, "C"},
    {"\xC4lmhult", 34, "G"},
    {"\xD6rnsk\xF6ldsvik", 89, "Y"},
    {"Skellefte\xE5", 93, "AC"},
    {"Pite\xE5", 94, "BD"},
    {"Hudiksvall", 82, "X"},
    {"Bolln\xE4s", 82, "X"},
    {"Mora", 79, "W"},
    {"K\xF6ping", 73, "U"},
    {"N\xE4ssj\xF6", 57, "F"},
    {"V\xE4rnamo", 33, "F"},
    {"\xC5sele", 91, "AC"},
    {"S\xE4ter", 78, "W"},
    {"Lycksele", 92, "AC"},
};

constexpr std::string_view kParishes[] = {
    "Ume\xE5 stads",
    "Ume\xE5 lands",
    "Nederlule\xE5",
    "Sankt Olai",
    "Sankt Johannes",
    "Gustav Adolfs",
    "Hedvig Eleonora",
    "Oscars",
    "Engelbrekts",
    "Domkyrko",
    "Heliga Trefaldighets",
    "Ytterhogdals",
    "G\xE4llivare",
    "Sj\xE4levads",
    "\xD6"
    "desh\xF6gs",
    "\xC4lvsbacka",
    "\xC5sele",
    "Bj\xF6rketorps",
    "Tors\xE5s",
    "Ljusdals",
    "M\xF6rsils",
    "V\xE4stra Ryds",
    "\xD6stra Husby",
    "Skellefte\xE5 lands",
    "Lycksele",
    "Mora",
    "Ovan\xE5kers",
    "Alfta",
    "Norrala",
    "S\xF6"
    "derala",
    "Bolln\xE4s",
    "Lule\xE5 domkyrko",
    "Kalmar domkyrko",
    "V\xE4xj\xF6 stads",
    "Karlstads",
    "Falu Kristine",
    "Kiruna",
};

constexpr std::string_view kOccupations[] = {
    "Hemmans\xE4gare",
    "Lantbrukare",
    "Folkskoll\xE4rare",
    "Sj\xF6man",
    "Pension\xE4r",
    "Hemmafru",
    "Sm\xE5"
    "brukare",
    "Skomakare",
    "Piga",
    "Torpare",
};

constexpr std::string_view kAbroad[] = {"Finland", "Norge", "Danmark", "Tyskland", "USA"};

constexpr std::string_view kSources[] = {"Skattel\xE4ngd",
                                         "SCB d\xF6"
                                         "dsfallsregister",
                                         "F\xF6rsamlingsbok"};

// ---------------------------------------------------------------------------------------------

// splitmix64: tiny, fast, and the same numbers with every compiler and standard library.
class Random {
public:
    // Any seed will do, 0 included, because Next moves the state on before it mixes it.
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next() {
        // The step is odd, so the state runs through all 2^64 values before it repeats. The
        // unsigned arithmetic wraps by definition, which keeps the sequence the same on every
        // platform.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }

    // Uniform enough in [0, bound) for test data (multiply-shift, no modulo).
    std::uint32_t Below(std::uint32_t bound) {
        // The upper half of the draw is scaled by bound in 64 bits, where the product always fits.
        // With bound 6 and an upper half of 0x80000000 the result is 3.
        return static_cast<std::uint32_t>(((Next() >> 32) * bound) >> 32);
    }

    int Between(int low, int high) {  // both ends included
        // Needs low <= high. Between(1, 12) takes Below(12), which gives 0 to 11, and shifts it to
        // 1 to 12.
        return low + static_cast<int>(Below(static_cast<std::uint32_t>(high - low + 1)));
    }

    // Below(100) gives 0 to 99, so 0 percent never holds and 100 percent always does. Each call
    // uses up one number whatever the outcome, so an added or removed call shifts everything drawn
    // after it.
    bool Chance(std::uint32_t percent) { return Below(100) < percent; }

    template <typename T, std::size_t N>
    const T& Pick(const T (&items)[N]) {
        // The result refers into the list itself, not to a copy. The lists are constants that live
        // as long as the program, so a Person may keep pointers and views into them.
        return items[Below(static_cast<std::uint32_t>(N))];
    }

private:
    // The only state behind the whole report: each draw advances it, so the order of the calls
    // decides the bytes written as much as the seed does.
    std::uint64_t state_;
};

// The zero defaults are not a real date; they just mark one that has not been filled in.
struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
};

bool operator<(const Date& a, const Date& b) {
    if (a.year != b.year) return a.year < b.year;
    if (a.month != b.month) return a.month < b.month;
    return a.day < b.day;
}

int DaysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 1900 divides by 100 but not by 400 and is no leap year; 2000 divides by 400 and is one.
    // Birth years reach back into the 1800s, so both rules matter.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // Needs a month from 1 to 12, as it indexes the table directly.
    return month == 2 && leap ? 29 : kDays[month - 1];
}

Date RandomDateIn(Random& random, int year) {
    // The month is drawn first because the range of the day depends on it. The day 1 is a
    // placeholder until the next statement.
    Date date{year, random.Between(1, 12), 1};
    date.day = random.Between(1, DaysInMonth(year, date.month));
    return date;
}

// ---------------------------------------------------------------------------------------------

// The report as it is written: lines end in CR LF, pages break every kLinesPerPage lines (SDB2
// reports repeat their heading there, both start the new page with a form feed), and the text
// is gathered in memory and written out in large blocks between entries.
class Report {
public:
    // A threshold, not a limit: the text is written out at the first entry end at or past this
    // size.
    static constexpr std::size_t kBlockSize = std::size_t{4} << 20;
    static constexpr int kLinesPerPage = 60;

    Report(std::FILE* file, ReportVersion version) : file_(file), version_(version) {
        text_.reserve(kBlockSize + 64 * 1024);
        if (version_ == ReportVersion::Sdb2) PageHeading();
    }

    Report& operator<<(std::string_view text) {
        text_.append(text);
        return *this;
    }
    Report& operator<<(char c) {
        text_.push_back(c);
        return *this;
    }
    Report& operator<<(int value) {
        char digits[16];
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        text_.append(digits, result.ptr);
        return *this;
    }

    void EndLine() {
        text_.append("\r\n");
        if (++linesOnPage_ < kLinesPerPage) return;
        linesOnPage_ = 0;
        ++page_;
        text_.push_back('\f');  // the printer's page break opens the next line
        if (version_ == ReportVersion::Sdb2) PageHeading();
    }

    void Line(std::string_view text) {
        *this << text;
        EndLine();
    }

    // Part of a line of any length: written out as it grows, not held whole.
    void Piece(std::string_view text) {
        text_.append(text);
        if (text_.size() >= kBlockSize) WriteOut();
    }

    // An entry in a DOS code page carries its Swedish letters as the bytes of code pages 437/850
    // (and so does a page heading that falls inside it, as in a report printed from DOS).
    void BeginEntry(bool dosCodePage) {
        // An offset rather than a pointer, because the buffer may move as the entry grows. It
        // stays valid until EndEntry, since text is not written out and cleared in the middle of
        // an entry.
        entryStart_ = text_.size();
        dosCodePage_ = dosCodePage;
    }

    void EndEntry() {
        Line("");
        ++entries_;
        if (dosCodePage_) {
            for (std::size_t i = entryStart_; i < text_.size(); ++i)
                text_[i] = InDosCodePage(text_[i]);
        }
        if (text_.size() >= kBlockSize) WriteOut();
    }

    // Counts both what is written and what is still in memory, so the point where the report stops
    // does not depend on the block size.
    std::uint64_t Size() const { return written_ + text_.size(); }
    std::uint64_t Entries() const { return entries_; }

    // Writes what is left; false when any write failed.
    bool Finish() {
        // Nothing else writes the last part of the text, so a report that is not finished lacks
        // its end.
        WriteOut();
        return !failed_;
    }

private:
    void PageHeading() {
        *this << "Sveriges D\xF6"
                 "dbok 1947-2006                                            Sida "
              << page_;
        HeadingLineEnd();
        *this << "Poster, i urval: Avlidna 1947-2006, samtliga l\xE4n";
        HeadingLineEnd();
        *this << "------------------------------------------------------------------------------";
        HeadingLineEnd();
        HeadingLineEnd();
    }

    void HeadingLineEnd() {  // the heading's lines count on their page but never break it
        text_.append("\r\n");
        ++linesOnPage_;
    }

    static char InDosCodePage(char c) {
        switch (static_cast<unsigned char>(c)) {
            case 0xE5:
                return '\x86';
            case 0xE4:
                return '\x84';
            case 0xF6:
                return '\x94';
            case 0xC5:
                return '\x8F';
            case 0xC4:
                return '\x8E';
            case 0xD6:
                return '\x99';
            case 0xE9:
                return '\x82';
            default:
                return c;
        }
    }

    void WriteOut() {
        // A short write counts as a failure. The flag is never reset, so one bad block is still
        // reported by Finish at the end.
        if (!text_.empty() && std::fwrite(text_.data(), 1, text_.size(), file_) != text_.size())
            failed_ = true;
        // Grows even when the write failed, so Size keeps rising and the loop in main still comes
        // to an end.
        written_ += text_.size();
        text_.clear();
    }

    std::FILE* file_;
    ReportVersion version_;
    std::string text_;
    // Bytes already handed over by WriteOut; the rest of Size is in text_.
    std::uint64_t written_ = 0;
    std::uint64_t entries_ = 0;
    // Includes the heading's lines, and starts again from 0 after each page break.
    int linesOnPage_ = 0;
    int page_ = 1;
    std::size_t entryStart_ = 0;
    bool dosCodePage_ = false;
    bool failed_ = false;
};

// Upper case in Windows-1252: a-z and the accented lower-case letters 0xE0-0xFE but 0xF7.
std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        const auto byte = static_cast<unsigned char>(c);
        // The upper-case letter lies 0x20 below the lower-case one: 0xF6 becomes 0xD6. 0xF7 is the
        // division sign, and 0xFF has no capital at that distance, so both stay as they are.
        if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7))
            c = static_cast<char>(byte - 0x20);
    }
    return upper;
}

// ---------------------------------------------------------------------------------------------

struct Person {
    bool female = false;
    // The views here point into the constant word lists, so a Person can be copied freely and owns
    // no text.
    std::string_view surname;
    // The first firstNameCount places are filled; the others stay empty.
    std::string_view firstNames[3];
    int firstNameCount = 1;
    Date birth;
    Date death;
    int serial = 0;  // last four digits of the identity number
    // Points into kTowns and is never null once RandomPerson has returned, so the entry writers
    // use it without a test.
    const Town* home = nullptr;
    std::string_view parish;
    std::string_view birthPlace;
    std::string_view birthCounty;  // empty when not printed
};

// The draws follow a fixed order, and reordering these statements would change every report. The
// two years bound the death, both included; the birth is counted back from it.
Person RandomPerson(Random& random, int firstDeathYear, int lastDeathYear) {
    Person person;
    person.female = random.Chance(50);
    person.surname = random.Pick(kSurnames);
    // 15 percent get three names. Of the other 85 percent, 60 in 100 get two, so about 51 percent
    // have two names and 34 percent one.
    person.firstNameCount = random.Chance(15) ? 3 : random.Chance(60) ? 2 : 1;
    for (int i = 0; i < person.firstNameCount; ++i)
        person.firstNames[i] = person.female ? random.Pick(kFemaleNames) : random.Pick(kMaleNames);

    const int deathYear = random.Between(firstDeathYear, lastDeathYear);
    // A difference between calendar years, not an exact age: nine in ten get 55 to 99, the rest 0
    // to 54.
    const int age = random.Chance(90) ? random.Between(55, 99) : random.Between(0, 54);
    person.death = RandomDateIn(random, deathYear);
    person.birth = RandomDateIn(random, deathYear - age);
    // With an age of 0 both dates fall in the same year and may come in the wrong order, such as
    // born in May and dead in March. Swapping them keeps the birth first; a higher age never needs
    // it.
    if (person.death < person.birth) std::swap(person.death, person.birth);
    // One in ten gets 0, printed as 0000; the others are 1 to 9999.
    person.serial = random.Chance(10) ? 0 : random.Between(1, 9999);

    person.home = &random.Pick(kTowns);
    person.parish = random.Pick(kParishes);
    if (random.Chance(4)) {
        // birthCounty stays empty for these, so BirthLine prints no brackets after a country.
        person.birthPlace = random.Pick(kAbroad);
    } else {
        const Town& born = random.Chance(50) ? *person.home : random.Pick(kTowns);
        person.birthPlace = random.Chance(50) ? born.name : random.Pick(kParishes);
        if (random.Chance(50)) person.birthCounty = born.county;
    }
    return person;
}

std::string ZeroPadded(int value, int width) {
    std::string digits = std::to_string(value);
    if (digits.size() < static_cast<std::size_t>(width))
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

std::string IdentityLine(const Person& person) {
    return ZeroPadded(person.birth.year, 4) + ZeroPadded(person.birth.month, 2) +
           ZeroPadded(person.birth.day, 2) + '-' + ZeroPadded(person.serial, 4);
}

std::string NameLine(const Person& person, Random& random) {
    std::string name = std::string(person.surname) + ", " + std::string(person.firstNames[0]);
    for (int i = 1; i < person.firstNameCount; ++i) (name += ' ') += person.firstNames[i];
    if (random.Chance(5)) name += "    ";  // printers pad some lines
    return name;
}

// A street and number, or now and then a farm or a home without a number.
std::string StreetLine(Random& random) {
    // Returns before the house number is drawn, so this branch uses fewer random numbers than the
    // other.
    if (random.Chance(10)) return std::string(random.Pick(kPlaces));
    std::string street(random.Pick(kStreets));
    street += ' ';
    street += std::to_string(random.Between(1, 85));
    // Gives addresses such as Storgatan 12 A. The second draw happens just when the first one
    // holds.
    if (random.Chance(10)) street += random.Chance(50) ? " A" : " B";
    return street;
}

// '123 45 Ort', sometimes with the postal code as one group.
std::string PostalLine(const Town& town, bool upperCase, Random& random) {
    std::string line = std::to_string(town.postcodeStart * 10 + random.Between(0, 9));
    if (!random.Chance(10)) line += ' ';
    line += ZeroPadded(random.Between(0, 99), 2);
    line += ' ';
    line += upperCase ? UpperCase(town.name) : std::string(town.name);
    return line;
}

std::string DateText(const Date& date) {
    return std::to_string(date.day) + '/' + std::to_string(date.month) + ' ' +
           std::to_string(date.year);
}

// A birth date printed in the entry sometimes disagrees with the identity number.
Date PrintedBirthDate(const Person& person, Random& random) {
    Date printed = person.birth;
    // One in a hundred is a day off: 14 becomes 13, and 1 becomes 2. Either way the day exists in
    // every month. Just the printed copy changes, not the person.
    if (random.Chance(1)) printed.day = printed.day > 1 ? printed.day - 1 : 2;
    return printed;
}

// What follows the birth keyword.
std::string BirthText(const Person& person, Random& random) {
    std::string text = DateText(PrintedBirthDate(person, random));
    (text += " i ") += person.birthPlace;
    if (!person.birthCounty.empty()) ((text += " (") += person.birthCounty) += ')';
    return text;
}

// A civil status now and then, more rarely followed by an occupation.
std::vector<std::string> CommentLines(const Person& person, Random& random) {
    std::vector<std::string> lines;
    if (person.death.year - person.birth.year < 18 || random.Chance(40)) return lines;
    switch (random.Below(6)) {
        case 0:
            lines.emplace_back(person.female ? "\xC4nka" : "\xC4nkling");
            break;
        case 1:
            lines.emplace_back("Ogift");
            break;
        case 2:
            lines.emplace_back("Fr\xE5nskild");
            break;
        case 3: {
            const int day = random.Between(1, 28);
            const int month = random.Between(1, 12);
            const int year = random.Between(person.birth.year + 18,
                                            std::max(person.birth.year + 18, person.death.year));
            lines.push_back("Gift " + std::to_string(day) + '/' + std::to_string(month) + ' ' +
                            std::to_string(year));
            break;
        }
        default:
            lines.emplace_back("Gift");
            break;
    }
    if (random.Chance(20)) lines.emplace_back(random.Pick(kOccupations));
    return lines;
}

std::string SourceText(const Person& person, Random& random) {
    std::string source(random.Pick(kSources));  // drawn first: the operands of + are unsequenced
    return source + ' ' + std::to_string(person.death.year + random.Between(0, 1));
}

// The entry's lines in the report, with the empty line that closes it; in a DOS code page now
// and then.
void WriteEntry(Report& report, ReportVersion version, const vok::test::Entry& entry, bool dos) {
    report.BeginEntry(dos);
    for (const std::string& line : vok::test::EntryLines(version, entry)) report.Line(line);
    report.EndEntry();
}

// The SDB2 layout: identity number, name, street, postal line, registration running on over a
// second line, death, birth, comments, the sources heading and the source. The parts are drawn
// in the order they are printed, so the numbers drawn and the bytes stay those of every run.
void WriteSdb2Entry(Report& report, Random& random) {
    const Person person = RandomPerson(random, 1947, 2006);
    const bool dos = random.Chance(2);
    vok::test::Entry entry;
    entry.personnr = IdentityLine(person);
    entry.name = NameLine(person, random);
    entry.street = random.Chance(3) ? "" : StreetLine(random);
    entry.postal = PostalLine(*person.home, false, random);

    // Parish registration with census registration until 1991; civil registration after.
    if (person.death.year < 1991) {
        const std::string parish = "Kyrkobokf\xF6rd i " + std::string(person.parish) +
                                   " f\xF6rsamling (" + std::string(person.home->county) + "),";
        const bool censusOnItsOwnLine = random.Chance(70);
        const std::string census = "mantalsskriven i " + std::string(person.home->name) +
                                   (random.Chance(50) ? " stad" : " landskommun");
        if (censusOnItsOwnLine) {
            entry.registration = {parish, census};
        } else {
            entry.registration = {parish + ' ' + census};
        }
    } else {
        entry.registration = {"Folkbokf\xF6rd i " + std::string(person.home->name) + " kommun,",
                              std::string(person.parish) + " f\xF6rsamling (" +
                                  std::string(person.home->county) + ')'};
    }

    entry.death = DateText(person.death);
    entry.birth = BirthText(person, random);
    entry.comments = CommentLines(person, random);
    entry.source = SourceText(person, random);
    WriteEntry(report, ReportVersion::Sdb2, entry, dos);
}

// The SDB1 layout: identity number, name, upper-case street and postal line, death, birth,
// census and parish registration, comments and the one-line source.
void WriteSdb1Entry(Report& report, Random& random) {
    const Person person = RandomPerson(random, 1950, 1996);
    const bool dos = random.Chance(2);
    vok::test::Entry entry;
    entry.personnr = IdentityLine(person);
    entry.name = NameLine(person, random);
    entry.street = random.Chance(3) ? "" : UpperCase(StreetLine(random));
    entry.postal = PostalLine(*person.home, true, random);
    entry.death = DateText(person.death);
    entry.birth = BirthText(person, random);
    if (random.Chance(85))
        entry.registration.push_back("Mantalsskriven " + std::string(person.home->name));
    if (random.Chance(90)) {
        entry.registration.push_back("Kyrkobokf. " + std::string(person.parish) + " f\xF6rs.");
    }
    entry.comments = CommentLines(person, random);
    entry.source = random.Chance(80) ? "SDB1" : SourceText(person, random);
    WriteEntry(report, ReportVersion::Sdb1, entry, dos);
}

// ---------------------------------------------------------------------------------------------

std::optional<std::uint64_t> ParseNumber(std::string_view text) {
    std::uint64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: 12x stops at the x and is refused. Empty text, a sign, a
    // leading space and a value past 64 bits are refused as well.
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// "10K", "200M", "1G" (powers of 1024) or a plain byte count.
std::optional<std::uint64_t> ParseSize(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::uint64_t unit = 1;
    switch (text.back()) {
        case 'k':
        case 'K':
            unit = std::uint64_t{1} << 10;
            break;
        case 'm':
        case 'M':
            unit = std::uint64_t{1} << 20;
            break;
        case 'g':
        case 'G':
            unit = std::uint64_t{1} << 30;
            break;
        default:
            break;
    }
    if (unit != 1) text.remove_suffix(1);
    const auto count = ParseNumber(text);
    if (!count || *count > std::numeric_limits<std::uint64_t>::max() / unit) return std::nullopt;
    return *count * unit;
}

// Closes the file on an early way out. It drops the result of fclose, so main takes the file back
// and closes it itself when that result matters.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

int Usage() {
    std::fputs(
        "usage: vok-generate-report --sdb2|--sdb1 [--seed N] [--shape tiny|long-line|long-comment]"
        " SIZE OUTPUT\n"
        "  SIZE: bytes, or with K, M or G (1024-based), e.g. 10K, 200M, 1G\n",
        stderr);
    return 2;
}

enum class Shape { Ordinary, Tiny, LongLine, LongComment };

// Six lines, the fewest that close an entry, each as short as the rules let it be.
void WriteTinyEntry(Report& report, Random& random) {
    report.BeginEntry(false);
    report << "19" << ZeroPadded(random.Between(0, 99), 2) << ZeroPadded(random.Between(1, 12), 2)
           << ZeroPadded(random.Between(1, 28), 2) << '-' << ZeroPadded(random.Between(0, 9999), 4);
    report.EndLine();
    report.Line("A, B");
    report.Line("C");
    report.Line("1 D");
    report.Line(
        "K\xE4"
        "llor:");
    report.Line("X");
    report.EndEntry();
}

// A thousand ordinary entries, the long line or comment of size bytes, a thousand more.
void WriteLongShape(Report& report, Random& random, Shape shape, std::uint64_t size) {
    for (int i = 0; i < 1000; ++i) WriteSdb2Entry(report, random);
    const std::string words =
        shape == Shape::LongLine ? std::string(1024, 'y') : "ett ord till i en anteckning ";
    if (shape == Shape::LongComment) {
        report.BeginEntry(false);
        report.Line("19050607-3333");
        report.Line("Karlsson, Eva");
        report.Line("Storgatan 2");
        report.Line(
            "123 45 Sm\xE5"
            "by");
        report.Line(
            "D\xF6"
            "d 1/12 1980");
    }
    for (std::uint64_t written = 0; written < size; written += words.size()) {
        report.Piece(words);
        if (shape == Shape::LongComment && written % 4096 < words.size()) report.EndLine();
    }
    report.EndLine();
    if (shape == Shape::LongComment) {
        report.Line(
            "K\xE4"
            "llor:");
        report.Line("Skatteverket 1981");
        report.EndEntry();
    }
    for (int i = 0; i < 1000; ++i) WriteSdb2Entry(report, random);
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<ReportVersion> version;
    std::uint64_t seed = 1;
    std::optional<std::uint64_t> size;
    Shape shape = Shape::Ordinary;
    const char* outputName = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--sdb2") {
            version = ReportVersion::Sdb2;
        } else if (arg == "--sdb1") {
            version = ReportVersion::Sdb1;
        } else if (arg == "--seed" && i + 1 < argc) {
            const auto parsed = ParseNumber(argv[++i]);
            if (!parsed) return Usage();
            seed = *parsed;
        } else if (arg == "--shape" && i + 1 < argc) {
            const std::string_view name = argv[++i];
            if (name == "tiny") {
                shape = Shape::Tiny;
            } else if (name == "long-line") {
                shape = Shape::LongLine;
            } else if (name == "long-comment") {
                shape = Shape::LongComment;
            } else {
                return Usage();
            }
        } else if (!size) {
            size = ParseSize(arg);
            if (!size) return Usage();
        } else if (!outputName) {
            outputName = argv[i];
        } else {
            return Usage();
        }
    }
    if (!version || !size || !outputName) return Usage();
    if (shape != Shape::Ordinary && *version != ReportVersion::Sdb2) return Usage();

    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(outputName, "wb"));
    if (!file) {
        std::fprintf(stderr, "vok-generate-report: cannot create %s\n", outputName);
        return 1;
    }
    Random random(seed);
    Report report(file.get(), *version);
    if (shape == Shape::LongLine || shape == Shape::LongComment) {
        WriteLongShape(report, random, shape, *size);
    }
    while (shape == Shape::Tiny && report.Size() < *size) WriteTinyEntry(report, random);
    while (shape == Shape::Ordinary && report.Size() < *size) {
        if (*version == ReportVersion::Sdb2)
            WriteSdb2Entry(report, random);
        else
            WriteSdb1Entry(report, random);
    }
    const bool written = report.Finish();
    if (std::fclose(file.release()) != 0 || !written) {
        std::fprintf(stderr, "vok-generate-report: could not write %s\n", outputName);
        return 1;
    }
    std::printf("%s: %llu bytes, %llu entries\n", outputName,
                static_cast<unsigned long long>(report.Size()),
                static_cast<unsigned long long>(report.Entries()));
    return 0;
}
