// Reports as they may reach the user: saved again as Unicode, their line ends changed. For the
// tests and the fuzz targets alike (no test framework here).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vok::test {

// How a report may have been saved on its way to the user: as the disc printed it, or opened and
// saved again as Unicode (Notepad's UTF-8, with or without a mark, and its "Unicode", UTF-16).
enum class Saving {
    AsPrinted,
    Utf8,
    Utf8WithMark,
    Utf16LittleEndian,
    Utf16BigEndian,
    Utf16WithoutMark
};
inline constexpr Saving kEverySaving[] = {Saving::AsPrinted,      Saving::Utf8,
                                          Saving::Utf8WithMark,   Saving::Utf16LittleEndian,
                                          Saving::Utf16BigEndian, Saving::Utf16WithoutMark};
std::string_view NameOf(Saving saving);
// The report's Windows-1252 bytes saved so (each byte the character Windows reads it as).
std::string Saved(std::string_view report, Saving saving);

// How the lines of a report of CR LF lines may end once it reached the user.
enum class LineEndMix { CrLf, Lf, CrLfThenLf, LfThenCrLf, Stretches };
inline constexpr LineEndMix kEveryLineEndMix[] = {LineEndMix::CrLf, LineEndMix::Lf,
                                                  LineEndMix::CrLfThenLf, LineEndMix::LfThenCrLf,
                                                  LineEndMix::Stretches};
std::string_view NameOf(LineEndMix mix);
// The report with its line ends changed to LF: every one, those of one half, or stretches of
// `stretch` lines in turn. None where a run of LF lines would be too short to be read as lines
// (the report must be longer).
std::optional<std::string> WithLineEnds(std::string_view crLfReport, LineEndMix mix,
                                        std::size_t stretch = 7);

}  // namespace vok::test
