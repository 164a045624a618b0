// The lines of a GEDCOM file: level, tag and value, ended with CR LF, within the line length
// 5.5.1 allows, an "@" of a value doubled as each version wants it.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "death_record.h"
#include "line_io.h"

namespace vok {

// The longest line of a 5.5.1 file, in bytes, its CR LF included.
inline constexpr std::size_t kGedcomLineLimit = 255;

inline constexpr std::string_view kBom = "\xEF\xBB\xBF";
inline constexpr std::string_view kLineEnd = "\r\n";

// ---- What 5.5.1 holds ----------------------------------------------------------------------

// The constructs Vok writes whose values 5.5.1 holds to a length, in characters, each on one line:
// CONC continues none of them (only a NOTE, its CONT lines, and the source's TITL and AUTH). 7.0
// sets no such limits.
inline constexpr std::size_t kLongestName = 120;        // NAME, GIVN, SURN
inline constexpr std::size_t kLongestPlace = 120;       // PLAC
inline constexpr std::size_t kLongestAddressLine = 60;  // ADDR and its CONT lines, ADR1, CITY
inline constexpr std::size_t kLongestPostcode = 10;     // POST
inline constexpr std::size_t kLongestDate = 35;         // DATE, a date phrase's "(" and ")" too
inline constexpr std::size_t kLongestFact = 90;         // FACT
inline constexpr std::size_t kLongestSourcePage = 248;  // PAGE

// The bytes a 5.5.1 line holds after "N TAG ", its line end aside.
constexpr std::size_t ValueRoom(std::string_view tag) {
    return kGedcomLineLimit - kLineEnd.size() - 3 - tag.size();
}

// The bytes a value takes in 5.5.1, which writes an "@" twice.
std::size_t WrittenSize(std::string_view value);
// The characters of a UTF-8 text.
std::size_t CharactersOf(std::string_view utf8);

// Where a value too long for its construct is cut: after the last word that ends within
// longest characters (and within room bytes, "@" counted twice as it is written), with no space
// or comma left at the end; a first word longer than that is cut at the limit.
std::size_t WordCut(std::string_view value, std::size_t longest, std::size_t room);

// Where a 5.5.1 value too long for its line is cut: at most room bytes, never inside a UTF-8
// sequence or an "@@", and between two characters that are no spaces (readers drop a space at
// either end of a piece). Text with no such place within reach (spaces every other character)
// breaks the line at a space instead: that space becomes the line break of a CONT.
struct Cut {
    std::size_t at = 0;
    bool atSpace = false;  // the byte at "at" is a space that the line break takes the place of
};
Cut CutPoint(std::string_view value, std::size_t room);

class GedcomLines {
public:
    // escaped is room for a value whose "@" are doubled, reused from line to line.
    GedcomLines(LineWriter& writer, GedcomVersion version, std::string& escaped)
        : writer_(writer), version_(version), escaped_(escaped) {}

    GedcomVersion Version() const { return version_; }
    // Where the next line starts, as LineWriter::Written counts.
    std::uint64_t Written() const { return writer_.Written(); }

    // A line with no value, or one whose value is written as it is (a pointer).
    void Raw(char level, std::string_view tag, std::string_view value = {}) {
        if (PutLine(level, tag, value)) return;
        Start(level, tag);
        if (!value.empty()) {
            writer_.Write(' ');
            writer_.Write(value);
        }
        writer_.EndLine();
    }

    // A line whose value 5.5.1 holds to longest characters on its one line: there cut at a word
    // (WordCut), whole in 7.0. True when it was cut, so that the caller keeps it whole elsewhere.
    bool Bounded(char level, std::string_view tag, std::string_view value, std::size_t longest) {
        if (version_ == GedcomVersion::V70) {
            Text(level, tag, value);
            return false;
        }
        // Nearly every value is short enough as it is, "@" written twice and all.
        if (value.size() <= longest && 2 * value.size() <= ValueRoom(tag)) {
            Text(level, tag, value);
            return false;
        }
        const std::size_t cut = WordCut(value, longest, ValueRoom(tag));
        Text(level, tag, value.substr(0, cut));
        return cut < value.size();
    }

    // A line with a text value (UTF-8), escaped and, in 5.5.1, continued with CONC when long.
    void Text(char level, std::string_view tag, std::string_view value) {
        if (value.empty()) {
            Raw(level, tag);
            return;
        }
        if (version_ == GedcomVersion::V70) {
            if (value.front() != '@' && PutLine(level, tag, value)) return;
            Start(level, tag);
            writer_.Write(' ');
            if (value.front() == '@') writer_.Write('@');  // 7.0 doubles only a leading "@"
            writer_.Write(value);
            writer_.EndLine();
            return;
        }
        if (value.find('@') != std::string_view::npos) value = DoubledAts(value);
        for (;;) {
            const std::size_t room = ValueRoom(tag);
            if (value.size() <= room) break;
            const Cut cut = CutPoint(value, room);
            Start(level, tag);
            writer_.Write(' ');
            writer_.Write(value.substr(0, cut.at));
            writer_.EndLine();
            value.remove_prefix(cut.at + (cut.atSpace ? 1 : 0));
            if (tag != "CONC" && tag != "CONT") ++level;  // CONC belongs to what CONT continues
            tag = cut.atSpace ? "CONT" : "CONC";
        }
        if (PutLine(level, tag, value)) return;
        Start(level, tag);
        writer_.Write(' ');
        writer_.Write(value);
        writer_.EndLine();
    }

private:
    // A record writes a dozen lines or more: a line that fits in the writer's block, as nearly
    // every one does, is put there in one go, "level tag value" and its line end (no value: no
    // space). False where it does not fit: it is then written piece by piece.
    bool PutLine(char level, std::string_view tag, std::string_view value) {
        const std::size_t size =
            2 + tag.size() + (value.empty() ? 0 : 1 + value.size()) + kLineEnd.size();
        return writer_.WriteInBlock(size, 0, [&](char* to) {
            *to++ = level;
            *to++ = ' ';
            // Nearly every tag has four letters: a move of a fixed size, without a call.
            if (tag.size() == 4) {
                std::memcpy(to, tag.data(), 4);
            } else {
                std::memcpy(to, tag.data(), tag.size());
            }
            to += tag.size();
            if (!value.empty()) {
                *to++ = ' ';
                std::memcpy(to, value.data(), value.size());
                to += value.size();
            }
            std::memcpy(to, kLineEnd.data(), kLineEnd.size());
        });
    }

    void Start(char level, std::string_view tag) {
        writer_.Write(level);
        writer_.Write(' ');
        writer_.Write(tag);
    }

    // 5.5.1 doubles every "@" of a value.
    std::string_view DoubledAts(std::string_view value) {
        escaped_.clear();
        for (char c : value) {
            escaped_.push_back(c);
            if (c == '@') escaped_.push_back('@');
        }
        return escaped_;
    }

    LineWriter& writer_;
    GedcomVersion version_;
    std::string& escaped_;
};

}  // namespace vok
