// The process-wide random number generator: Marsaglia's four-word xorshift with
// the shift triple 15, 4, 21. Every ZeRandom shares the one state.
#pragma once

#include "core/ZeTypes.h"

class ZeRandom {
public:
  static constexpr u32 kStartWords[4] = {123456789u, 362436069u, 521288629u, 88675123u};
  static constexpr u32 kDefaultSeed = 4357;

  // Seeds the shared state with kDefaultSeed.
  ZeRandom();

  // Mixes x into the current state; the outcome depends on the state before.
  static void seed(u32 x);
  // The program's generator object, seeded once at start-up; systems that hand
  // out a generator object give this one rather than make (and seed) another.
  static ZeRandom* global();
  static u32 next();
  // n draws in a row, under one hold of the state: the same values n calls
  // of next() would give on one thread.
  static void next(u32* out, u32 n);
  // next() / 2^32, always below 1.
  static f32 nextFloat();

  // The four state words, for tests and for saving a sequence position.
  static void getState(u32 out[4]);
  static void setState(const u32 words[4]);
};
