// The searches for two bytes or a pair of letters, sixteen bytes at a time where SSE2 is there.
#include "byte_search.h"

#include <bit>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace vok {

std::size_t FindEitherBytePlain(std::string_view text, std::size_t from, char a, char b) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == a || text[i] == b) return i;
    }
    return std::string_view::npos;
}

std::size_t FindEitherByte(std::string_view text, std::size_t from, char a, char b) {
    std::size_t i = from;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i as = _mm_set1_epi8(a);
    const __m128i bs = _mm_set1_epi8(b);
    for (; i + 16 <= text.size(); i += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        const auto found = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(here, as), _mm_cmpeq_epi8(here, bs))));
        if (found != 0) return i + static_cast<std::size_t>(std::countr_zero(found));
    }
#endif
    // The last bytes, fewer than sixteen (or all of them without SSE2).
    return FindEitherBytePlain(text, i, a, b);
}

std::size_t FindLetterPairPlain(std::string_view text, std::size_t from, char first, char second) {
    for (std::size_t i = from; i + 1 < text.size(); ++i) {
        if ((text[i] | 0x20) == first && (text[i + 1] | 0x20) == second) return i;
    }
    return std::string_view::npos;
}

std::size_t FindLetterPair(std::string_view text, std::size_t from, char first, char second) {
    std::size_t i = from;
#if defined(__SSE2__) || defined(_M_X64)
    // Sixteen places at a time, each needing its next byte: the second load is one byte on.
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i firsts = _mm_set1_epi8(first);
    const __m128i seconds = _mm_set1_epi8(second);
    for (; i + 17 <= text.size(); i += 16) {
        const char* at = text.data() + i;
        const __m128i here =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), caseBit);
        const __m128i next =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1)), caseBit);
        const auto found = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(here, firsts), _mm_cmpeq_epi8(next, seconds))));
        if (found != 0) return i + static_cast<std::size_t>(std::countr_zero(found));
    }
    // The last places, fewer than sixteen: the sixteen places that end the text, those before i
    // masked off, rather than a byte at a time, where the text holds them.
    if (i + 1 < text.size() && text.size() >= 17) {
        const std::size_t base = text.size() - 17;
        const char* at = text.data() + base;
        const __m128i here =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), caseBit);
        const __m128i next =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1)), caseBit);
        const auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
                               _mm_cmpeq_epi8(here, firsts), _mm_cmpeq_epi8(next, seconds)))) >>
                           (i - base);
        return found != 0 ? i + static_cast<std::size_t>(std::countr_zero(found))
                          : std::string_view::npos;
    }
#endif
    // The last places, fewer than sixteen (or all of them without SSE2).
    return FindLetterPairPlain(text, i, first, second);
}

}  // namespace vok
