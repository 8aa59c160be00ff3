// The demo's synthesiser: effects from shaped noise and decaying partials,
// voices through formant filters, music from a small step sequencer.
#include "tools/sound/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace synth {

namespace {

constexpr f32 kTwoPi = 6.28318531f;

std::vector<f32> silence(f32 seconds) { return std::vector<f32>(size_t(seconds * kRate), 0.0f); }

f32 timeOf(size_t i) { return f32(i) / f32(kRate); }

// Scales the sound so its loudest sample is `peak`.
void normalise(std::vector<f32>* s, f32 peak) {
  f32 top = 0;
  for (f32 v : *s) top = std::max(top, std::fabs(v));
  if (top > 0)
    for (f32& v : *s) v *= peak / top;
}

// Short fades at both ends, so no sound starts or stops with a click.
void fadeEnds(std::vector<f32>* s) {
  const size_t n = std::min<size_t>(s->size() / 2, kRate / 500);
  for (size_t i = 0; i < n; ++i) {
    const f32 g = f32(i) / f32(n);
    (*s)[i] *= g;
    (*s)[s->size() - 1 - i] *= g;
  }
}

// Noise through a filter with an exponential decay of `rate` per second,
// starting at `start` seconds, added in at `gain`.
void addNoise(std::vector<f32>* s, Noise& noise, Biquad filter, f32 start, f32 rate, f32 gain) {
  for (size_t i = size_t(start * kRate); i < s->size(); ++i) {
    const f32 t = timeOf(i) - start;
    (*s)[i] += gain * std::exp(-rate * t) * filter.run(noise.next());
  }
}

// A sine gliding from `from` to `to` Hz (exponentially, at `glide` per
// second) with a decay of `rate` per second.
void addTone(std::vector<f32>* s, f32 from, f32 to, f32 glide, f32 start, f32 rate, f32 gain, f32 phase = 0) {
  for (size_t i = size_t(start * kRate); i < s->size(); ++i) {
    const f32 t = timeOf(i) - start;
    const f32 hz = to + (from - to) * std::exp(-glide * t);
    phase += kTwoPi * hz / kRate;
    (*s)[i] += gain * std::exp(-rate * t) * std::sin(phase);
  }
}

std::vector<f32> finished(std::vector<f32> s, f32 peak) {
  normalise(&s, peak);
  fadeEnds(&s);
  return s;
}

}  // namespace

// ---- Filters

namespace {
struct Coefficients {
  f32 cosW, alpha;
};
Coefficients coefficients(f32 hz, f32 q) {
  const f32 w = kTwoPi * std::min(hz, 0.45f * kRate) / kRate;
  return {std::cos(w), std::sin(w) / (2 * q)};
}
}  // namespace

Biquad Biquad::lowPass(f32 hz, f32 q) {
  const Coefficients c = coefficients(hz, q);
  const f32 a0 = 1 + c.alpha;
  Biquad f;
  f.mB0 = f.mB2 = (1 - c.cosW) / 2 / a0;
  f.mB1 = (1 - c.cosW) / a0;
  f.mA1 = -2 * c.cosW / a0;
  f.mA2 = (1 - c.alpha) / a0;
  return f;
}

Biquad Biquad::highPass(f32 hz, f32 q) {
  const Coefficients c = coefficients(hz, q);
  const f32 a0 = 1 + c.alpha;
  Biquad f;
  f.mB0 = f.mB2 = (1 + c.cosW) / 2 / a0;
  f.mB1 = -(1 + c.cosW) / a0;
  f.mA1 = -2 * c.cosW / a0;
  f.mA2 = (1 - c.alpha) / a0;
  return f;
}

Biquad Biquad::bandPass(f32 hz, f32 q) {
  const Coefficients c = coefficients(hz, q);
  const f32 a0 = 1 + c.alpha;
  Biquad f;
  f.mB0 = c.alpha / a0;
  f.mB1 = 0;
  f.mB2 = -c.alpha / a0;
  f.mA1 = -2 * c.cosW / a0;
  f.mA2 = (1 - c.alpha) / a0;
  return f;
}

