// The benchmark run's overlay: the machine's texts, the current frame rate
// and how far the run has gone, over a black panel at the lower left. The
// in-game area makes it at a benchmark stage's start; the last benchmark
// scene starts it. Space hides and shows it.
#pragma once

#include "game/interface/base/uIdBase.h"

// The texts both benchmark screens show: processor, graphics device, the
// display mode line and the render interface.
struct uIdBenchTexts {
  static constexpr u32 kTextBytes = 128;
  static constexpr const char* kFormatNames[5] = {"ARGB8", "A2RGB10", "RG11B10F", "ARGB16F", "ARGB32F"};
  char mProcessor[kTextBytes] = {};
  char mDevice[kTextBytes] = {};
  char mApi[kTextBytes] = {};
  char mMode[kTextBytes] = {};
  // Fills the four from the running systems ("" where one is absent).
  void fill();
  // "%sx%dbit (%s)": the resolution text, 64 for format index 3 else 32, the
  // format's name (out-of-range indexes name none).
  static void formatMode(char* out, u32 size, const char* resolution, u32 formatIndex);
  const char* line(s32 n) const;
};

class uIdBenchmark00 : public uIdBase {
  ZE_DTI_DECLARE(uIdBenchmark00)
public:
  static constexpr u32 kSlot = 90, kRootPri = 224;
  static constexpr const char* kLayoutPath = "id\\jpn\\benchmark\\benchmark";
  // Frames of each part: the full run's four, the quick run's one.
  static constexpr s32 kPartFrames[4] = {2400, 3600, 3600, 3600};
  static constexpr s32 kQuickFrames = 2700;
  static constexpr s32 kFirstPartStage = 800;
  // The benchmark system's running-state word while a part runs.
  static constexpr u32 kStateRunning = 5;
  static constexpr u32 kKeySpace = 0x20;
  static constexpr s32 kPanelLeft = 75, kPanelTop = 494, kPanelRight = 661, kPanelBottom = 654;
  // Lower layers draw in front: the texts over the panel.
  static constexpr s32 kPanelLayer = 97, kTextLayer = 96;
  static constexpr s32 kMessageBack = 2403, kMessageFps = 2342;

  void init() override;
  void move() override;
  void draw(cTrans* context) override;

  // Parts already done on the stage: 800, 801, 802 give 1, 2, 3; others 0.
  static s32 partsDoneOfStage(s32 stageNo);
  // Frames of the variant's first `parts` parts.
  static s32 framesOfParts(u8 variant, s32 parts);
  static s32 totalFrames(u8 variant) { return framesOfParts(variant, 4); }
  // The percentage shown: at most 100.
  static f32 progressPercent(f32 progress, u8 variant);
  // The overlay draws while the run measures and the area allows it.
  bool isShowing() const;

  u8 mRegion = 0;
  uIdBenchTexts mTexts;
  u8 mStart = 0;  // the area-check byte: set by the scene that starts the overlay
  f32 mProgress = 0;
  s32 mPartsDone = 0;
  u8 mVariant = 0;
};
