// Whether the hot loops can use the processor's 16-byte vector
// instructions (SSE2, always there on x86-64, with no build flag), and the
// choice between that code and the plain code kept for other processors.
#pragma once

#if defined(__SSE2__) || defined(_M_X64) || \
    (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define RICERCA_SSE2 1
#else
#define RICERCA_SSE2 0
#endif

// The tests run both variants on the same input and compare them.
enum class Variante { semplice, vettoriale };

inline constexpr Variante kVarianteMigliore =
    RICERCA_SSE2 ? Variante::vettoriale : Variante::semplice;
