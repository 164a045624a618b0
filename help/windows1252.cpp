// Windows-1252 conversion by an exact table, so that it does not depend on how Qt was built.
#include "windows1252.h"

#include <QList>
#include <array>
#include <cstddef>

namespace vok {
namespace {

// 0x80 to 0x9F are the only bytes that differ from Latin-1.
constexpr std::array<char16_t, 32> kBlock80To9F = {
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178',
};

char16_t CharacterOf(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kBlock80To9F[static_cast<std::size_t>(byte - 0x80)];
    return byte;
}

char ByteOf(char32_t character) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
        return static_cast<char>(static_cast<unsigned char>(character));
    }
    for (std::size_t i = 0; i < kBlock80To9F.size(); ++i) {
        if (kBlock80To9F[i] == character)
            return static_cast<char>(static_cast<unsigned char>(0x80 + i));
    }
    return '?';
}

}  // namespace

QString FromWindows1252(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char byte : bytes) text.append(QChar(CharacterOf(static_cast<unsigned char>(byte))));
    return text;
}

std::string ToWindows1252(const QString& text) {
    std::string bytes;
    for (const char32_t character : text.toUcs4()) bytes += ByteOf(character);
    return bytes;
}

}  // namespace vok
