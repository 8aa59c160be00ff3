// The player's control: four pad records (ports 0-3 in modes 0, 1, 2 and 0)
// sampled with the pad or with keyboard and mouse, beside a hand-written
// sample with the same getters and a 32-bit loop over std::array<f32, 32>;
// the request bank's turnover beside memcpy + memset of the two 512-entry
// banks; and the whole control step (local step, aim update, handler) of
// four players over 600 scripted frames, which must not allocate.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/app/sApp.h"
#include "core/app/sMain.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/player/action/cOpeEmotion.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/cPad.h"
#include "game/pawn/player/cPadEx.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/pad/sNoxPad.h"
#include "input/sKeyboard.h"
#include "input/sMouse.h"
#include "platform/input/Input.h"

namespace {

// Times pad sampling, request banks and the players' control step on input computed from the frame
// number alone. One Systems object, reached through gSystems, holds the pads, keys, mouse and
// frame time, and main must set it before padsAgree or a benchmark runs. For each frame script()
// and PadWorld::feed() write the input, then cPad::update() or refUpdate() turns it into buttons,
// sticks and hold times. padsAgree runs both samplers over 200 frames per input kind, and main
// returns 1 on a difference, before anything is timed. StepWorld drives whole players through
// uPlIntel::move() and counts heap allocations.
constexpr u32 kRecords = 4;
constexpr u32 kModes[kRecords] = {0, 1, 2, 0};
constexpr u32 kStepFrames = 600;

// sMain comes first among the bases, so it is already constructed when cNoxMainState receives the
// pointer.
struct Main : sMain, cNoxMainState {
  Main() : cNoxMainState(this) {}
};

// The systems a record reads, with scripted pads.
struct Systems {
  Systems() {
    sInfoMan::env().mpGameSys = &game;
    // The mouse is sampled only while isWindowActive() holds, so the app is marked active before
    // the window state is refreshed.
    app.mbActive = true;
    main.updateWindowState();
    fps.mDeltaSec = fps.mDeltaSecOrg = 1.0f / 30.0f;
    fps.mDeltaFrame = 1.0f;
    pads.mPad[0].Be_flag = pads.mPad[1].Be_flag = 1;
    pads.mPad[0].Kind = pads.mPad[1].Kind = sPad::kKindGamepad;
    for (s32 k = 0; k < 40; ++k) info.setOption(k, 31 + k % 60);
  }
  // The environment points at the member game, so it is reset here, before the members are
  // destroyed.
  ~Systems() { sInfoMan::env() = sInfoMan::Environment(); }
  // Frame f's pads, keys and mouse.
  void script(u32 f, bool keys) {
    for (u32 p = 0; p < 4; ++p) {
      // The game has two pads: the records of ports 2 and 3 read nothing.
      if (p < sPad::kPadNum) {
        // The port term gives the two pads different buttons in the same frame; the mask keeps the
        // low 24 bits.
        pads.mOn[p] = (f * 0x9E37u + p * 0x51u) & 0xFFFFFF;
        sPad::Pad& pad = pads.mPad[p];
        // The remainder is 0 to 65534, so an axis spans -32767 to 32767: frame 1 on port 0 gives
        // 911 - 32767 = -31856.
        pad.Lx = s32((f * 911 + p * 37) % 65535) - 32767;
        pad.Ly = s32((f * 577 + p * 91) % 65535) - 32767;
        pad.Rx = s32((f * 313 + p * 17) % 65535) - 32767;
        pad.Ry = s32((f * 101 + p * 23) % 65535) - 32767;
        pad.Lz = u8(f * 7 + p);
        pad.Rz = u8(f * 13 + p);
      }
    }
    pads.mInputKind = keys ? sNoxPad::kInputKeyboardMouse : sNoxPad::kInputPad;
    for (u32 w = 0; w < sNoxPad::kKeyNum / 32; ++w)
      pads.mKeyHeld[w] = keys ? (f * 0x2545F491u) ^ (w * 0x9E3779B9u) : 0;
    mouse.mDx = s32(f % 9) - 4;
    mouse.mDy = s32(f % 7) - 3;
    mouse.mWheel = s32(f % 3) - 1;
  }

