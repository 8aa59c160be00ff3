// Particle births of the effect units:
// - 10,000 billboard births (spawn point, collision block, move data, the
//   billboard's body, pattern) beside a plain loop writing the same record
//   fields from the same table draws (records compared first), and the same
//   births with three curves (parameter A, size, angle); heap allocations
//   counted;
// - 2,000 ground-probe births on a 2,000-triangle stage beside Bullet's
//   rayTest over the same segments on the same triangles (hits compared
//   first).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/effect/EffectTerrainStage.h"
#include "core/app/sMain.h"
#include "effect/particle/EffectRandTable.h"
#include "effect/particle/uEffectVFR.h"
#include "geometry/ZeGeomRecords.h"
#include "geometry/collision/rCollision.h"
#include "geometry/collision/sCollisionQuery.h"
#include "tools/collision/SbcTestMeshes.h"
#include "tools/effect/EffectKit.h"

namespace {

using Group = uEffectVFR::Group;

constexpr u32 kBirths = 10000;
// Each pool record is 256 bytes, with the move data starting at byte 176. The group's block offset
// and the plain loop both use these constants, so the two pools stay comparable byte for byte.
constexpr u32 kRecord = 256, kMotionAt = 176;

// T sets how many bytes are written, so callers name it when a literal's own type would be wrong:
// putAt<u16>(record, 84, 2) writes two bytes. The copy needs no alignment but checks no bounds, so
// the vector must already be long enough.
template <class T>
void putAt(std::vector<u8>& b, u32 offset, T v) {
  std::memcpy(b.data() + offset, &v, sizeof(T));
}

// A unit with one billboard group of kBirths records: a sphere spawn, the
// static motion kind, ranges for every value, optionally three curves.
struct BillboardGroup {
  uEffectVFR unit;
  Group group;
  std::vector<u8> generator = std::vector<u8>(uEffectVFR::GeneratorField::kSize, 0);
  std::vector<u8> motion = std::vector<u8>(256, 0);
  std::vector<u8> record = std::vector<u8>(1024, 0);
  // The group keeps raw pointers into these vectors, so they must not be resized once the
  // constructor has run.
  std::vector<u8> pool = std::vector<u8>(size_t(kBirths) * kRecord, 0);

