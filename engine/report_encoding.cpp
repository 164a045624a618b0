// Recognising how a report's text was saved, and reading it as the Windows-1252 text it would be.
#include "report_encoding.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "windows1252.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace vok {

namespace {

constexpr char32_t kByteOrderMark = 0xFEFF;

// The bytes a UTF-8 sequence takes, from its first byte; 0 for a byte that begins none.
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// True when bytes are the start of a sequence that the bytes after them may complete.
bool BeginsSequence(const char* bytes, std::size_t count) {
    const std::size_t length = SequenceLength(static_cast<unsigned char>(bytes[0]));
    if (length == 0 || count >= length) return false;
    for (std::size_t i = 1; i < count; ++i) {
        if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) return false;
    }
    return true;
}

// UTF-16 without a mark: of the units of the start, nearly every one has a NUL in the same half
// (a Latin letter's high byte) and hardly any in the other.
std::optional<ReportEncoding> Utf16WithoutMark(std::string_view start) {
    const std::size_t units = start.size() / 2;
    if (units < 4) return std::nullopt;
    // A report of one byte to a character holds no NUL, which one search tells.
    if (start.find('\0') == std::string_view::npos) return std::nullopt;
    std::size_t firstNul = 0;
    std::size_t secondNul = 0;
    for (std::size_t i = 0; i + 1 < start.size(); i += 2) {
        firstNul += start[i] == '\0';
        secondNul += start[i + 1] == '\0';
    }
    const auto most = [units](std::size_t count) { return count * 4 >= units * 3; };
    const auto few = [units](std::size_t count) { return count * 16 <= units; };
    if (most(secondNul) && few(firstNul)) return ReportEncoding::Utf16LittleEndian;
    if (most(firstNul) && few(secondNul)) return ReportEncoding::Utf16BigEndian;
    return std::nullopt;
}

// How many bytes at the start of text are ASCII. Nearly all of a report are: eight at a time.
std::size_t AsciiBytesAtStart(std::string_view text) {
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, text.data() + i, 8);
        if ((eight & 0x8080808080808080) != 0) break;
    }
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    return i;
}

void Put(char*& out, char32_t code, TextCounts& counts) {
    if (code == kByteOrderMark) return;
    const Windows1252Byte byte = Windows1252OfCodePoint(code);
    if (!byte.exact) ++counts.replaced;
    *out++ = byte.byte;
}

// Hands on what was decoded aside for a read with little room; 0 when nothing is left there.
std::size_t TakeSpare(std::string& spare, std::size_t& taken, char* buffer, std::size_t capacity) {
    const std::size_t count = std::min(capacity, spare.size() - taken);
    std::memcpy(buffer, spare.data() + taken, count);
    taken += count;
    return count;
}

}  // namespace

RecognisedEncoding RecogniseEncoding(std::string_view start) {
    if (start.starts_with("\xEF\xBB\xBF")) return {ReportEncoding::Utf8, 3};
    if (start.starts_with("\xFF\xFE")) return {ReportEncoding::Utf16LittleEndian, 2};
    if (start.starts_with("\xFE\xFF")) return {ReportEncoding::Utf16BigEndian, 2};
    if (const std::optional<ReportEncoding> utf16 = Utf16WithoutMark(start)) return {*utf16, 0};
    std::size_t characters = 0;  // of several bytes
    std::size_t invalid = 0;
    for (;;) {
        start.remove_prefix(AsciiBytesAtStart(start));
        if (start.empty()) break;
        const std::size_t length =
            DecodeUtf8(
                std::u8string_view(reinterpret_cast<const char8_t*>(start.data()), start.size()))
                .second;
        if (length > 0) {
            ++characters;
            start.remove_prefix(length);
        } else if (BeginsSequence(start.data(), start.size())) {
            break;  // cut off by the sample's end
        } else {
            ++invalid;
            start.remove_prefix(1);
        }
    }
    // One stray byte in a UTF-8 report (a line pasted in) does not make it Windows-1252.
    if (characters > 0 && invalid * 8 <= characters) return {ReportEncoding::Utf8, 0};
    return {};
}