  // Members are built in this order and destroyed in reverse, so input exists for as long as scope
  // refers to it.
  platform::input::ScriptedInput input;
  platform::input::ScopedInput scope{input};
  sApp app;
  Main main;
  cGameSys game;
  sInfoMan info;
  sFps fps;
  sNoxPad pads;
  sKeyboard keyboard;
  sMouse mouse;
};

// ---- The hand-written sample: the same getters and rules, plain loops.
struct RefPad {
  bool enable = true, enableOld = true;
  u32 mode = 0, port = 0;
  u8 map[16] = {};
  u32 feedOn = 0;
  f32 feed[6] = {};
  u32 on = 0, old = 0, trg = 0, rel = 0, rep = 0, trgRep = 0;
  std::array<f32, 32> repCnt{}, onTime{}, offTime{};
  f32 stick[6] = {};
  f32 mouseDir = 0, mousePow = 0, axis[3] = {};
  s32 mousePos[2] = {};
};

inline f32 clampf(f32 v, f32 lo, f32 hi) { return v < lo ? lo : v > hi ? hi : v; }

// Direction is in degrees, 0 for straight up and -90 for full right. Power is capped at 1, since a
// full diagonal would give about 1.41, and at 0.3 or less both results become 0.
void refStick(f32 x, f32 y, f32& dir, f32& pow) {
  x = std::isnan(x) ? 0.0f : clampf(x, -1.0f, 1.0f);
  y = std::isnan(y) ? 0.0f : clampf(y, -1.0f, 1.0f);
  dir = -std::atan2(x, y) * 57.29578f;
  pow = std::sqrt(x * x + y * y);
  if (pow > 1.0f) pow = 1.0f;
  if (pow <= 0.3f) dir = pow = 0.0f;
}
// Uses the low byte only. 255 scales to 1 and is capped at 0.95; 76 scales to about 0.298 and
// becomes 0, while 77 (about 0.302) is kept.
f32 refTrigger(u32 b) {
  f32 v = f32(b & 0xff) * (1.0f / 255.0f);
  if (v > 0.95f) v = 0.95f;
  return v < 0.3f ? 0.0f : v;
}
constexpr u32 kRefSource[10] = {0x1000, 0x2000, 0x4000, 0x8000, 0x100, 0x200, 0x400, 0x800, 0x2, 0x4};
// Eleven entries are given and the other five are 0, so a map value of 11 to 15 adds no button.
constexpr u32 kRefTarget[16] = {0x800, 0x400, 0x8000, 0x4000, 0x200, 0x100, 0x1000, 0x2000, 0x4, 0x2, 0x8100};
// Pairs of action key number and index into kRefTarget: key 12 sets kRefTarget[0], which is 0x800.
constexpr s32 kRefKeys[8][2] = {{12, 0}, {13, 1}, {14, 2}, {4, 3}, {21, 4}, {11, 5}, {22, 6}, {16, 7}};

// Samples one frame in a fixed order: source word and axes, key presses, edges, repeat and hold
// times, then the mouse. Each call advances the counters, so it must run once per frame.
void refUpdate(RefPad& r) {
  const sNoxPad* pads = sNoxPad::get();
  u32 word = 0;
  // The slots are left direction, right direction, left power, right power, left trigger, right
  // trigger. They stay 0 when the record is disabled or its mode or port is outside the branches
  // below.
  f32 a[6] = {};
  if (r.enable && (r.mode == 0 || r.mode == 1) && r.port < 4) {
    const s32 p = s32(r.port);
    word = pads->getOn(p);
    refStick(f32(pads->getLx(p)) * (1.0f / 32767.0f), f32(pads->getLy(p)) * (1.0f / 32767.0f), a[0], a[2]);
    refStick(f32(pads->getRx(p)) * (1.0f / 32767.0f), f32(pads->getRy(p)) * (1.0f / 32767.0f), a[1], a[3]);
    a[4] = refTrigger(pads->getLt(p));
    a[5] = refTrigger(pads->getRt(p));
    if (r.mode == 1) {
      // Masked bits pass straight through and mapped targets are added to them. A map value of 16
      // or more is sent to entry 15, which is 0, so it cannot index past the table.
      u32 out = word & 0x00FF00FD;
      for (u32 j = 0; j < 10; ++j)
        if (word & kRefSource[j]) out |= kRefTarget[r.map[j] < 16 ? r.map[j] : 15];
      word = out;
    }
  } else if (r.enable && r.mode == 2) {
    word = r.feedOn;
    // A NaN or infinite fed value becomes 0 before the clamps, because clampf would let NaN
    // through.
    for (u32 i = 0; i < 6; ++i) a[i] = std::isfinite(r.feed[i]) ? r.feed[i] : 0.0f;
    a[0] = clampf(a[0], -180.0f, 180.0f);
    a[1] = clampf(a[1], -180.0f, 180.0f);
    for (u32 i : {2u, 3u}) a[i] = clampf(a[i], 0.0f, 1.0f);
    for (u32 i : {4u, 5u}) a[i] = clampf(a[i], 0.0f, 0.95f);
  }
  r.old = r.on;
  r.on = word;
  const bool keyboard = pads->getInputKind() != sNoxPad::kInputPad;
  // Keys are merged before the edges are worked out, so a key press also shows in trg. This
  // applies in every mode, even to a disabled record.
  if (keyboard)
    for (const auto& key : kRefKeys)
      if (pads->isActionKeyTrg(key[0])) r.on |= kRefTarget[key[1]];
  // Making old equal to on hides the edges: a button already held when the record is enabled gives
  // no trigger in that frame.
  if (r.enable && !r.enableOld) r.old = r.on;
  if (pads->isTrgSuppressed()) r.old = r.on;
  for (u32 i = 0; i < 6; ++i) r.stick[i] = a[i];
  r.enableOld = r.enable;
  r.trg = r.on & ~r.old;
  r.rel = r.old & ~r.on;
  r.rep = 0;
  const sFps* fps = sFps::get();
  // The floor of 0.01 keeps the repeat counter moving when the frame delta is zero or negative.
  const f32 step = fps->mDeltaFrame > 0.01f ? fps->mDeltaFrame : 0.01f, sec = fps->mDeltaSecOrg;
  for (u32 i = 0; i < 32; ++i) {
    const u32 bit = 1u << i;
    if (r.on & bit) {
      r.repCnt[i] += step;
      // With a step of 1, a held button first repeats in its 10th frame. Restarting from 6 then
      // gives a repeat every 4 frames: the 14th, the 18th and so on.
      if (r.repCnt[i] >= 10.0f) {
        r.rep |= bit;
        r.repCnt[i] = 6.0f;
      }
      r.onTime[i] += sec;
    } else {
      r.repCnt[i] = 0;
      r.offTime[i] += sec;
    }
    // Clearing comes after the additions, so the frame of a press or release counts as time 0 and
    // the next one as one frame's seconds.
    if ((r.trg | r.rel) & bit) r.onTime[i] = r.offTime[i] = 0;
  }
  r.trgRep = r.trg | r.rep;
  const cNoxMainState* main = cNoxMainState::get();
  const sMouse* mouse = sMouse::get();
  if (keyboard && !(main->mSystemFlag & 0x1000) && main->isWindowActive()) {
    r.mousePos[0] = mouse->mX;
    r.mousePos[1] = mouse->mY;
    const f32 s = sInfoMan::get()->getMouseScale();
    const f32 dx = f32(mouse->mDx) * s, dy = f32(mouse->mDy) * s;
    // Moving the mouse up (negative dy) gives 0 degrees. With a positive scale a still mouse gives
    // -180 with power 0, since atan2(0, -0) is pi.
    r.mouseDir = -std::atan2(dx, -dy) * 57.29578f;
    r.mousePow = std::sqrt(dx * dx + dy * dy);
    r.axis[0] = dx, r.axis[1] = dy, r.axis[2] = f32(mouse->mWheel);
  } else {
    r.mousePos[0] = r.mousePos[1] = 0;
    r.mouseDir = r.mousePow = r.axis[0] = r.axis[1] = r.axis[2] = 0;
  }
}

struct PadWorld {
  PadWorld() {
    for (u32 i = 0; i < kRecords; ++i) {
      // Both flags start true, so the first frame is not taken for a change from disabled to
      // enabled.
      pads[i].Enable = pads[i].EnableOld = true;
      pads[i].mPadMode = kModes[i];
      pads[i].mPortNo = i;
      pads[i].setButtonMap(i);
      refs[i].mode = kModes[i];
      refs[i].port = i;
      // The map is copied after setButtonMap has filled it, so both sides remap from the same
      // table.
      for (u32 j = 0; j < 16; ++j) refs[i].map[j] = pads[i].mButtonMap[j];
    }
  }
  // Gives both sides the same values, used only by the mode 2 record. They run from 0 to 1.0, so
  // the triggers also meet their 0.95 cap.
  void feed(u32 f) {
    for (u32 i = 0; i < kRecords; ++i) {
      pads[i].mFeedOn = refs[i].feedOn = f * 0x3331u;
      for (u32 k = 0; k < 6; ++k) pads[i].mFeedStick[k] = refs[i].feed[k] = f32((f + k) % 11) * 0.1f;
    }
  }
  // Floats are compared exactly, so refUpdate must keep its order of arithmetic: a regrouped sum
  // could differ in the last bit. Printing stops at the first record that differs.
  bool agree() const {
    for (u32 i = 0; i < kRecords; ++i) {
      const cPad& p = pads[i];
      const RefPad& r = refs[i];
      const bool same = p.On == r.on && p.Trg == r.trg && p.Rel == r.rel && p.mRep == r.rep &&
                        p.mTrgRep == r.trgRep && p.mStickDirL == r.stick[0] && p.mStickPowR == r.stick[3] &&
                        p.mTriggerR == r.stick[5] && p.mMouseDir == r.mouseDir &&
                        p.mMouseAxisZ == r.axis[2] && p.mOnTime == r.onTime;
      if (!same) {
        std::fprintf(stderr, "rel %x/%x trgrep %x/%x z %g/%g\n", p.Rel, r.rel, p.mTrgRep, r.trgRep,
                     double(p.mMouseAxisZ), double(r.axis[2]));
        std::fprintf(stderr,
                     "record %u: on %x/%x trg %x/%x rep %x/%x dirL %g/%g powR %g/%g trgR %g/%g mouse %g/%g\n",
                     i, p.On, r.on, p.Trg, r.trg, p.mRep, r.rep, double(p.mStickDirL), double(r.stick[0]),
                     double(p.mStickPowR), double(r.stick[3]), double(p.mTriggerR), double(r.stick[5]),
                     double(p.mMouseDir), double(r.mouseDir));
        for (u32 b = 0; b < 32; ++b)
          if (p.mOnTime[b] != r.onTime[b])
            std::fprintf(stderr, "bit %u: %a/%a rel %x/%x\n", b, double(p.mOnTime[b]), double(r.onTime[b]),
                         p.Rel, r.rel);
        return false;
      }
    }
    return true;
  }
  cPad pads[kRecords];
  RefPad refs[kRecords];
};

Systems* gSystems = nullptr;

// Both sides sample the same scripted frames; only the sampling differs.
template <class Sample>
void runPadFrames(benchmark::State& state, Sample sample) {
  const bool keys = state.range(0) != 0;
  PadWorld w;
  u32 f = 0;
  for (auto _ : state) {
    // Writing the input is inside the timed loop for both samplers, so its cost is part of both
    // results.
    gSystems->script(++f % 64, keys);
    w.feed(f % 64);
    sample(w);
    benchmark::DoNotOptimize(w.pads[0].On);
    benchmark::DoNotOptimize(w.refs[0].on);
  }
}

void BM_PadUpdate(benchmark::State& state) {
  runPadFrames(state, [](PadWorld& w) {
    for (cPad& pad : w.pads) pad.update();
  });
}
BENCHMARK(BM_PadUpdate)->Arg(0)->Arg(1);

void BM_HandWrittenPadUpdate(benchmark::State& state) {
  runPadFrames(state, [](PadWorld& w) {
    for (RefPad& r : w.refs) refUpdate(r);
  });
}
BENCHMARK(BM_HandWrittenPadUpdate)->Arg(0)->Arg(1);

// ---- The bank turnover.
void BM_BankTurnover(benchmark::State& state) {
  auto pad = std::make_unique<cPadEx>();
  u32 n = 0;
  for (auto _ : state) {
    // The request number changes each time, running 1 to 511 and then 0, so every turnover has a
    // fresh entry.
    pad->setRequest(++n % 512);
    pad->beginFrame();
    benchmark::DoNotOptimize(pad->mOld);
  }
}
BENCHMARK(BM_BankTurnover);

void BM_MemcpyMemsetBanks(benchmark::State& state) {
  struct Banks {
    bool on[512], old[512];
  };
  auto banks = std::make_unique<Banks>();
  u32 n = 0;
  for (auto _ : state) {
    banks->on[++n % 512] = true;
    // The copy must come before the clear, or the entry just set would be lost.
    std::memcpy(banks->old, banks->on, sizeof(banks->on));
    std::memset(banks->on, 0, sizeof(banks->on));
    benchmark::DoNotOptimize(banks->old);
  }
}
BENCHMARK(BM_MemcpyMemsetBanks);

// ---- The control step of four players: 600 scripted frames per iteration.
struct StepWorld {
  // Builds four players, the second computer-controlled, each with an uPlIntel that is moved past
  // its first steps.
  StepWorld() {
    for (u32 i = 0; i < kRecords; ++i) {
      players.push_back(std::make_unique<uPlayer>());
      uPlayer& p = *players.back();
      p.buildActionTable(p.getActionTable(), p.getActionCount());
      p.mPlayerNo = u8(i);
      p.mControlKind = i == 1 ? uPlayer::kControlComputer : uPlayer::kControlPad;
      p.mpOpeWepSlot = new cOpeWepSlot;
      p.mpOpeEmotion = new cOpeEmotion;
      p.mLife = p.mLifeMax = 1000;
      auto intel = std::make_unique<uPlIntel>();
      // The pointer stays valid as the vector grows, because the vector holds unique_ptrs and the
      // player itself does not move.
      intel->mpOwner = &p;
      intel->init();
      for (u32 f = 0; f < 4; ++f) intel->move();  // to the running step
      intels.push_back(std::move(intel));
    }
  }
  void frames() {
    for (u32 f = 0; f < kStepFrames; ++f) {
      // The input kind switches every 100 frames: pad for 0-99, keyboard and mouse for 100-199,
      // and so on.
      gSystems->script(f, (f / 100) % 2 != 0);
      for (u32 i = 0; i < kRecords; ++i) {
        uPlayer& p = *players[i];
        // 7 and 172 share no factor, so each player passes through all 172 numbers in 172 frames,
        // with the players 43 apart.
        p.mActionNo = s32((f * 7 + i * 43) % 172);
        // The two bits repeat every 6 frames: both set at frame 0, neither at 1, only the second
        // at 2, only the first at 3.
        p.mStatus = (f % 3 == 0 ? 0x10000000u : 0) | (f % 2 == 0 ? 0x20000000u : 0);
        intels[i]->move();
      }
    }
  }
  std::vector<std::unique_ptr<uPlayer>> players;
  // Declared after players so that it is destroyed first, while each mpOwner still points to a
  // live player.
  std::vector<std::unique_ptr<uPlIntel>> intels;
};

void BM_ControlStep(benchmark::State& state) {
  StepWorld w;
  // One full uncounted pass lets first-use allocations happen before the counter is read.
  w.frames();
  const u64 before = benchHeapAllocations();
  for (auto _ : state) w.frames();
  const double frames = double(state.iterations()) * kStepFrames;
  state.counters["allocs_per_frame"] = benchmark::Counter(double(benchHeapAllocations() - before) / frames);
  // An inverted rate: elapsed time divided by iterations x 600 frames x 4 players, which is the
  // time of one player's step.
  state.counters["ns_per_player"] =
      benchmark::Counter(double(state.iterations()) * kStepFrames * kRecords,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ControlStep)->Unit(benchmark::kMillisecond);

// Each input kind starts from a fresh PadWorld. The script repeats every 64 frames while counters
// and hold times carry on, so 200 frames go round it about three times.
bool padsAgree() {
  for (bool keys : {false, true}) {
    PadWorld w;
    for (u32 f = 1; f <= 200; ++f) {
      gSystems->script(f % 64, keys);
      w.feed(f % 64);
      for (cPad& pad : w.pads) pad.update();
      for (RefPad& r : w.refs) refUpdate(r);
      if (!w.agree()) return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  auto systems = std::make_unique<Systems>();
  gSystems = systems.get();
  if (!padsAgree()) {
    std::fprintf(stderr, "the pad records and the hand-written sample disagree\n");
    return 1;
  }
  // The suffixes /0 and /1 are the Arg values from registration, so these names must change
  // together with them.
  const int result = runBenchmarksWithRatios(
      {{"BM_PadUpdate/0", "BM_HandWrittenPadUpdate/0", 0.9, "4 pad records, modes 0-2, pad input"},
       {"BM_PadUpdate/1", "BM_HandWrittenPadUpdate/1", 0.9, "4 pad records, modes 0-2, keyboard and mouse"},
       {"BM_BankTurnover", "BM_MemcpyMemsetBanks", 1.0,
        "request bank turnover vs memcpy + memset of 512 bools"}},
      {{"BM_ControlStep", "allocs_per_frame", 0, "heap allocations per frame of 4 players' control step"}});
  gSystems = nullptr;
  return result;
}