  explicit BillboardGroup(bool curves) {
    uEffectVFR::initGroup(group, pool.data(), kRecord, kBirths);
    group.mpGenerator = generator.data();
    group.mpMotionBlock = motion.data();
    group.mMotionRoom = u32(motion.size());
    group.mBlockOffset[3] = kMotionAt;
    group.mpParticleBlock = record.data();
    group.mParticleRoom = u32(record.size());
    group.mParticleType = 0;
    // The emitter's origin is the matrix's translation row; the plain loop reads its spawn point
    // from here too.
    group.mMatrix.m[3] = ZeVector4(5, 1, -2, 1);
    putAt<f32>(motion, 8, 0.5f), putAt<f32>(motion, 12, 0.5f);  // wind weight
    putAt<u32>(record, 16, 0x07A50000u);
    // Each value is a base followed by a range, and a birth takes base + range * draw. A is thus 1
    // + 2 * draw.
    const f32 ranges[] = {1, 2, 0.5f, 1, 0.01f, 0.02f};  // A, size, size speed
    std::memcpy(record.data() + 24, ranges, sizeof ranges);
    putAt<u32>(record, 72, 0xFF804020u), putAt<u32>(record, 76, 0x80FFFFFFu);
    record[64] = 0x0F;
    // Start frame base 2 and range 6, the range inclusive: 2 + word % 7 gives frames 2 to 8.
    putAt<u16>(record, 84, 2), putAt<u16>(record, 86, 6);
    putAt<f32>(record, 88, 0.5f);
    const f32 angles[] = {0, 6.28f, -0.1f, 0.2f, 0, 4, 0.05f, 0.1f};  // angle, spin, B, B speed
    std::memcpy(record.data() + 368, angles, sizeof angles);
    // Pattern base 1 and count 4, the count exclusive, unlike the frame's range: 1 + word % 4
    // gives 1 to 4.
    record[56] = 1, record[57] = 4;
    if (curves) {
      const std::vector<u8> c = effectkit::buildFloatCurve({{0, 1.0f, 2.0f}, {30, 3.0f, 1.0f}}, 1, false);
      // The same curve bytes go to three places 128 bytes apart. A curve longer than that would
      // have its tail overwritten by the next copy.
      for (const u32 at : {512u, 640u, 768u}) std::memcpy(record.data() + at, c.data(), c.size());
      // These fields hold the curves' byte offsets within the record. They stay zero in the group
      // without curves.
      putAt<s32>(record, 48, 512), putAt<s32>(record, 52, 640), putAt<s32>(record, 400, 768);
    }
    // The unit draws through the group's counter, which is why setting that counter back in
    // reset() restarts the sequence of draws.
    unit.mpDrawCounter = &group.mRandomCounter;
  }
  // One call uses as many records as the pool holds, so call reset() before calling it again on
  // the same group.
  void birthAll() {
    for (u32 i = 0; i < kBirths; ++i) {
      uEffectVFR::ParticleHeader* p = uEffectVFR::takeParticle(group);
      unit.initParticle(group, p, 0.0f, nullptr);
    }
  }
  // Empties the live list and rewinds the draws, so every timed pass makes the same births from
  // the same table entries.
  void reset() {
    uEffectVFR::clearGroupParticles(group);
    group.mRandomCounter = 0;
  }
  const u8* at(u32 i) const { return pool.data() + size_t(i) * kRecord; }
};

// The plain loop: the same draws in the same order from the same record's
// values, the same fields.
struct PlainBirths {
  std::vector<u8> pool = std::vector<u8>(size_t(kBirths) * kRecord, 0);
  // Held by reference: the group must outlive this object.
  const BillboardGroup& source;  // its record, move block and emitter
  u32 counter = 0;
  explicit PlainBirths(const BillboardGroup& g) : source(g) {}
  // The counter moves before the read, so from 0 the first draw is entry 1, and the mask wraps it
  // at the table's end. unit() and word() share the counter, so one extra or missing draw of
  // either kind shifts every later value.
  f32 unit() { return EffectRandTable::kUnits[++counter & EffectRandTable::kMask]; }
  u32 word() { return EffectRandTable::kWords[++counter & EffectRandTable::kMask]; }
  template <class T>
  static T at(const u8* p, u32 offset) {
    T v;
    std::memcpy(&v, p + offset, sizeof(T));
    return v;
  }
  // Always uses one draw, even when the range is zero. With base 0.5, range 0.5 and a draw of 0.5
  // the result is 0.75.
  f32 pair(const u8* p, u32 offset) {
    const f32 f = unit();
    return at<f32>(p, offset) + at<f32>(p, offset + 4) * f;
  }
  // Mixes two packed colours byte by byte, giving y at t = 0 and x at t = 1, and truncates each
  // byte. For the low bytes 0x20 of x and 0xFF of y at t = 0.5: 127.5 + 16 = 143.5, stored as 143.
  static u32 blend(u32 x, u32 y, f32 t) {
    u32 out = 0;
    for (u32 s = 0; s < 32; s += 8)
      out |= (u32(s32((1.0f - t) * f32((y >> s) & 0xFF) + t * f32((x >> s) & 0xFF))) & 0xFF) << s;
    return out;
  }
  void birthAll() {
    counter = 0;
    const u8* rec = source.record.data();
    const u8* move = source.motion.data();
    const ZeVector4& origin = source.group.mMatrix.m[3];
    for (u32 i = 0; i < kBirths; ++i) {
      u8* r = pool.data() + size_t(i) * kRecord;
      // Clears what the last pass left, and gives zero to the gaps that no line below writes but
      // the comparison still covers.
      std::memset(r, 0, kRecord);
      // The header: the live list's links, the pool index, alive.
      u8* const links[2] = {i ? r - kRecord : nullptr, nullptr};
      std::memcpy(r, links, 16);
      // The record before gets its next link only now, once this one exists; the last record's
      // next link stays null.
      if (i) std::memcpy(r - kRecord + 8, &r, 8);
      const u16 index = u16(i);
      std::memcpy(r + 16, &index, 2);
      r[18] = 1;
      // The point at the emitter's origin.
      const f32 key[4] = {origin.x, origin.y, origin.z, 0};
      std::memcpy(r + 48, key, 16), std::memcpy(r + 64, key, 16);
      // The collision block: no collision, the weight.
      r[kMotionAt] = 2;
      const f32 weight = pair(move, 8);
      std::memcpy(r + kMotionAt + 4, &weight, 4);
      // The body.
      const u32 startBase = at<u16>(rec, 84), startRange = at<u16>(rec, 86);
      // The word is drawn before the range is tested, so a zero range still uses up a draw. With
      // base 2, range 6 and word 20, the frame is 2 + 20 % 7 = 8.
      const u32 w = word();
      const f32 frame = f32(startRange ? startBase + w % (startRange + 1) : startBase);
      // The source record leaves both animation bytes zero, so the result is 0, yet the draw must
      // still be made to keep the later ones in step.
      const u32 animRange = rec[83], aw = word();
      const u16 anim = u16(animRange ? rec[82] + aw % (animRange + 1) : rec[82]);
      // From here to the pattern the order of the statements is the order of the draws. Swapping
      // two of them gives both different values and fails the comparison.
      const f32 a = pair(rec, 24);
      const u32 colour = blend(at<u32>(rec, 72), at<u32>(rec, 76), unit());
      const f32 size = pair(rec, 32);
      const f32 sizeSpeed = pair(rec, 40);
      const f32 angle = pair(rec, 368);
      const f32 spin = pair(rec, 376);
      const f32 b = pair(rec, 384);
      const f32 bSpeed = pair(rec, 392);
      const u32 count = rec[57];
      // Unlike the draws above, this one is skipped when the count is zero. With base 1, count 4
      // and word 10 the pattern is 1 + 10 % 4 = 3.
      const u8 pattern = u8(count ? rec[56] + word() % count : rec[56]);
      const f32 values[4] = {a, size, angle, b};
      std::memcpy(r + 40, &frame, 4), std::memcpy(r + 44, &frame, 4);
      std::memcpy(r + 80, &colour, 4), std::memcpy(r + 84, &colour, 4);
      // A, size, angle and B are stored twice in a row, at bytes 88 and 104.
      std::memcpy(r + 88, values, 16), std::memcpy(r + 104, values, 16);
      const u16 counterWords[4] = {0, anim, 0, 0};
      std::memcpy(r + 120, counterWords, 8);
      std::memcpy(r + 128, &frame, 4);
      std::memcpy(r + 132, rec + 88, 4);
      const u32 word16 = at<u32>(rec, 16);
      // Repacks three fields of the source word. For 0x07A50000: 7 << 5 is 0xE0, 5 << 8 is 0x500
      // and 0xA << 12 is 0xA000, together 0xA5E0.
      const u32 drawState[2] = {((word16 >> 24) & 0x7) << 5 | ((word16 >> 16) & 0xF) << 8 | ((word16 >> 20) & 0xF) << 12,
                                source.group.mDrawFlags};
      std::memcpy(r + 136, drawState, 8);
      std::memcpy(r + 144, &colour, 4);
      std::memcpy(r + 152, &a, 4);
      std::memcpy(r + 160, &sizeSpeed, 4);
      std::memcpy(r + 168, &spin, 4);
      std::memcpy(r + 172, &bSpeed, 4);
      r[30] = pattern;
      // A flag bit is set only for a speed that is not zero: 0x1 for size, 0x1000 for B.
      const u16 flags = u16((sizeSpeed != 0.0f ? 0x1 : 0) | (bSpeed != 0.0f ? 0x1000 : 0));
      std::memcpy(r + 28, &flags, 2);
    }
  }
};

// Both sides write the same body, keys and collision head.
bool sameRecords() {
  BillboardGroup ours(false);
  PlainBirths plain(ours);
  ours.birthAll();
  plain.birthAll();
  for (u32 i = 0; i < kBirths; ++i) {
    const u8* a = ours.at(i);
    const u8* b = plain.pool.data() + size_t(i) * kRecord;
    // The header from the pool index on, the keys, the body, the move data's head.
    if (std::memcmp(a + 16, b + 16, 176 - 16) || std::memcmp(a + kMotionAt, b + kMotionAt, 8)) {
      std::fprintf(stderr, "birth %u differs from the plain loop's\n", i);
      return false;
    }
  }
  return true;
}

void runBirths(benchmark::State& state, bool curves) {
  BillboardGroup g(curves);
  u64 allocs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    g.reset();
    state.ResumeTiming();
    // Read after the reset, so only the births are counted. The counter reported is the total over
    // all iterations, not a figure per birth.
    const u64 before = benchHeapAllocations();
    g.birthAll();
    allocs += benchHeapAllocations() - before;
    benchmark::DoNotOptimize(g.pool.data());
  }
  state.counters["allocs"] = double(allocs);
  state.SetItemsProcessed(s64(state.iterations()) * kBirths);
}

