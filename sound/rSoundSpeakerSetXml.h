// Speaker sets ("sss.xml"): one, two or six virtual speakers that place the
// channels of a sound at their own points, each with a facing and an optional
// directional curve. Request tables compile the sets they use into four
// compact tables; the sound system evaluates one speaker for one listener.
#pragma once

#include <vector>

#include "core/math/ZeVector.h"
#include "resource/cResource.h"

class rSoundSpeakerSetXml : public cResource {
  ZE_DTI_DECLARE(rSoundSpeakerSetXml)
public:
  static constexpr u32 kSpeakerMax = 6;
  static constexpr const char* kRootName = "SoundSpeakerSet";
  enum Coordinate : u32 { kListenerSpace, kWorldSpace, kAttachSpace };

  // The compiled tables. Entries refer to the next table by index (-1 none),
  // in memory as in the request files that carry them.
  struct SetEntry {  // table 1
    u32 mCoordinate = 0;
    u8 mSpeakerNum = 0;  // 0, 1, 2 or 6
    u8 mPad[3] = {};
    s32 mFirstSpeaker = -1;
  };
  struct SpeakerEntry {  // table 2
    f32 mPosition[3] = {};
    f32 mOrientation[3] = {};  // Euler angles in radians
    s32 mCurve = -1;
  };
  struct CurveEntry {  // table 3
    u32 mPointNum = 0;
    f32 mZeroValue = 1.0f;  // at angle 0
    f32 mPiValue = 1.0f;    // at angle pi
    s32 mFirstPoint = -1;
  };
  struct PointEntry {   // table 4
    f32 mAngle = 0.0f;  // a fraction of pi
    f32 mValue = 0.0f;
  };
  struct Tables {
    std::vector<SetEntry> mSets;
    std::vector<SpeakerEntry> mSpeakers;
    std::vector<CurveEntry> mCurves;
    std::vector<PointEntry> mPoints;
    // True when every index and count stays inside the tables (for tables read from a file).
    bool isValid() const;
  };

  rSoundSpeakerSetXml() { mAttr = 14; }
  ~rSoundSpeakerSetXml() override;
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return "sss.xml"; }
  bool create() override { return true; }
  bool load(ZeStream* stream) override;
  bool save(ZeStream* stream) override;

  // 1, 2 or 6 by "mSpeakerSetting", 0 for any other setting.
  u32 getSpeakerNum() const;
  // Takes a reference to the new curve of speaker k and drops the old one.
  void setDirectionalCurve(u32 k, cResource* curve);

  // The tables of the sets in the given order (a request table's distinct sets
  // in order of first use); sets that share a curve share its table 3 entry.
  static Tables compileTables(const rSoundSpeakerSetXml* const* sets, u32 count);
  // Speaker k of set entry `set` for a listener: its listener-space position
  // and its weight, with row vectors (a point p maps to p x M). The listener
  // inverse and the attach matrix are 4x4 by rows. False, with a zero position
  // and weight 0, for a set or speaker outside the tables or a coordinate
  // other than 0, 1 and 2.
  static bool evaluateSpeaker(const Tables& tables, u32 set, u32 k, const f32 listenerInverse[16],
                              const f32 attach[16], f32 position[3], f32* weight);
  // The weight of a curve for the cosine of the angle between a speaker's
  // facing and the direction from the speaker to the listener.
  static f32 evaluateCurve(const Tables& tables, const CurveEntry& curve, f32 cosine);

  u32 mCoordinate = kListenerSpace;
  u32 mSpeakerSetting = 0;
  ZeVector3 mSpeakerPosition[kSpeakerMax];
  ZeVector3 mSpeakerOrientation[kSpeakerMax];  // degrees
  cResource* mpDirectionalCurve[kSpeakerMax] = {};
};
