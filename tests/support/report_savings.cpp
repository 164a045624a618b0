// Reports as they may reach the user: saved again as Unicode, their line ends changed.
#include "report_savings.h"

#include <vector>

#include "line_feed_stretches.h"
#include "text.h"

namespace vok::test {

std::string_view NameOf(Saving saving) {
    switch (saving) {
        case Saving::AsPrinted:
            return "as printed";
        case Saving::Utf8:
            return "UTF-8";
        case Saving::Utf8WithMark:
            return "UTF-8 with its mark";
        case Saving::Utf16LittleEndian:
            return "UTF-16 LE";
        case Saving::Utf16BigEndian:
            return "UTF-16 BE";
        case Saving::Utf16WithoutMark:
            return "UTF-16 LE without its mark";
    }
    return "?";
}

// Works byte by byte: the mark first if the saving has one, then each Windows-1252 byte as its
// code point, written in UTF-8 or as one UTF-16 unit.
std::string Saved(std::string_view report, Saving saving) {
    if (saving == Saving::AsPrinted) return std::string(report);
    std::string saved;
    // One unit is enough for a character, as Windows-1252 has none above U+FFFF. The euro sign,
    // U+20AC, becomes AC 20 with the low byte first and 20 AC for Utf16BigEndian.
    const auto unit = [&saved, saving](char32_t code) {
        const auto high = static_cast<char>(code >> 8);
        const auto low = static_cast<char>(code & 0xFF);
        if (saving == Saving::Utf16BigEndian) {
            (saved += high) += low;
        } else {
            (saved += low) += high;
        }
    };
    switch (saving) {
        case Saving::Utf8WithMark:
            saved = "\xEF\xBB\xBF";
            break;
        case Saving::Utf16LittleEndian:
        case Saving::Utf16BigEndian:
            // Going through unit gives the mark the byte order of the text: FF FE or FE FF.
            unit(0xFEFF);
            break;
        default:
            break;
    }
    for (const char byte : report) {
        const char32_t code = CodePointOfWindows1252(byte);
        if (saving == Saving::Utf8 || saving == Saving::Utf8WithMark) {
            AppendUtf8(saved, code);
        } else {
            // Utf16WithoutMark comes here too and gets the low byte first.
            unit(code);
        }
    }
    return saved;
}

std::string_view NameOf(LineEndMix mix) {
    switch (mix) {
        case LineEndMix::CrLf:
            return "CR LF";
        case LineEndMix::Lf:
            return "LF";
        case LineEndMix::CrLfThenLf:
            return "CR LF, then LF";
        case LineEndMix::LfThenCrLf:
            return "LF, then CR LF";
        case LineEndMix::Stretches:
            return "stretches of each in turn";
    }
    return "?";
}

// Cuts the report at each CR LF and joins the lines again with the ends the mix gives them. A lone
// CR or LF stays inside its line.
std::optional<std::string> WithLineEnds(std::string_view crLfReport, LineEndMix mix,
                                        std::size_t stretch) {
    std::vector<std::string_view> lines;
    // Each step takes the line and its end off crLfReport, so after the loop it holds just the
    // text behind the last CR LF.
    for (std::size_t end; (end = crLfReport.find("\r\n")) != std::string_view::npos;
         crLfReport.remove_prefix(end + 2)) {
        lines.push_back(crLfReport.substr(0, end));
    }
    // Rounded down: of 5 lines, CrLfThenLf leaves 0 and 1 as they are and changes 2 to 4.
    const std::size_t half = lines.size() / 2;
    std::string changed;
    std::size_t run = 0;  // lines in a row ending with LF alone
    bool tooShort = false;
    // Goes one step past the last line, so that a run reaching the end of the report is measured
    // too.
    for (std::size_t i = 0; i <= lines.size(); ++i) {
        bool lineFeed = false;
        switch (mix) {
            case LineEndMix::CrLf:
                break;
            case LineEndMix::Lf:
                lineFeed = true;
                break;
            case LineEndMix::CrLfThenLf:
                lineFeed = i >= half;
                break;
            case LineEndMix::LfThenCrLf:
                lineFeed = i < half;
                break;
            case LineEndMix::Stretches:
                lineFeed = i / stretch % 2 == 1;
                break;
        }
        if (i == lines.size() || !lineFeed) {
            // A run too short to be a stretch would read as stray LFs, unless no CR is left.
            tooShort = tooShort || (run > 0 && run < LineFeedStretches::kLinesOfAStretch);
            run = 0;
        }
        if (i == lines.size()) break;
        if (lineFeed) ++run;
        (changed += lines[i]) += lineFeed ? "\n" : "\r\n";
    }
    changed += crLfReport;  // what follows the last line end
    // Looks at the finished text, so a CR inside a line or in the tail counts as well.
    const bool anyCarriageReturn = changed.find('\r') != std::string::npos;
    if (tooShort && anyCarriageReturn) return std::nullopt;
    return changed;
}

}  // namespace vok::test