void BM_BillboardBirths(benchmark::State& state) { runBirths(state, false); }
BENCHMARK(BM_BillboardBirths)->Unit(benchmark::kMillisecond);

void BM_BillboardBirthsThreeCurves(benchmark::State& state) { runBirths(state, true); }
BENCHMARK(BM_BillboardBirthsThreeCurves)->Unit(benchmark::kMillisecond);

void BM_BillboardBirthsPlainLoop(benchmark::State& state) {
  // Only supplies the record, move block and emitter; no births are made in it. It is declared
  // before the plain loop that refers to it, so it is destroyed after it.
  const BillboardGroup source(false);
  PlainBirths plain(source);
  for (auto _ : state) {
    plain.birthAll();
    benchmark::DoNotOptimize(plain.pool.data());
  }
  state.SetItemsProcessed(s64(state.iterations()) * kBirths);
}
BENCHMARK(BM_BillboardBirthsPlainLoop)->Unit(benchmark::kMillisecond);

// ---- ground probes ----

constexpr u32 kProbes = 2000;
constexpr f32 kHalf = 800.0f, kAcross = 900.0f;

struct ProbeStage : EffectTerrainStage {
  std::vector<ZeVector3> emitters;
  ProbeStage() {
    // Emitters on a grid over the stage, above and below its ground, and
    // every fifth too high for the probe to reach it.
    for (u32 i = 0; i < kProbes; ++i) {
      // A grid of 50 columns by 40 rows, 2,000 in all, with both axes running from -900 to 900: i
      // = 0 is one corner and i = 1999 the opposite one.
      const f32 x = -kAcross + 2 * kAcross * f32(i % 50) / 49.0f, z = -kAcross + 2 * kAcross * f32(i / 50) / 39.0f;
      // The test for five comes first, so i = 15 gets 3000, not -50. From 3000 the probe spans
      // 2200 to 3800.
      emitters.emplace_back(x, i % 5 == 0 ? 3000.0f : i % 3 == 0 ? -50.0f : 150.0f, z);
    }
  }
  // Runs upward, from 800 below the emitter to 800 above, so Bullet's closest hit is the lowest
  // crossing.
  ZeSegment segment(u32 i) const {
    const ZeVector3& e = emitters[i];
    return ZeSegment(ZeVector3(e.x, e.y - kHalf, e.z), ZeVector3(e.x, e.y + kHalf, e.z));
  }
};

