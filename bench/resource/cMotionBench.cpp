// 1,000,000 samples of a track of each key encoding (1, 2, 3, 4, 6, 7, 9),
// played forward in steps of 0.37 frames and restarted at its end, through
// cMotion's samplers beside a hand-written decode loop per encoding that keeps
// its key index in locals and checks nothing. Both give the same values; the
// samplers must keep at least 0.8x the hand-written speed and allocate
// nothing on the heap.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "resource/cMotion.h"
#include "tools/formats/MotionWriter.h"

namespace {

constexpr u32 kSampleNum = 1000000;
constexpr f32 kStep = 0.37f;
constexpr u32 kFrameKeys = 241;  // frames 0-240 of the per-frame encodings
constexpr f32 kPi = 3.14159265358979f;

struct Out {
  f32 v[4];
};

struct TrackData {
  u8 format;
  bool quat;
  f32 end;  // frames played before the restart
  std::vector<u8> keys;
  cMotion::Track track;
};

std::vector<TrackData>& tracks() {
  static std::vector<TrackData>* all = [] {
    auto* out = new std::vector<TrackData>;
    std::vector<ZeVector3> v;
    std::vector<ZeQuaternion> q;
    std::vector<u32> lengths;
    for (u32 i = 0; i < kFrameKeys; ++i) {
      const f32 a = 0.05f * f32(i);
      v.push_back({std::sin(a) * 3.0f, f32(i) * 0.1f, std::cos(a)});
      const f32 h = 0.5f * a, s = std::sin(h);
      // Axis (0.6, 0.8, 0) turning, with the sign flipping now and then.
      const f32 sign = (i % 17) == 16 ? -1.0f : 1.0f;
      q.push_back({sign * 0.6f * s, sign * 0.8f * s, 0.0f, sign * std::cos(h)});
      lengths.push_back(1 + i % 4);
    }
    f32 walked = 0;
    for (u32 i = 0; i + 1 < kFrameKeys; ++i) walked += f32(lengths[i]);
    struct Make {
      u8 format;
      bool quat;
      f32 end;
      std::vector<u8> keys;
    } makes[] = {
        {1, false, f32(kFrameKeys - 1), motionWriter::encodeVectors(v)},
        {2, false, f32(kFrameKeys - 1), motionWriter::encodeVectors({v[3]})},
        {3, true, f32(kFrameKeys - 1), motionWriter::encodeQuatXyz(q)},
        {4, true, f32(kFrameKeys - 1), motionWriter::encodeQuatXyz({q[3]})},
        {6, true, walked + 1.0f, motionWriter::encodeQuatPacked(q, lengths)},
        {7, true, f32(kFrameKeys - 1), motionWriter::encodeQuatPolar(q)},
        {9, false, walked + 1.0f, motionWriter::encodeLinear(v, lengths)},
    };
    out->reserve(std::size(makes));
    for (Make& m : makes) {
      TrackData d{m.format, m.quat, m.end, std::move(m.keys), {}};
      out->push_back(std::move(d));
      TrackData& t = out->back();
      t.track = {t.format, 0, 2, 0, 1.0f, u32(t.keys.size()), t.keys.data(), {0.1f, 0.2f, 0.3f, 0.9f}};
      if (t.quat) {
        const f32 n = std::sqrt(0.1f * 0.1f + 0.2f * 0.2f + 0.3f * 0.3f + 0.9f * 0.9f);
        for (f32& r : t.track.mReference) r /= n;
      }
    }
    return out;
  }();
  return *all;
}

// ---- The hand-written side: the same arithmetic, no cursor, no checks.

f32 rd(const u8* p) {
  f32 v;
  std::memcpy(&v, p, 4);
  return v;
}
u32 rd32(const u8* p) {
  u32 v;
  std::memcpy(&v, p, 4);
  return v;
}
u64 rd64(const u8* p) {
  u64 v;
  std::memcpy(&v, p, 8);
  return v;
}

void lerp3(Out* o, const f32* a, const f32* b, f32 t) {
  for (u32 k = 0; k < 3; ++k) o->v[k] = a[k] + (b[k] - a[k]) * t;
  o->v[3] = 0.0f;
}

void copy3(Out* o, const f32* a) { o->v[0] = a[0], o->v[1] = a[1], o->v[2] = a[2], o->v[3] = 0.0f; }

void quatXyz(f32* q, const u8* p) {
  q[0] = rd(p), q[1] = rd(p + 4), q[2] = rd(p + 8);
  const f32 ww = 1.0f - q[0] * q[0] - q[1] * q[1] - q[2] * q[2];
  q[3] = std::sqrt(ww > 0.0f ? ww : 0.0f);
}

f32 packed(u64 w, u32 shift) {
  s32 v = s32((w >> shift) & 0x3FFF);
  if (v & 0x2000) v -= 0x4000;
  return f32(v) * (1.0f / 4096.0f);
}

void quatPacked(f32* q, const u8* p) {
  const u64 w = rd64(p);
  q[0] = packed(w, 42), q[1] = packed(w, 28), q[2] = packed(w, 14), q[3] = packed(w, 0);
}

void quatPolar(f32* q, const u8* p) {
  const u32 w = rd32(p);
  const f32 a = f32(w & 0x1FF) * (kPi / 1022.0f);
  const f32 b = f32((w >> 9) & 0x1FF) * (kPi / 1022.0f);
  const f32 u = f32((w >> 18) & 0x7FF) * (1.0f / 2047.0f);
  const f32 qw = 1.0f - u * u;
  const f32 s = std::sqrt(1.0f - qw * qw);
  q[0] = std::sin(a) * std::cos(b) * s, q[1] = std::sin(b) * s, q[2] = std::cos(a) * std::cos(b) * s,
  q[3] = qw;
  if (w & (1u << 29)) q[0] = -q[0];
  if (w & (1u << 30)) q[1] = -q[1];
  if (w & (1u << 31)) q[2] = -q[2];
}

f32 dot4(const f32* a, const f32* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]; }