std::size_t DecodeUtf8InPlace(char* bytes, std::size_t size, bool last, std::size_t& cut,
                              TextCounts& counts) {
    // The text is written over the bytes already decoded: it is never longer.
    char* out = bytes;
    std::size_t i = 0;
    cut = 0;
    while (i < size) {
#if defined(__SSE2__) || defined(_M_X64)
        // Nearly every byte of a report is ASCII, taken sixteen at a time up to the next one
        // that is not. Once the text lies sixteen bytes behind, the whole sixteen are stored
        // and what follows the ASCII is written over later.
        while (i + 16 <= size) {
            const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
            const auto high = static_cast<unsigned>(_mm_movemask_epi8(sixteen));
            const std::size_t behind = static_cast<std::size_t>(bytes + i - out);
            if (high == 0) {
                if (behind != 0) _mm_storeu_si128(reinterpret_cast<__m128i*>(out), sixteen);
                out += 16;
                i += 16;
                continue;
            }
            const auto ascii = static_cast<std::size_t>(std::countr_zero(high));
            if (behind >= 16) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), sixteen);
            } else if (behind != 0) {
                std::memmove(out, bytes + i, ascii);
            }
            out += ascii;
            i += ascii;
            break;
        }
        if (i == size) break;
#endif
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            *out++ = static_cast<char>(lead);
            ++i;
            continue;
        }
        // À to ÿ, the letters of nearly every name, are the same byte less the lead's bits.
        if (lead == 0xC3 && i + 1 < size &&
            (static_cast<unsigned char>(bytes[i + 1]) & 0xC0) == 0x80) {
            *out++ = static_cast<char>(0xC0 | (static_cast<unsigned char>(bytes[i + 1]) & 0x3F));
            i += 2;
            continue;
        }
        const auto [code, length] =
            DecodeUtf8(std::u8string_view(reinterpret_cast<const char8_t*>(bytes + i), size - i));
        if (length > 0) {
            Put(out, code, counts);
            i += length;
            continue;
        }
        if (!last && BeginsSequence(bytes + i, size - i)) {
            cut = size - i;
            break;
        }
        *out++ = static_cast<char>(lead);
        ++counts.invalid;
        ++i;
    }
    return static_cast<std::size_t>(out - bytes);
}

std::size_t ReportDecoder::ReadRaw(char* buffer, std::size_t capacity) {
    if (sampleTaken_ < sample_.size()) {
        const std::size_t count = std::min(capacity, sample_.size() - sampleTaken_);
        std::memcpy(buffer, sample_.data() + sampleTaken_, count);
        sampleTaken_ += count;
        if (sampleTaken_ == sample_.size()) sample_ = std::string();
        return count;
    }
    if (exhausted_ || !raw_) return 0;
    return std::min(raw_(buffer, capacity), capacity);
}

ReportEncoding ReportDecoder::Recognise() {
    if (!started_) {
        // The sample is gathered whole, however few bytes the source gives a read.
        started_ = true;
        sample_.resize(kEncodingSampleSize);
        std::size_t size = 0;
        while (size < sample_.size() && raw_) {
            const std::size_t count =
                std::min(raw_(sample_.data() + size, sample_.size() - size), sample_.size() - size);
            if (count == 0) {
                raw_ = nullptr;  // at its end: not asked again
                break;
            }
            size += count;
        }
        sample_.resize(size);
        const RecognisedEncoding recognised = RecogniseEncoding(sample_);
        encoding_ = recognised.encoding;
        sampleTaken_ = recognised.markLength;
    }
    return encoding_;
}

std::size_t ReportDecoder::Read(char* buffer, std::size_t capacity) {
    Recognise();
    const bool utf16 = encoding_ == ReportEncoding::Utf16LittleEndian ||
                       encoding_ == ReportEncoding::Utf16BigEndian;
    const std::size_t count = utf16 ? ReadUtf16(buffer, capacity) : ReadRaw(buffer, capacity);
    if (count > 0) anyBytes_ = true;
    return count;
}

