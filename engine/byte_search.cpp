// The search of a text for the first of two bytes, sixteen bytes at a time where SSE2 is there.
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

}  // namespace vok
