// The mark that has a loop of a fixed count unrolled, in the spelling of each compiler Vok is
// built with; elsewhere the loop stays as it is.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define VOK_PRAGMA(text) _Pragma(#text)
#define VOK_UNROLL(count) VOK_PRAGMA(GCC unroll count)
#else
#define VOK_UNROLL(count)
#endif
