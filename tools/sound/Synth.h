// The demo's small synthesiser: every sound of the demo tree is made here
// from seeded noise, filters, envelopes and tones (no recorded sound). A
// sound is mono f32 at kRate, -1 .. 1; a music loop is stereo, interleaved.
// The same seed gives the same samples on every machine and build.
#pragma once

#include <vector>

#include "core/ZeTypes.h"

namespace synth {

constexpr u32 kRate = 48000;

// Seeded white noise (xorshift), -1 .. 1.
class Noise {
public:
  explicit Noise(u32 seed) : mState(seed * 2654435761u + 0x9E3779B9u) {
    if (!mState) mState = 1;
  }
  f32 next() {
    mState ^= mState << 13;
    mState ^= mState >> 17;
    mState ^= mState << 5;
    return f32(mState >> 8) / f32(1u << 23) - 1.0f;
  }

private:
  u32 mState;
};

// A second-order filter (direct form I) of the usual low-, high- and
// band-pass shapes; the band pass has 0 dB at its centre.
class Biquad {
public:
  static Biquad lowPass(f32 hz, f32 q);
  static Biquad highPass(f32 hz, f32 q);
  static Biquad bandPass(f32 hz, f32 q);
  f32 run(f32 x);

private:
  f32 mB0 = 1, mB1 = 0, mB2 = 0, mA1 = 0, mA2 = 0;
  f32 mX1 = 0, mX2 = 0, mY1 = 0, mY2 = 0;
};

enum Surface : u32 { kPaving, kWood, kMetal, kSurfaceNum };
enum WeaponKind : u32 { kHandgun, kRifle, kShotgun, kWeaponKindNum };
enum Impact : u32 { kImpactStone, kImpactMetal, kImpactFlesh, kImpactGlass, kImpactWood, kImpactNum };
enum Voice : u32 { kVoiceHurt, kVoiceDeath, kVoiceNum };
// kWarnDown: the HUD's alarm as a player goes down; kWarnPulse: the low
// double beat it repeats while he lies dying.
enum MenuSound : u32 { kMenuMove, kMenuDecide, kMenuCancel, kMenuRefuse, kMenuOpen, kWarnDown, kWarnPulse, kMenuNum };
enum Music : u32 { kMusicTitle, kMusicStage, kMusicBattle, kMusicMenu, kMusicNum };

// One footstep on a surface: paving a short gritty scuff over a soft thud,
// wood a hollow knock, metal a ringing clang.
std::vector<f32> footstep(Surface surface, u32 seed);
// A shot: a noise crack over a low thump; the rifle sharper and longer, the
// shotgun wider and lower.
std::vector<f32> shot(WeaponKind kind, u32 seed);
// A bullet or a blow meeting stone, metal or a body; glass bursting into
// a shower of small bright tinkles; wood cracking with a hollow knock and
// splinters.
std::vector<f32> impact(Impact kind, u32 seed);
// An explosion: a deep falling thump under a roar of low noise, rumbling
// out over about a second and a half with debris pattering down.
std::vector<f32> blast(u32 seed);
// A coiled spring let go: a twang whose pitch wobbles and settles as it
// rings out over half a second.
std::vector<f32> spring(u32 seed);
// A heavy gate's latch falling shut: a dull knock and low, inharmonic
// partials of its iron ringing out over most of a second.
std::vector<f32> gateClank(u32 seed);
// A machine's hum behind a wall: a low fundamental, its harmonics and a
// slow swell, every partial whole cycles long, so the sound loops whole
// without a seam. Nothing in it reaches a kilohertz.
std::vector<f32> hum();
// A small outboard motor at idle, one second looped whole: 40 firings a
// second under a buzzing exhaust.
std::vector<f32> outboard();
// A motor at idle firing `firing` times a second (a whole number, so that
// the second loops whole); the outboard's is 40.
std::vector<f32> motor(f32 firing);
// A voice's cry through vowel formants: hurt a short falling "ah", death a
// long "oh" sinking and fading. `pitch` scales the voice (1 a low voice).
std::vector<f32> voice(Voice kind, f32 pitch, u32 seed);
// The interface's short sounds; `pitch` scales their notes, so that
// sounds of one kind on different screens tell apart.
std::vector<f32> menuSound(MenuSound kind, f32 pitch);
// A music loop of whole bars, stereo interleaved; the notes' tails past the
// loop's end are folded back onto its start, so it loops without a seam.
std::vector<f32> music(Music kind, u32 seed);
// A figure's short theme: two bars of a bell arpeggio over a held chord,
// stereo interleaved and looped like the music; figure n (1-46) takes its
// chord, tempo and the arpeggio's order from n, so neighbours differ.
std::vector<f32> figureTheme(u32 figure);

// For the tests: zero crossings per second, halved (a rough dominant
// frequency, enough to tell a dull sound from a bright one).
f32 crossingRate(const std::vector<f32>& mono);

}  // namespace synth
