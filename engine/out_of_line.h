// The mark that keeps a function out of line, in the spelling of each compiler Vok is built with.
#pragma once

// For a body that its caller would otherwise take in whole, and then save and restore the
// registers it needs on every call, also on the calls that never run it.
#if defined(_MSC_VER) && !defined(__clang__)
#define VOK_OUT_OF_LINE __declspec(noinline)
#else
#define VOK_OUT_OF_LINE __attribute__((noinline))
#endif
