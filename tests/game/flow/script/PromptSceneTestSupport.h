// A scene asking pad 0 for a button: a root and a marker track, the event
// player as a system track, and the player's prompt properties keyed on it
// (hold keys). The prompt opens at `prompt`, the scene decides at `decision`,
// and a miss jumps to `fail`.
#pragma once

#include <initializer_list>
#include <vector>

#include "core/object/ZeProperty.h"
#include "game/flow/script/sEventPlayer.h"
#include "tools/formats/SdlWriter.h"

namespace gametest {

template <class T>
std::vector<u8> keyValues(std::initializer_list<T> values) {
  std::vector<u8> out;
  for (T v : values) SdlWriter::append(out, v);
  return out;
}

struct PromptSceneFrames {
  u32 mScene;
  u32 mPrompt;
  u32 mDecision;
  u32 mFail;
};

// Track kinds of the scene, and the system track's index for added tracks.
constexpr u8 kSceneTrackRoot = 4, kSceneTrackNamed = 1, kSceneTrackSystem = 3, kSceneTrackInteger = 6;
constexpr u32 kScenePlayerTrack = 2;

// The writer with the prompt's tracks; callers may add tracks, then build.
inline SdlWriter promptSceneWriter(const PromptSceneFrames& f) {
  using Track = SdlWriter::Track;
  SdlWriter w;
  w.frameWord = f.mScene;
  w.markerTrack = 1;
  w.tracks = {
      Track{kSceneTrackRoot, 0, 0, "", 0, {}, {}},
      Track{kSceneTrackNamed, 0, 0, "Marker", 0, {0}, {}},
      Track{kSceneTrackSystem, 0, 0, "EventPlayer", sEventPlayer::DTI.getId(), {}, {}},
      Track{kSceneTrackInteger, ZeProperty::kU32, kScenePlayerTrack, "mJumpEventSuccess", 0, {0},
            keyValues<u32>({f.mDecision})},
      Track{kSceneTrackInteger, ZeProperty::kU32, kScenePlayerTrack, "mJumpEventFaild", 0, {0},
            keyValues<u32>({f.mFail})},
      Track{kSceneTrackInteger, ZeProperty::kU32, kScenePlayerTrack, "mActButton", 0, {0, f.mPrompt},
            keyValues<u32>({0, 1})},
  };
  return w;
}

}  // namespace gametest
