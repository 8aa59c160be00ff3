// The stage fixture: the script world's real managers and placed units, and
// one log of what a stage's frames did to the world. A test gives (frame,
// stimulus) rows, runs the stage's frames and compares a slice of the log:
// each entry is "frame: what", in the order the frame's changes are looked
// at (sound, effects, camera, collision, flags), with the actions and
// sound-generator triggers noted as they are asked for.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uNoxEffect.h"
#include "game/view/sound/sNoxSound.h"
#include "game/view/sound/uSoundSeGenerator.h"
#include "core/unit/cUnitHandle.h"
#include "resource/cResource.h"
#include "tests/game/flow/stage/StageScriptTestWorld.h"

namespace stagelog {

// The log the running fixture keeps; units and stand-ins write into it.
inline std::vector<std::string>*& current() {
  static std::vector<std::string>* log = nullptr;
  return log;
}
inline s32& currentFrame() {
  static s32 frame = 0;
  return frame;
}
// While set (as the stimuli run), notes are dropped: only the stage's own
// doings go in the log.
inline bool& muted() {
  static bool on = false;
  return on;
}
inline void note(const char* format, ...) {
  std::vector<std::string>* log = current();
  if (!log || muted()) return;
  char text[160];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  log->push_back(std::to_string(currentFrame()) + ": " + text);
}

// The sound system's generator, noting each trigger.
class LoggedGenerator : public uSoundSeGenerator {
public:
  s32 trigger(s32 key, s32 on) override {
    note("se generator %d %d", key, on);
    return 1;
  }
};

}  // namespace stagelog

struct StageLogWorld : StageScriptWorld {
  struct Row {
    s32 mFrame;
    std::function<void()> mStimulus;
  };
  struct Part {
    s32 mSlot;
    u32 mKey;
  };

  void SetUp() override {
    StageScriptWorld::SetUp();
    stagelog::current() = &mLog;
    stagelog::currentFrame() = 0;
    stagelog::muted() = false;
    if (sNoxSound* sound = sNoxSound::get()) {
      mpOldGenerator = sound->mpSeGenerator;
      sound->mpSeGenerator = &mGenerator;
    }
  }
  void TearDown() override {
    if (sNoxSound* sound = sNoxSound::get()) sound->mpSeGenerator = mpOldGenerator;
    stagelog::current() = nullptr;
    stagelog::muted() = false;
    StageScriptWorld::TearDown();
  }

  static cNoxMainState& mainState() { return *cNoxMainState::get(); }
  static void setProgress(s32 progress) { sInfoMan::get()->getLiveGameInfo().mProgress.mProgress = u16(progress); }

  // What the log looks at besides the calls it is told of.
  void watchFlags(std::vector<u32> flags) { mFlags = std::move(flags); }
  void watchParts(std::vector<Part> parts) { mParts = std::move(parts); }

  // Frames 0 to frames - 1 of the stage: each frame's stimuli (a stimulus
  // may check what the frames before it left), the stage's update, then what
  // that update changed. The log starts empty; it is answered whole.
  const std::vector<std::string>& run(aStageBase& stage, const std::vector<Row>& rows, s32 frames) {
    mLog.clear();
    stagelog::currentFrame() = -1;
    look(stage, true);
    for (s32 f = 0; f < frames; ++f) {
      stagelog::currentFrame() = f;
      // What the stimuli change, and what they make units note, is theirs,
      // not the stage's.
      stagelog::muted() = true;
      for (const Row& row : rows)
        if (row.mFrame == f && row.mStimulus) row.mStimulus();
      stagelog::muted() = false;
      look(stage, true);
      stage.update();
      look(stage, false);
    }
    return mLog;
  }
  // The entries of frames first to last.
  std::vector<std::string> slice(s32 first, s32 last) const {
    std::vector<std::string> out;
    for (const std::string& entry : mLog) {
      const s32 frame = std::stoi(entry);
      if (frame >= first && frame <= last) out.push_back(entry);
    }
    return out;
  }

  std::vector<std::string> mLog;

private:
  // The world as the log sees it; `quiet` takes it in without noting.
  void look(aStageBase& stage, bool quiet) {
    const auto change = [&](auto& kept, auto now, auto&& say) {
      if (!quiet && kept != now) say(now);
      kept = now;
    };
    if (const sNoxSound* sound = sNoxSound::get()) {
      for (u32 n = 0; n < sNoxSound::kSlotNum; ++n)
        change(mSlots[n], sound->getSoundSlot(n), [&](cResource* r) {
          stagelog::note("sound slot %u %s", n, r ? r->mPath : "empty");
        });
      change(mAreaSound, sound->mAreaReqNo, [&](s32 no) { stagelog::note("sound area %d", no); });
    }
    // Effects by identity (a handle is a unit and its slot's generation), so
    // one ending and another of the same list starting in a frame still
    // shows the new one.
    std::vector<cUnitHandle> effects;
    std::map<std::string, u32> started;
    if (sNoxEffect* list = sNoxEffect::get())
      for (uNoxEffect* e = list->getEffectTop(); e; e = e->mpNext) {
        const cUnitHandle handle(e);
        effects.push_back(handle);
        if (std::find(mEffects.begin(), mEffects.end(), handle) != mEffects.end()) continue;
        const cResource* played = e->getEffectList();
        ++started[played ? played->mPath : "?"];
      }
    if (!quiet)
      for (const auto& [path, count] : started) stagelog::note("effect %s +%u", path.c_str(), count);
    mEffects = std::move(effects);
    if (const sNoxCamera* cameras = sNoxCamera::get())
      change(mCamStack, cameras->getCamStack(), [](s32 depth) { stagelog::note("camera stack %d", depth); });
    mPartOn.resize(mParts.size(), -1);
    for (size_t i = 0; i < mParts.size(); ++i)
      change(mPartOn[i], stage.getCollisionPartEnable(mParts[i].mSlot, mParts[i].mKey), [&](s32 on) {
        stagelog::note("collision %d:%u %s", mParts[i].mSlot, mParts[i].mKey, on ? "on" : "off");
      });
    mFlagOn.resize(mFlags.size(), false);
    for (size_t i = 0; i < mFlags.size(); ++i) {
      bool on = mainState().checkGameFlag(mFlags[i]);
      bool kept = mFlagOn[i];
      change(kept, on, [&](bool now) { stagelog::note("flag %u %s", mFlags[i], now ? "on" : "off"); });
      mFlagOn[i] = kept;
    }
  }

  stagelog::LoggedGenerator mGenerator;
  uSoundSeGenerator* mpOldGenerator = nullptr;
  std::vector<u32> mFlags;
  std::vector<Part> mParts;
  std::vector<bool> mFlagOn;
  std::vector<s32> mPartOn;
  cResource* mSlots[sNoxSound::kSlotNum] = {};
  s32 mAreaSound = 0;
  std::vector<cUnitHandle> mEffects;
  s32 mCamStack = 0;
};