f32 Biquad::run(f32 x) {
  const f32 y = mB0 * x + mB1 * mX1 + mB2 * mX2 - mA1 * mY1 - mA2 * mY2;
  mX2 = mX1, mX1 = x, mY2 = mY1, mY1 = y;
  return y;
}

// ---- Effects

std::vector<f32> footstep(Surface surface, u32 seed) {
  Noise noise(seed);
  const f32 jitter = 1.0f + 0.06f * noise.next();
  switch (surface) {
    case kPaving: {
      // Heel and toe: two gritty scuffs over a soft thud.
      std::vector<f32> s = silence(0.16f);
      addNoise(&s, noise, Biquad::bandPass(2600 * jitter, 0.8f), 0.0f, 70, 1.0f);
      addNoise(&s, noise, Biquad::bandPass(3400 * jitter, 1.0f), 0.035f, 90, 0.5f);
      addTone(&s, 110, 70, 40, 0.0f, 45, 0.5f);
      return finished(s, 0.7f);
    }
    case kWood: {
      // A hollow knock: a resonant body and two low modes.
      std::vector<f32> s = silence(0.22f);
      addNoise(&s, noise, Biquad::bandPass(720 * jitter, 4.0f), 0.0f, 35, 2.0f);
      addTone(&s, 190 * jitter, 165 * jitter, 30, 0.0f, 28, 0.6f);
      addTone(&s, 430 * jitter, 420 * jitter, 30, 0.0f, 40, 0.3f);
      return finished(s, 0.7f);
    }
    default: {
      // A clang: a bright click and inharmonic partials ringing on.
      std::vector<f32> s = silence(0.6f);
      addNoise(&s, noise, Biquad::highPass(3000, 0.7f), 0.0f, 220, 1.0f);
      const f32 partials[][2] = {{523, 7}, {1213, 9}, {1987, 12}, {3131, 16}};
      for (const auto& p : partials) {
        const f32 phase = kTwoPi * (noise.next() + 1) / 2;
        addTone(&s, p[0] * jitter, p[0] * jitter, 1, 0.0f, p[1], 0.3f, phase);
      }
      return finished(s, 0.7f);
    }
  }
}

std::vector<f32> shot(WeaponKind kind, u32 seed) {
  Noise noise(seed);
  struct Shape {
    f32 seconds, crackHz, crackRate, bodyHz, bodyRate, thumpFrom, thumpTo, thumpRate, tailRate;
  };
  constexpr Shape kShapes[kWeaponKindNum] = {
      {0.45f, 5000, 45, 1800, 18, 160, 60, 25, 9},  // handgun
      {0.80f, 7500, 70, 3000, 14, 120, 50, 18, 5},  // rifle
      {1.00f, 2600, 16, 900, 10, 90, 42, 10, 4},    // shotgun
  };
  const Shape& k = kShapes[u32(kind) < kWeaponKindNum ? u32(kind) : 0u];
  std::vector<f32> s = silence(k.seconds);
  addNoise(&s, noise, Biquad::lowPass(k.crackHz, 0.7f), 0.0f, k.crackRate, 1.0f);
  addNoise(&s, noise, Biquad::lowPass(k.bodyHz, 0.9f), 0.0f, k.bodyRate, 0.8f);
  addTone(&s, k.thumpFrom, k.thumpTo, 30, 0.0f, k.thumpRate, 0.9f);
  // The room's answer: a dull, slow tail a moment later.
  addNoise(&s, noise, Biquad::lowPass(700, 0.7f), 0.03f, k.tailRate, 0.25f);
  return finished(s, 0.95f);
}