ProbeStage& stage() {
  // Built on the first call, which main makes through sameHits(), so building the stage falls
  // outside the timed loops.
  static ProbeStage s;
  return s;
}

struct ProbeGroup : BillboardGroup {
  ProbeGroup() : BillboardGroup(false) {
    generator[uEffectVFR::BirthField::kProbeFlags] = uEffectVFR::BirthField::kProbeOn;
    // The same half length as ProbeStage::segment() uses; the two must agree for the hits to be
    // comparable.
    putAt<f32>(generator, uEffectVFR::BirthField::kProbeHalf, kHalf);
  }
  // Births at each emitter; the points born, or the discarded ones as NaN.
  void probeAll(const ProbeStage& s, std::vector<ZeVector3>* out) {
    for (u32 i = 0; i < kProbes; ++i) {
      group.mMatrix.m[3] = ZeVector4(s.emitters[i].x, s.emitters[i].y, s.emitters[i].z, 1);
      uEffectVFR::ParticleHeader* p = uEffectVFR::takeParticle(group);
      const u32 flags = unit.initParticle(group, p, 0.0f, nullptr);
      if (out) {
        const ZeVector3& key = static_cast<uEffectVFR::ParticleRecord*>(p)->mPos[0];
        // Bit 0 of the flags marks a discarded birth. The key is read before the unlink below,
        // while the particle is still in the group. The benchmark passes no vector, so this
        // copying is neither timed nor counted.
        out->push_back(flags & 1 ? ZeVector3(NAN, NAN, NAN) : ZeVector3(key.x, key.y, key.z));
      }
      if (flags & 1) uEffectVFR::unlinkParticle(group, p);
    }
  }
};

