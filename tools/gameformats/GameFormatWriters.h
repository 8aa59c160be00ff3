// Writers of the game's own resource formats: the mixer preset files, the
// sound tables and the sound generator layouts. Each answers the file's
// bytes; the object documents are written by the serializer from records
// built here, whatever the class's own save answers (most of these tables
// are never written back by the game).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/ZeTypes.h"

class cResource;

namespace gameformats {

using Bytes = std::vector<u8>;

// One reverb record: unit, wet level, the other words at their defaults.
struct ReverbPreset {
  u32 mUnit = 0;
  f32 mWet = 1.0f;
};
// One equaliser record: bus, band enable bits, band 1's gain.
struct EqPreset {
  u32 mBus = 8;
  u32 mBands = 0;
  f32 mBand1Gain = 0.0f;
};
Bytes reverbPresets(const std::vector<ReverbPreset>& presets);
Bytes eqPresets(const std::vector<EqPreset>& presets);

// The object document of `resource` under format tag `tag`.
Bytes document(cResource& resource, u16 tag);

// A reverb slot map of four preset indexes.
Bytes reverbTable(const s16 (&index)[4]);
// An attribute sound table: per record, the request number of each kind is
// base + kind.
Bytes attributeSe(const std::vector<u32>& bases);
// A motion sound table: per record (event, request, joint) and the sound
// set whose request it plays (the record's "SoundRequest"; a record without
// one plays nothing but a ground attribute's sound).
struct MotionSe {
  s16 mEvent = -1;
  u32 mRequest = 0;
  s32 mJoint = -1;
  const char* mpSet = nullptr;
};
Bytes motionSe(const std::vector<MotionSe>& records);
// Engine value pairs and an engine table of curves with n points each.
Bytes engineValues(const std::vector<std::pair<f32, f32>>& values);
Bytes engine(const std::vector<u32>& pointCounts);
// The same engine table in its editable form.
Bytes engineXml(const std::vector<u32>& pointCounts);

// A sound generator layout: per entry its "CHECK" and "SUCCESS" words, a
// square of side 200 around x = 300 × n and the reverb preset n; one big box
// over entries 0 and 1 when there are two.
struct SeArea {
  u32 mCheck = 0xC0000000;
  u32 mSuccess = 0;
};
Bytes seGenerator(const std::vector<SeArea>& areas);

// A joint extension table: `combis` blends (joint 10 + n between joints 1
// and 2), `twists` twist records (joint 20 + n after joint 3 about Y, faded
// by joint 4 from 30 to 60 degrees) and one mirror pair (5, 6); binary or
// editable form.
Bytes jointEx(u32 combis, u32 twists, bool xml);
// A common-effect table in its editable form: a new table's entries and
// `extra` more; entry 0 names a list as its list 0 and entry 7 (the live
// entry) one as its list 7, the others none.
Bytes commonEffectXml(u32 extra);

// A music map: its entries (scenario number, battle, once, request number;
// the delay is a tenth of the number) and the standard request number.
struct BgmEntry {
  s32 mSceNo = -1;
  bool mBattle = false;
  bool mOnce = false;
  s32 mReqNo = 0;
};
Bytes bgmMap(const std::vector<BgmEntry>& entries, s32 stdReqNo = -1);

// An adhesion table of `groups` groups (each with its 32 default sets); set
// n of group g gets the base size 10 × (g + 1) + n and the colour 0xFF000000 + n.
Bytes adhesion(u32 groups);

// The sample files of every format above: (file name, bytes).
std::vector<std::pair<std::string, Bytes>> samples();

}  // namespace gameformats