std::vector<f32> impact(Impact kind, u32 seed) {
  Noise noise(seed);
  std::vector<f32> s = silence(kind == kImpactGlass ? 0.7f : kind == kImpactMetal || kind == kImpactWood ? 0.4f : 0.25f);
  switch (kind) {
    case kImpactGlass:
      // The pane's crack, then its shards ringing as they fall, each a short
      // high partial at a seeded moment and pitch.
      addNoise(&s, noise, Biquad::highPass(5000, 0.7f), 0.0f, 60, 1.0f);
      for (u32 i = 0; i < 14; ++i) {
        const f32 at = 0.01f + 0.035f * f32(i) + 0.012f * noise.next();
        const f32 hz = 4200.0f + 1600.0f * (noise.next() + 1.0f);
        addTone(&s, hz, hz, 1, at, 40, 0.25f + 0.1f * noise.next());
      }
      break;
    case kImpactWood:
      // The crack, the board's hollow knock, and a few splinters after.
      addNoise(&s, noise, Biquad::bandPass(1600, 1.2f), 0.0f, 70, 1.0f);
      addTone(&s, 240, 170, 20, 0.0f, 22, 0.7f);
      for (u32 i = 0; i < 3; ++i) {
        const f32 at = 0.05f + 0.05f * f32(i) + 0.02f * noise.next();
        addNoise(&s, noise, Biquad::bandPass(2400, 2.0f), at, 200, 0.3f);
      }
      break;
    case kImpactStone: {
      addNoise(&s, noise, Biquad::bandPass(3200, 1.0f), 0.0f, 90, 1.0f);
      // Chips falling after the hit, at seeded moments.
      for (u32 i = 0; i < 4; ++i) {
        const f32 at = 0.03f + 0.04f * f32(i) + 0.015f * noise.next();
        const f32 gain = 0.2f + 0.1f * noise.next();
        addNoise(&s, noise, Biquad::bandPass(4500, 2.0f), at, 300, gain);
      }
      break;
    }
    case kImpactMetal:
      addNoise(&s, noise, Biquad::highPass(4000, 0.7f), 0.0f, 300, 1.0f);
      for (const f32 hz : {2310.0f, 3720.0f, 5130.0f}) addTone(&s, hz, hz, 1, 0.0f, 18, 0.35f);
      break;
    default:
      addNoise(&s, noise, Biquad::lowPass(600, 0.8f), 0.0f, 30, 1.0f);
      addTone(&s, 120, 70, 30, 0.0f, 35, 0.6f);
      break;
  }
  return finished(s, 0.8f);
}

std::vector<f32> blast(u32 seed) {
  Noise noise(seed);
  std::vector<f32> s = silence(1.6f);
  addNoise(&s, noise, Biquad::lowPass(1800, 0.7f), 0.0f, 25, 0.8f);
  addNoise(&s, noise, Biquad::lowPass(300, 0.7f), 0.0f, 2.2f, 1.0f);
  addTone(&s, 70, 28, 6, 0.0f, 3, 1.0f);
  // Debris falling back: short knocks at seeded moments.
  for (u32 i = 0; i < 6; ++i) {
    const f32 at = 0.35f + 0.12f * f32(i) + 0.04f * noise.next();
    addNoise(&s, noise, Biquad::bandPass(2800, 1.5f), at, 120, 0.15f);
  }
  return finished(s, 0.9f);
}

std::vector<f32> spring(u32 seed) {
  Noise noise(seed);
  std::vector<f32> s = silence(0.6f);
  addNoise(&s, noise, Biquad::bandPass(2500, 1.5f), 0.0f, 150, 0.4f);
  // The coil's note swings about 260 Hz, the swing dying faster than the note.
  f32 phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const f32 t = timeOf(i);
    const f32 hz = 260.0f * (1.0f + 0.35f * std::exp(-9.0f * t) * std::sin(kTwoPi * 14.0f * t));
    phase += kTwoPi * hz / f32(kRate);
    s[i] += std::exp(-7.0f * t) * (std::sin(phase) + 0.3f * std::sin(3.0f * phase));
  }
  return finished(s, 0.8f);
}

std::vector<f32> gateClank(u32 seed) {
  Noise noise(seed);
  std::vector<f32> s = silence(0.9f);
  addNoise(&s, noise, Biquad::lowPass(900, 0.7f), 0.0f, 60, 1.0f);
  addTone(&s, 95, 62, 25, 0.0f, 14, 0.8f);
  const f32 partials[][2] = {{187, 5}, {433, 6}, {811, 8}, {1247, 11}, {1903, 15}};
  for (const auto& p : partials) {
    const f32 phase = kTwoPi * (noise.next() + 1) / 2;
    addTone(&s, p[0], p[0], 1, 0.004f, p[1], 0.3f, phase);
  }
  return finished(s, 0.8f);
}

