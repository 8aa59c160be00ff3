// A hand-threaded particle pool for the element cases: `n` records of
// `recordSize` bytes, all on the element's free list in pool order; take()
// moves the free head to the live tail as a spawn does.
#pragma once

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "effect/particle/EffectRandTable.h"
#include "effect/set/ElementWork.h"
#include "effect/set/uEffectEdit.h"

namespace effecttest {

struct ParticlePool {
  effectset::ElementWork element;
  u32 recordSize;
  u32 n;
  struct Free {
    void operator()(void* p) const { std::free(p); }
  };
  std::unique_ptr<u8, Free> storage;

  ParticlePool(u32 count, u32 size = 96) : recordSize(size), n(count) {
    storage.reset(static_cast<u8*>(std::aligned_alloc(16, size_t(count) * size + 16)));
    element.mRecordSize = u16(size);
    element.mCapacity = u16(count);
    effectset::Particle* prev = nullptr;
    for (u32 i = 0; i < count; ++i) {
      auto* p = new (storage.get() + size_t(i) * size) effectset::Particle();
      p->mPoolIndex = u16(i);
      p->mpPrev = prev;
      (prev ? prev->mpNext : element.mpFreeFirst) = p;
      prev = p;
    }
    element.mpFreeLast = prev;
  }
  effectset::Particle* at(u32 i) { return reinterpret_cast<effectset::Particle*>(storage.get() + size_t(i) * recordSize); }
  // The free head onto the live tail, alive, age 0; null when none is free.
  effectset::Particle* take() {
    effectset::Particle* p = element.mpFreeFirst;
    if (!p) return nullptr;
    element.mpFreeFirst = p->mpNext;
    (p->mpNext ? p->mpNext->mpPrev : element.mpFreeLast) = nullptr;
    p->mpPrev = element.mpLiveLast;
    p->mpNext = nullptr;
    (element.mpLiveLast ? element.mpLiveLast->mpNext : element.mpLiveFirst) = p;
    element.mpLiveLast = p;
    p->mAlive = 1;
    p->mAge = 0;
    return p;
  }
  // Pool indices of a list, first to last, checking the back links.
  template <class Out>
  static void order(const effectset::Particle* first, const effectset::Particle* last, Out& out) {
    const effectset::Particle* prev = nullptr;
    for (const effectset::Particle* p = first; p; prev = p, p = p->mpNext) {
      if (p->mpPrev != prev) out.push_back(-1);
      out.push_back(p->mPoolIndex);
    }
    if (prev != last) out.push_back(-2);
  }
};

// Tables of known values for a case: word i = i, unit i = i / 4096, unless
// the case writes its own entries.
struct RandomTableScope {
  std::vector<u32> words = std::vector<u32>(4096);
  std::vector<f32> units = std::vector<f32>(4096);
  RandomTableScope() {
    for (u32 i = 0; i < 4096; ++i) words[i] = i, units[i] = f32(i) / 4096.0f;
    uEffectEdit::sRandomWord = words.data();
    uEffectEdit::sRandomUnit = units.data();
  }
  ~RandomTableScope() {
    uEffectEdit::sRandomWord = EffectRandTable::kWords;
    uEffectEdit::sRandomUnit = EffectRandTable::kUnits;
  }
};

}  // namespace effecttest