std::size_t ReportDecoder::ReadUtf16(char* buffer, std::size_t capacity) {
    if (spareTaken_ < spare_.size()) return TakeSpare(spare_, spareTaken_, buffer, capacity);
    if (capacity < kLeastRoom) {
        char room[kLeastRoom];
        spare_.assign(room, ReadUtf16(room, kLeastRoom));
        spareTaken_ = 0;
        return TakeSpare(spare_, spareTaken_, buffer, capacity);
    }
    if (!rawBlock_) rawBlock_ = std::make_unique_for_overwrite<IoBlock>();
    char* const raw = rawBlock_->bytes;
    // Two bytes for every byte of text, and room for a "?" of a pair begun in the last read and
    // one of half a unit at the end.
    const std::size_t room = std::min(2 * (capacity - 2), IoBlock::kSize);
    for (;;) {
        std::size_t size = 0;
        if (std::exchange(carried_, false)) raw[size++] = carry_;
        const std::size_t count = ReadRaw(raw + size, room - size);
        if (count == 0) exhausted_ = true;
        size += count;
        const std::size_t text = DecodeUtf16(raw, size, buffer, exhausted_);
        // A read may give nothing of the text: a unit cut in two, a mark dropped.
        if (text > 0 || exhausted_) return text;
    }
}

std::size_t ReportDecoder::DecodeUtf16(const char* bytes, std::size_t size, char* text, bool last) {
    const bool bigEndian = encoding_ == ReportEncoding::Utf16BigEndian;
    char* out = text;
    std::size_t i = 0;
    const auto unpaired = [&] {
        *out++ = '?';
        counts_.invalid += 2;
    };
    for (; i + 2 <= size; i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        const char32_t unit =
            bigEndian ? (char32_t{first} << 8 | second) : (char32_t{second} << 8 | first);
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (highSurrogate_ != 0) {
            const char32_t pending = std::exchange(highSurrogate_, 0);
            if (low) {
                Put(out, 0x10000 + ((pending - 0xD800) << 10) + (unit - 0xDC00), counts_);
                continue;
            }
            unpaired();
        }
        if (high) {
            highSurrogate_ = unit;
        } else if (low) {
            unpaired();
        } else if (unit < 0x80) {
            *out++ = static_cast<char>(unit);
        } else {
            Put(out, unit, counts_);
        }
    }
    if (i < size) {  // half a unit
        if (last) {
            *out++ = '?';
            ++counts_.invalid;
        } else {
            carry_ = bytes[i];
            carried_ = true;
        }
    }
    if (last && highSurrogate_ != 0) {
        highSurrogate_ = 0;
        unpaired();
    }
    return static_cast<std::size_t>(out - text);
}

std::size_t Utf8Decoder::Read(char* buffer, std::size_t capacity) {
    if (spareTaken_ < spare_.size()) return TakeSpare(spare_, spareTaken_, buffer, capacity);
    if (capacity < kLeastRoom) {
        // Room for the bytes of a character cut in two and more: decoded aside.
        char room[kLeastRoom];
        spare_.assign(room, Read(room, kLeastRoom));
        spareTaken_ = 0;
        return TakeSpare(spare_, spareTaken_, buffer, capacity);
    }
    for (;;) {
        std::memcpy(buffer, carry_, carried_);
        std::size_t size = carried_;
        carried_ = 0;
        const std::size_t count =
            exhausted_ || !utf8_ ? 0
                                 : std::min(utf8_(buffer + size, capacity - size), capacity - size);
        if (count == 0) exhausted_ = true;
        size += count;
        std::size_t cut = 0;
        const std::size_t text = DecodeUtf8InPlace(buffer, size, exhausted_, cut, counts_);
        if (cut > 0) {
            carried_ = cut;  // completed by the next read
            std::memcpy(carry_, buffer + size - cut, cut);
        }
        // A read may give nothing of the text: a character cut in two, a mark dropped.
        if (text > 0 || exhausted_) return text;
    }
}

}  // namespace vok