std::vector<f32> hum() {
  // Two seconds: 100 Hz and its harmonics run whole cycles, the swell one.
  constexpr f32 kSeconds = 2.0f, kHz = 100.0f;
  const f32 harmonics[][2] = {{1, 1.0f}, {2, 0.5f}, {3, 0.3f}, {5, 0.12f}};
  std::vector<f32> s = silence(kSeconds);
  for (size_t i = 0; i < s.size(); ++i) {
    const f32 t = timeOf(i);
    f32 v = 0;
    for (const auto& h : harmonics) v += h[1] * std::sin(kTwoPi * kHz * h[0] * t);
    s[i] = v * (0.8f + 0.2f * std::sin(kTwoPi * t / kSeconds));
  }
  // No fades at the ends: they would dip at every turn of the loop.
  normalise(&s, 0.5f);
  return s;
}

std::vector<f32> outboard() { return motor(40.0f); }

std::vector<f32> motor(f32 kFiring) {
  // Every partial runs whole cycles in the second, so the loop has no seam.
  constexpr f32 kSeconds = 1.0f;
  const f32 harmonics[][2] = {{1, 1.0f}, {2, 0.6f}, {3, 0.45f}, {4, 0.3f}, {6, 0.2f}, {9, 0.12f}};
  std::vector<f32> s = silence(kSeconds);
  for (size_t i = 0; i < s.size(); ++i) {
    const f32 t = timeOf(i);
    f32 v = 0;
    for (const auto& h : harmonics) v += h[1] * std::sin(kTwoPi * kFiring * h[0] * t);
    // Each firing a short swell: the motor's knock.
    const f32 phase = t * kFiring - std::floor(t * kFiring);
    s[i] = v * (0.6f + 0.4f * std::exp(-6.0f * phase));
  }
  normalise(&s, 0.5f);
  return s;
}

std::vector<f32> voice(Voice kind, f32 pitch, u32 seed) {
  Noise noise(seed);
  // Formants (Hz, bandwidth Hz, gain) of "ah" and "oh".
  constexpr f32 kAh[3][3] = {{800, 80, 1.0f}, {1150, 90, 0.5f}, {2900, 120, 0.25f}};
  constexpr f32 kOh[3][3] = {{450, 70, 1.0f}, {800, 80, 0.45f}, {2830, 100, 0.2f}};
  const bool death = kind == kVoiceDeath;
  const f32 seconds = death ? 1.2f : 0.4f;
  const f32 startHz = (death ? 190.0f : 240.0f) * pitch, endHz = (death ? 85.0f : 170.0f) * pitch;
  const auto& formants = death ? kOh : kAh;
  // A slightly smaller throat for a higher voice.
  const f32 shift = std::sqrt(pitch);
  Biquad filters[3] = {Biquad::bandPass(formants[0][0] * shift, formants[0][0] / formants[0][1]),
                       Biquad::bandPass(formants[1][0] * shift, formants[1][0] / formants[1][1]),
                       Biquad::bandPass(formants[2][0] * shift, formants[2][0] / formants[2][1])};
  std::vector<f32> s = silence(seconds);
  f32 phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const f32 t = timeOf(i), u = t / seconds;
    const f32 hz = startHz * std::pow(endHz / startHz, u) * (1.0f + 0.01f * noise.next());
    phase += hz / kRate;
    phase -= std::floor(phase);
    // A falling saw as the glottis' pulses, with breath that grows as the
    // voice fades.
    const f32 breath = (death ? 0.15f + 0.5f * u : 0.15f) * noise.next();
    const f32 source = (1.0f - 2.0f * phase) + breath;
    const f32 attack = std::min(1.0f, t / 0.02f);
    const f32 level = death ? attack * (1.0f - u) * (1.0f - u) : attack * std::exp(-4.0f * u);
    f32 out = 0;
    for (u32 f = 0; f < 3; ++f) out += formants[f][2] * filters[f].run(source);
    s[i] = level * out;
  }
  return finished(s, 0.8f);
}