void nlerp4(Out* o, const f32* a, const f32* b, f32 t) {
  const f32 side = dot4(a, b) < 0.0f ? -1.0f : 1.0f;
  const f32 wa = 1.0f - t, wb = side * t;
  f32 r[4];
  for (u32 k = 0; k < 4; ++k) r[k] = a[k] * wa + b[k] * wb;
  const f32 len = std::sqrt(dot4(r, r));
  if (len > 0.0f)
    for (u32 k = 0; k < 4; ++k) r[k] = r[k] * (1.0f / len) + r[k] * 0.0f;
  std::memcpy(o->v, r, 16);
}

void slerp4(Out* o, const f32* a, const f32* b, f32 t) {
  const f32 c = dot4(a, b), ac = std::fabs(c);
  f32 wa = 1.0f - t, wb = t;
  if (ac < 0.99999988f) {
    const f32 th = std::acos(ac), s = std::sin(th);
    wa = std::sin((1.0f - t) * th) / s;
    wb = std::sin(t * th) / s;
  }
  if (c < 0.0f) wa = -wa;
  for (u32 k = 0; k < 4; ++k) o->v[k] = a[k] * wa + b[k] * wb;
}

using QuatDecode = void (*)(f32*, const u8*);

// One sample per call of the per-frame and constant encodings.
void handFrame(const TrackData& d, f32 f, Out* o) {
  const u8* keys = d.keys.data();
  const f32* ref = d.track.mReference;
  const u32 size = d.format == 7 ? 4 : 12;
  const u32 last = u32(d.keys.size()) / size - 1;
  const u32 key = f < f32(last) ? u32(f) : last;
  const f32 t = f - std::floor(f);
  const u32 next = key < last ? key + 1 : last;
  const bool toRef = d.end <= f + 1.0f;
  switch (d.format) {
    case 1: {
      const f32 a[3] = {rd(keys + 12 * key), rd(keys + 12 * key + 4), rd(keys + 12 * key + 8)};
      const f32 b[3] = {rd(keys + 12 * next), rd(keys + 12 * next + 4), rd(keys + 12 * next + 8)};
      if (t == 0.0f)
        copy3(o, a);
      else
        lerp3(o, a, toRef ? ref : b, t);
      break;
    }
    case 2: {
      const f32 a[3] = {rd(keys), rd(keys + 4), rd(keys + 8)};
      copy3(o, a);
      break;
    }
    case 4:
      quatXyz(o->v, keys);
      break;
    default: {
      const QuatDecode decode = d.format == 3 ? quatXyz : quatPolar;
      f32 a[4], b[4];
      decode(a, keys + size * key);
      if (t == 0.0f) {
        std::memcpy(o->v, a, 16);
      } else {
        decode(b, keys + size * next);
        nlerp4(o, a, toRef ? ref : b, t);
      }
    }
  }
}

