// The pad system's key tests: 10^6 key-id and action-key tests (pressed and
// held, keyboard ids and mouse ids, through the live user's option words)
// beside a plain bit test of the same 256-bit maps with the ids resolved by
// the same table. Before timing, every id and action gets the same four
// answers from both sides; timed, both count their hits.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/common/BenchRatio.h"
#include "core/app/sApp.h"
#include "core/app/sMain.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/view/pad/sNoxPad.h"
#include "platform/input/Input.h"

namespace {

constexpr u32 kTests = 1000000;

struct Main : sMain, cNoxMainState {
  Main() : cNoxMainState(this) {}
};

struct Systems {
  Systems() {
    sInfoMan::env().mpGameSys = &game;
    app.mbActive = true;
    main.updateWindowState();
    for (s32 k = 0; k < 40; ++k) info.setOption(k, 1 + (k * 37) % 100);
    pads.mInputKind = sNoxPad::kInputKeyboardMouse;
    pads.mMouseUsed = true;
    for (u32 w = 0; w < sNoxPad::kKeyWordNum; ++w) {
      pads.mKeyPressed[w] = 0x9E3779B9u * (w + 1);
      pads.mKeyHeld[w] = pads.mKeyPressed[w] | (0x85EBCA6Bu * (w + 3));
    }
    pads.mMouseInput = 0x105;
    pads.mMouseHeld = 0x307;
  }
  ~Systems() { sInfoMan::env() = sInfoMan::Environment(); }

  platform::input::ScriptedInput input;
  platform::input::ScopedInput scope{input};
  sApp app;
  Main main;
  cGameSys game;
  sInfoMan info;
  sNoxPad pads;
};
Systems* gSystems = nullptr;

u32 oursCount() {
  const sNoxPad& pads = gSystems->pads;
  u32 hits = 0;
  for (u32 i = 0; i < kTests; ++i) {
    const s32 id = s32(i % 101);  // 0 and 1-100
    const s32 action = s32(i % 40);
    hits += pads.isKeyIdTrg(id) + pads.isKeyIdHeld(id) + pads.isActionKeyOn(action) + pads.isActionKeyTrg(action);
  }
  return hits;
}

// The plain side: the same ids resolved by the key table's lookups, then a
// bit test of the same maps.
struct Plain {
  s32 vk[101];
  s32 mouse[101];
  s32 actionId[40];
  Plain() {
    for (s32 id = 0; id <= 100; ++id) vk[id] = sNoxPad::keyIdToVirtualKey(id), mouse[id] = sNoxPad::keyIdToMouseInput(id);
    for (s32 a = 0; a < 40; ++a) actionId[a] = sInfoMan::get()->getOption(a);
  }
  bool test(const u32* keys, u32 mouseWord, s32 id) const {
    if (id < 0 || id > 100) return false;
    if (vk[id] >= 0) return (keys[u32(vk[id]) >> 5] >> (u32(vk[id]) & 31)) & 1u;
    if (mouse[id] >= 0) return (mouseWord >> u32(mouse[id])) & 1u;
    return false;
  }
};

u32 plainCount(const Plain& plain) {
  const sNoxPad& pads = gSystems->pads;
  u32 hits = 0;
  for (u32 i = 0; i < kTests; ++i) {
    const s32 id = s32(i % 101);
    const s32 action = s32(i % 40);
    hits += plain.test(pads.mKeyPressed, pads.mMouseInput, id) + plain.test(pads.mKeyHeld, pads.mMouseHeld, id) +
            plain.test(pads.mKeyPressed, pads.mMouseInput, plain.actionId[action]) +
            plain.test(pads.mKeyHeld, pads.mMouseHeld, plain.actionId[action]);
  }
  return hits;
}

// The first id/action pair whose answers differ, or empty. The action tests
// are named crosswise: isActionKeyOn answers "pressed this frame" and
// isActionKeyTrg "held".
std::string firstDisagreement(const Plain& plain) {
  const sNoxPad& pads = gSystems->pads;
  for (s32 id = 0; id <= 100; ++id)
    for (s32 action = 0; action < 40; ++action) {
      const bool ours[4] = {pads.isKeyIdTrg(id), pads.isKeyIdHeld(id), pads.isActionKeyOn(action),
                            pads.isActionKeyTrg(action)};
      const bool reference[4] = {plain.test(pads.mKeyPressed, pads.mMouseInput, id),
                                 plain.test(pads.mKeyHeld, pads.mMouseHeld, id),
                                 plain.test(pads.mKeyPressed, pads.mMouseInput, plain.actionId[action]),
                                 plain.test(pads.mKeyHeld, pads.mMouseHeld, plain.actionId[action])};
      for (u32 k = 0; k < 4; ++k)
        if (ours[k] != reference[k]) return std::to_string(id) + "," + std::to_string(action) + " test " + std::to_string(k);
    }
  return {};
}

void BM_KeyIdAndActionTests(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(oursCount());
}
BENCHMARK(BM_KeyIdAndActionTests)->Unit(benchmark::kMillisecond);

void BM_PlainBitTests(benchmark::State& state) {
  const Plain plain;
  for (auto _ : state) benchmark::DoNotOptimize(plainCount(plain));
}
BENCHMARK(BM_PlainBitTests)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  auto systems = std::make_unique<Systems>();
  gSystems = systems.get();
  const Plain plain;
  const std::string differ = firstDisagreement(plain);
  if (!differ.empty() || oursCount() != plainCount(plain)) {
    std::fprintf(stderr, "the key tests and the plain bit tests disagree at id,action %s\n", differ.c_str());
    return 1;
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_KeyIdAndActionTests", "BM_PlainBitTests", 0.8, "10^6 key-id and action-key tests vs plain bit tests"}});
  gSystems = nullptr;
  return result;
}