std::vector<f32> menuSound(MenuSound kind, f32 pitch) {
  std::vector<f32> s;
  // A bell-like note: a sine and its octave, decaying.
  auto note = [&](f32 hz, f32 start, f32 rate, f32 gain) {
    addTone(&s, hz * pitch, hz * pitch, 1, start, rate, gain);
    addTone(&s, 2 * hz * pitch, 2 * hz * pitch, 1, start, rate * 1.5f, gain * 0.3f);
  };
  switch (kind) {
    case kMenuMove:
      s = silence(0.06f);
      note(1320, 0.0f, 70, 1.0f);
      break;
    case kMenuDecide:
      s = silence(0.2f);
      note(880, 0.0f, 30, 1.0f);
      note(1320, 0.06f, 25, 1.0f);
      break;
    case kMenuCancel:
      s = silence(0.2f);
      note(660, 0.0f, 30, 1.0f);
      note(440, 0.06f, 25, 1.0f);
      break;
    case kMenuRefuse: {
      // Two dull buzzes: a clipped low tone through a low pass.
      s = silence(0.22f);
      Biquad dull = Biquad::lowPass(1500, 0.7f);
      for (size_t i = 0; i < s.size(); ++i) {
        const f32 t = timeOf(i);
        const bool on = t < 0.08f || (t > 0.11f && t < 0.2f);
        const f32 square = std::sin(kTwoPi * 170 * pitch * t) > 0 ? 0.5f : -0.5f;
        s[i] = dull.run(on ? square : 0.0f);
      }
      break;
    }
    case kWarnDown:
      // Three notes, high-low-high, slow to die away.
      s = silence(0.55f);
      note(988, 0.0f, 9, 1.0f);
      note(740, 0.17f, 9, 1.0f);
      note(988, 0.34f, 9, 0.8f);
      break;
    case kWarnPulse:
      // Two low thumps, the second softer, like a heartbeat.
      s = silence(0.42f);
      addTone(&s, 95 * pitch, 55 * pitch, 30, 0.0f, 16, 1.0f);
      addTone(&s, 95 * pitch, 55 * pitch, 30, 0.2f, 16, 0.7f);
      break;
    default: {
      // A rising sweep.
      s = silence(0.16f);
      f32 phase = 0;
      for (size_t i = 0; i < s.size(); ++i) {
        const f32 u = timeOf(i) / 0.16f;
        phase += kTwoPi * (500 + 1000 * u) * pitch / kRate;
        s[i] = std::sin(phase) * std::sin(3.14159265f * u);
      }
      break;
    }
  }
  return finished(s, 0.6f);
}

// ---- Music