// The walked encodings, with the key index and its start frame in locals.
struct Walk {
  u32 i = 0;
  f32 start = 0.0f;
};

void handWalk(const TrackData& d, Walk* w, f32 f, Out* o) {
  const u8* keys = d.keys.data();
  const f32* ref = d.track.mReference;
  const u32 size = d.format == 9 ? 16 : 8;
  const u32 count = u32(d.keys.size()) / size;
  auto length = [&](u32 i) {
    return d.format == 9 ? rd32(keys + 16 * i + 12) : u32(rd64(keys + 8 * i) >> 56);
  };
  while (w->i + 1 < count) {
    const u32 len = length(w->i);
    if (len == 0 || f < w->start + f32(len)) break;
    w->start += f32(len);
    ++w->i;
  }
  const u32 len = length(w->i);
  const bool last = w->i + 1 >= count || len == 0;
  const f32 t = last ? f - std::floor(f) : (f - w->start) / f32(len);
  const bool toRef = !last && d.end <= f + 1.0f;
  if (d.format == 9) {
    const u8* p = keys + 16 * w->i;
    const f32 a[3] = {rd(p), rd(p + 4), rd(p + 8)};
    if (t == 0.0f) {
      copy3(o, a);
    } else {
      const f32 b[3] = {rd(p + 16), rd(p + 20), rd(p + 24)};
      lerp3(o, a, last || toRef ? ref : b, t);
    }
    return;
  }
  f32 a[4], b[4];
  quatPacked(a, keys + 8 * w->i);
  if (t == 0.0f) {
    std::memcpy(o->v, a, 16);
  } else if (last) {
    slerp4(o, a, ref, t);
  } else {
    if (!toRef) quatPacked(b, keys + 8 * (w->i + 1));
    nlerp4(o, a, toRef ? ref : b, t);
  }
}

// ---- The two sides, sample by sample.

void oursSample(const TrackData& d, cMotion::TrackCursor* c, f32 f, Out* o) {
  if (d.quat) {
    ZeQuaternion q;
    cMotion::evalQuatTrack(&q, c, f, d.end, ZeQuaternion{0, 0, 0, 1});
    o->v[0] = q.x, o->v[1] = q.y, o->v[2] = q.z, o->v[3] = q.w;
  } else {
    ZeVector3 v;
    cMotion::evalVectorTrack(&v, c, f, d.end, ZeVector3{0, 0, 0});
    o->v[0] = v.x, o->v[1] = v.y, o->v[2] = v.z, o->v[3] = 0.0f;
  }
}

template <class Sample>
void play(const TrackData& d, u32 samples, Sample&& sample) {
  f32 f = 0.0f;
  for (u32 n = 0; n < samples; ++n) {
    sample(f, n == 0 || f == 0.0f);
    f += kStep;
    if (f >= d.end) f = 0.0f;
  }
}