// Bullet's closest hit of segment i, or NaN.
ZeVector3 bulletHit(ProbeStage& s, u32 i) {
  const ZeSegment seg = s.segment(i);
  const btVector3 from(seg.a.x, seg.a.y, seg.a.z), to(seg.b.x, seg.b.y, seg.b.z);
  btCollisionWorld::ClosestRayResultCallback result(from, to);
  s.bullet.world.rayTest(from, to, result);
  if (!result.hasHit()) return ZeVector3(NAN, NAN, NAN);
  return ZeVector3(result.m_hitPointWorld.x(), result.m_hitPointWorld.y(), result.m_hitPointWorld.z());
}

bool sameHits() {
  ProbeStage& s = stage();
  ProbeGroup g;
  std::vector<ZeVector3> ours;
  g.probeAll(s, &ours);
  u32 hits = 0;
  for (u32 i = 0; i < kProbes; ++i) {
    const ZeVector3 theirs = bulletHit(s, i);
    const bool a = !std::isnan(ours[i].x), b = !std::isnan(theirs.x);
    // Both sides must agree on hit or miss, and the points are compared only when both hit, to
    // within 0.05.
    if (a != b || (a && (ours[i] - theirs).length() > 0.05f)) {
      std::fprintf(stderr, "probe %u: (%g %g %g) beside Bullet's (%g %g %g)\n", i, double(ours[i].x), double(ours[i].y),
                   double(ours[i].z), double(theirs.x), double(theirs.y), double(theirs.z));
      return false;
    }
    hits += a;
  }
  std::printf("ground probes: %u of %u hit\n", hits, kProbes);
  // Demands at least one hit and one miss, since a stage giving only one outcome would leave the
  // other unchecked.
  return hits > 0 && hits < kProbes;
}

void BM_GroundProbeBirths(benchmark::State& state) {
  ProbeStage& s = stage();
  ProbeGroup g;
  u64 allocs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    g.reset();
    state.ResumeTiming();
    const u64 before = benchHeapAllocations();
    g.probeAll(s, nullptr);
    allocs += benchHeapAllocations() - before;
  }
  state.counters["allocs"] = double(allocs);
  state.SetItemsProcessed(s64(state.iterations()) * kProbes);
}
BENCHMARK(BM_GroundProbeBirths)->Unit(benchmark::kMillisecond);

void BM_BulletGroundRays(benchmark::State& state) {
  ProbeStage& s = stage();
  for (auto _ : state)
    for (u32 i = 0; i < kProbes; ++i) benchmark::DoNotOptimize(bulletHit(s, i));
  state.SetItemsProcessed(s64(state.iterations()) * kProbes);
}
BENCHMARK(BM_BulletGroundRays)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Nothing is timed unless both checks pass, and the hits are checked only after the records have
  // matched. The tables below name benchmarks and counters by string, so renaming one means
  // changing its rows too.
  if (!sameRecords() || !sameHits()) return 1;
  return runBenchmarksWithRatios(
      {
          {"BM_BillboardBirths", "BM_BillboardBirthsPlainLoop", 0.7, "billboard births vs a plain loop"},
          {"BM_BillboardBirthsThreeCurves", "BM_BillboardBirthsPlainLoop", 0,
           "billboard births with three curves vs the plain loop without"},
          {"BM_GroundProbeBirths", "BM_BulletGroundRays", 0.5, "ground-probe births vs btCollisionWorld::rayTest"},
      },
      {
          {"BM_BillboardBirths", "allocs", 0, "billboard births allocate nothing"},
          {"BM_BillboardBirthsThreeCurves", "allocs", 0, "curve births allocate nothing"},
          {"BM_GroundProbeBirths", "allocs", 0, "probe births allocate nothing"},
      });
}