namespace {

f32 midiHz(s32 midi) { return 440.0f * std::pow(2.0f, f32(midi - 69) / 12.0f); }

struct Mix {
  std::vector<f32> stereo;  // the loop and a tail, interleaved
  size_t loopFrames = 0;
  void add(size_t frame, f32 v, f32 pan) {  // pan -1 left .. 1 right
    if (frame * 2 + 1 >= stereo.size()) return;
    stereo[frame * 2] += v * (1.0f - pan) * 0.5f;
    stereo[frame * 2 + 1] += v * (1.0f + pan) * 0.5f;
  }
};

// The instruments: each renders one note into the mix from its frame.
void kick(Mix& m, size_t at, f32 gain) {
  f32 phase = 0;
  for (size_t i = 0; i < kRate * 3 / 10; ++i) {
    const f32 t = timeOf(i);
    phase += kTwoPi * (48 + 110 * std::exp(-t * 35)) / kRate;
    m.add(at + i, gain * std::exp(-t * 9) * std::sin(phase), 0.0f);
  }
}

void snare(Mix& m, size_t at, f32 gain, Noise& noise) {
  Biquad band = Biquad::bandPass(1900, 0.7f);
  for (size_t i = 0; i < kRate / 4; ++i) {
    const f32 t = timeOf(i);
    const f32 v = 0.8f * std::exp(-t * 20) * band.run(noise.next()) * 2.0f +
                  0.4f * std::exp(-t * 30) * std::sin(kTwoPi * 190 * t);
    m.add(at + i, gain * v, 0.1f);
  }
}

void hat(Mix& m, size_t at, f32 gain, Noise& noise) {
  Biquad high = Biquad::highPass(7500, 0.7f);
  for (size_t i = 0; i < kRate / 16; ++i)
    m.add(at + i, gain * std::exp(-timeOf(i) * 70) * high.run(noise.next()), 0.35f);
}

// A low-passed saw with a short attack and release.
void saw(Mix& m, size_t at, size_t frames, f32 hz, f32 gain, f32 cutoff, f32 pan, f32 attack) {
  Biquad low = Biquad::lowPass(cutoff, 0.8f);
  const size_t release = kRate / 20, total = frames + release;
  f32 phase = 0;
  for (size_t i = 0; i < total; ++i) {
    const f32 t = timeOf(i);
    phase += hz / kRate;
    phase -= std::floor(phase);
    f32 env = std::min(1.0f, t / attack);
    if (i >= frames) env *= 1.0f - f32(i - frames) / f32(release);
    m.add(at + i, gain * env * low.run(2 * phase - 1), pan);
  }
}

void bell(Mix& m, size_t at, f32 hz, f32 gain, f32 pan) {
  for (size_t i = 0; i < kRate; ++i) {
    const f32 t = timeOf(i);
    const f32 v = std::sin(kTwoPi * hz * t) * std::exp(-t * 4) +
                  0.3f * std::sin(kTwoPi * 2 * hz * t) * std::exp(-t * 7);
    m.add(at + i, gain * std::min(1.0f, t * 400) * v, pan);
  }
}

struct Piece {
  f32 bpm;
  u32 bars;
  s32 roots[4];  // one chord root a bar, repeated
  bool minorThird[4];
};

constexpr Piece kPieces[kMusicNum] = {
    {76, 8, {57, 53, 48, 55}, {true, false, false, false}},  // title: Am F C G
    {96, 8, {50, 46, 53, 48}, {true, false, false, false}},  // stage: Dm Bb F C
    {138, 8, {52, 48, 50, 47}, {true, false, false, true}},  // battle: Em C D Bm
    {84, 8, {48, 57, 53, 55}, {false, true, false, false}},  // menus: C Am F G
};

}  // namespace

std::vector<f32> music(Music kind, u32 seed) {
  const Piece& p = kPieces[u32(kind) < kMusicNum ? u32(kind) : 0u];
  Noise noise(seed);
  const size_t step = size_t(std::lround(f32(kRate) * 60.0f / p.bpm / 4.0f));
  const u32 steps = p.bars * 16;
  Mix m;
  m.loopFrames = step * steps;
  const size_t tail = kRate * 2;
  m.stereo.assign((m.loopFrames + tail) * 2, 0.0f);
  for (u32 bar = 0; bar < p.bars; ++bar) {
    const s32 root = p.roots[bar % 4];
    const s32 third = root + (p.minorThird[bar % 4] ? 3 : 4), fifth = root + 7;
    const size_t barAt = size_t(bar) * 16 * step;
    // Pads: the chord held over the bar, spread left and right.
    const f32 padGain = kind == kMusicBattle ? 0.05f : 0.08f;
    const s32 chord[3] = {root, third, fifth};
    for (u32 n = 0; n < 3; ++n) {
      const f32 detune = 1.0f + 0.003f * f32(n + 1);
      saw(m, barAt, 16 * step, midiHz(chord[n]), padGain, 1400, -0.5f + 0.5f * f32(n), 0.3f);
      saw(m, barAt, 16 * step, midiHz(chord[n]) * detune, padGain, 1400, 0.5f - 0.5f * f32(n), 0.3f);
    }
    for (u32 s = 0; s < 16; ++s) {
      const size_t at = barAt + s * step;
      const f32 humanise = 1.0f + 0.08f * noise.next();
      switch (kind) {
        case kMusicTitle:
        case kMusicMenu:
          // A slow arpeggio of bells over the pads, a soft kick each bar.
          if (s % 2 == 0) {
            const s32 tones[4] = {root + 12, third + 12, fifth + 12, third + 24};
            bell(m, at, midiHz(tones[(s / 2 + bar) % 4]), 0.12f * humanise, s % 4 ? 0.3f : -0.3f);
          }
          if (s == 0) {
            kick(m, at, 0.35f);
            saw(m, at, 16 * step, midiHz(root - 12), 0.18f, 300, 0.0f, 0.05f);
          }
          break;
        case kMusicStage:
          // A walking bass of eighths, hats, kick and a soft snare.
          if (s % 2 == 0) {
            const s32 walk[8] = {0, 0, 12, 0, 7, 0, 12, 10};
            saw(m, at, step * 3 / 2, midiHz(root - 12 + walk[s / 2]), 0.22f * humanise, 500, 0.0f, 0.005f);
            hat(m, at, 0.12f * humanise, noise);
          }
          if (s == 0 || s == 8) kick(m, at, 0.5f);
          if (s == 4 || s == 12) snare(m, at, 0.18f, noise);
          if (s == 10 && bar % 2) bell(m, at, midiHz(fifth + 12), 0.08f, 0.4f);
          break;
        default:
          // Driving sixteenths of bass, a kick on every beat, snare on two
          // and four, stabs of the chord's fifth.
          saw(m, at, step * 3 / 4, midiHz(root - 12 + (s % 4 == 3 ? 12 : 0)), 0.2f * humanise, 700, 0.0f,
              0.003f);
          hat(m, at, (s % 2 ? 0.08f : 0.14f) * humanise, noise);
          if (s % 4 == 0) kick(m, at, 0.6f);
          if (s == 4 || s == 12) snare(m, at, 0.32f, noise);
          if (s == 6 || s == 14) saw(m, at, step, midiHz(fifth + 12), 0.09f, 2500, -0.3f, 0.003f);
          break;
      }
    }
  }
  // The tails past the loop's end sound again at its start.
  std::vector<f32> loop(m.stereo.begin(), m.stereo.begin() + std::ptrdiff_t(m.loopFrames * 2));
  for (size_t i = 0; i < tail * 2; ++i) loop[i % loop.size()] += m.stereo[m.loopFrames * 2 + i];
  normalise(&loop, 0.8f);
  return loop;
}