void runOurs(const TrackData& d, u32 samples, Out* sink) {
  cMotion::TrackCursor c;
  play(d, samples, [&](f32 f, bool restart) {
    if (restart) cMotion::initCursor(&c, &d.track);
    oursSample(d, &c, f, sink);
    benchmark::DoNotOptimize(sink);
  });
}

void runHand(const TrackData& d, u32 samples, Out* sink) {
  Walk w;
  const bool walked = d.format == 6 || d.format == 9;
  play(d, samples, [&](f32 f, bool restart) {
    if (restart) w = Walk{};
    if (walked)
      handWalk(d, &w, f, sink);
    else
      handFrame(d, f, sink);
    benchmark::DoNotOptimize(sink);
  });
}

// Both sides agree bit for bit on the first 200,000 samples of each track.
void checkSameValues() {
  for (const TrackData& d : tracks()) {
    cMotion::TrackCursor c;
    Walk w;
    const bool walked = d.format == 6 || d.format == 9;
    u32 n = 0;
    play(d, 200000, [&](f32 f, bool restart) {
      if (restart) {
        cMotion::initCursor(&c, &d.track);
        w = Walk{};
      }
      Out a, b;
      oursSample(d, &c, f, &a);
      if (walked)
        handWalk(d, &w, f, &b);
      else
        handFrame(d, f, &b);
      if (std::memcmp(&a, &b, sizeof a) != 0) {
        std::fprintf(stderr, "encoding %u differs at sample %u (frame %g): %g %g %g %g vs %g %g %g %g\n",
                     d.format, n, f, a.v[0], a.v[1], a.v[2], a.v[3], b.v[0], b.v[1], b.v[2], b.v[3]);
        std::exit(1);
      }
      ++n;
    });
  }
}

void BM_MotionSampler(benchmark::State& state) {
  const TrackData& d = tracks()[size_t(state.range(0))];
  Out sink;
  const u64 before = benchHeapAllocations();
  for (auto _ : state) runOurs(d, kSampleNum, &sink);
  state.counters["heap allocations"] = double(benchHeapAllocations() - before);
  state.SetItemsProcessed(int64_t(state.iterations()) * kSampleNum);
  char label[32];
  std::snprintf(label, sizeof label, "encoding %u", u32(d.format));
  state.SetLabel(label);
}

void BM_MotionHandDecode(benchmark::State& state) {
  const TrackData& d = tracks()[size_t(state.range(0))];
  Out sink;
  for (auto _ : state) runHand(d, kSampleNum, &sink);
  state.SetItemsProcessed(int64_t(state.iterations()) * kSampleNum);
  char label[32];
  std::snprintf(label, sizeof label, "encoding %u", u32(d.format));
  state.SetLabel(label);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  checkSameValues();
  std::vector<BenchRatio> ratios;
  std::vector<BenchCounterLimit> limits;
  for (size_t i = 0; i < tracks().size(); ++i) {
    char arg[32], code[16];
    std::snprintf(arg, sizeof arg, "/%zu", i);
    std::snprintf(code, sizeof code, "%u", u32(tracks()[i].format));
    benchmark::RegisterBenchmark("BM_MotionSampler", BM_MotionSampler)
        ->Arg(int64_t(i))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_MotionHandDecode", BM_MotionHandDecode)
        ->Arg(int64_t(i))
        ->Unit(benchmark::kMillisecond);
    ratios.push_back(
        {std::string("BM_MotionSampler") + arg, std::string("BM_MotionHandDecode") + arg, 0.8,
         std::string("1,000,000 samples of encoding ") + code + " vs a hand-written decode loop"});
    limits.push_back({std::string("BM_MotionSampler") + arg, "heap allocations", 0,
                      std::string("encoding ") + code + " sampling"});
  }
  return runBenchmarksWithRatios(ratios, limits);
}
