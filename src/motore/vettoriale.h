// The vector code of the hot loops: whether it is built (the processor's
// 16-byte SSE2 instructions, always there on x86-64, with no build flag),
// the choice between it and the plain code kept for other processors
// (Variante), and the one bit helper its loops share.
#pragma once

// -DRICERCA_SSE2=0 builds the plain code only, as for other processors.
#ifndef RICERCA_SSE2
#if defined(__SSE2__) || defined(_M_X64)
#define RICERCA_SSE2 1
#else
#define RICERCA_SSE2 0
#endif
#endif

#include <cstdint>
#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif

// Where the lowest bit set in a mask of found bytes is (the mask is not 0).
inline int primo_bit(std::uint64_t maschera) {
#if defined(_MSC_VER) && !defined(__clang__)
  unsigned long indice;
  _BitScanForward64(&indice, maschera);
  return static_cast<int>(indice);
#else
  return __builtin_ctzll(maschera);
#endif
}

// The tests run both variants on the same input and compare them.
enum class Variante { semplice, vettoriale };

inline constexpr Variante kVarianteMigliore =
    RICERCA_SSE2 ? Variante::vettoriale : Variante::semplice;