std::vector<f32> figureTheme(u32 figure) {
  // Roots over two octaves of a minor scale, minor where the scale's degree is.
  constexpr s32 kScale[7] = {0, 2, 3, 5, 7, 8, 10};
  constexpr bool kMinor[7] = {true, false, true, true, false, false, false};
  const u32 degree = figure % 7;
  const s32 root = 50 + kScale[degree] + (figure / 7 % 2) * 12 - 12;
  const s32 third = root + (kMinor[degree] ? 3 : 4), fifth = root + 7;
  const f32 bpm = 90.0f + f32(figure % 5) * 8.0f;
  const size_t step = size_t(std::lround(f32(kRate) * 60.0f / bpm / 4.0f));
  constexpr u32 kBars = 2, kSteps = kBars * 16;
  Mix m;
  m.loopFrames = step * kSteps;
  const size_t tail = kRate;
  m.stereo.assign((m.loopFrames + tail) * 2, 0.0f);
  const s32 chord[3] = {root, third, fifth};
  for (u32 n = 0; n < 3; ++n) saw(m, 0, kSteps * step, midiHz(chord[n]), 0.06f, 1200, -0.5f + 0.5f * f32(n), 0.4f);
  const s32 tones[4] = {root + 12, third + 12, fifth + 12, root + 24};
  const u32 turn = figure % 4;
  for (u32 s = 0; s < kSteps; s += 2) {
    const u32 at = (s / 2 * (turn % 2 ? 3 : 1) + turn) % 4;
    bell(m, s * step, midiHz(tones[at]), 0.14f, s % 4 ? 0.3f : -0.3f);
  }
  std::vector<f32> loop(m.stereo.begin(), m.stereo.begin() + std::ptrdiff_t(m.loopFrames * 2));
  for (size_t i = 0; i < tail * 2; ++i) loop[i % loop.size()] += m.stereo[m.loopFrames * 2 + i];
  normalise(&loop, 0.7f);
  return loop;
}

f32 crossingRate(const std::vector<f32>& mono) {
  if (mono.size() < 2) return 0.0f;
  u32 crossings = 0;
  for (size_t i = 1; i < mono.size(); ++i) crossings += (mono[i - 1] < 0) != (mono[i] < 0);
  return f32(crossings) * kRate / f32(mono.size()) / 2;
}

}  // namespace synth
