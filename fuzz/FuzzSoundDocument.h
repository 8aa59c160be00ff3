// Shared start of the editable sound document targets: the resources their
// documents name, put into the document root once. Curves and speaker sets
// are written by their own save, the binary files by the sound writers.
#pragma once

#include "fuzz/FuzzDocument.h"
#include "sound/rSoundCurveXml.h"
#include "sound/rSoundDirectionalCurveXml.h"
#include "sound/rSoundPackage.h"
#include "sound/rSoundRandom.h"
#include "sound/rSoundSource.h"
#include "sound/rSoundSpeakerSetXml.h"
#include "tools/sound/FwseWriter.h"
#include "tools/sound/OggWriter.h"
#include "tools/sound/PackageWriter.h"

namespace fuzz {

// Paths the seed documents name.
constexpr const char* kSoundCurvePath = "fuzz\\near";
constexpr const char* kSoundFacingPath = "fuzz\\front";
constexpr const char* kSoundSpeakersPath = "fuzz\\pair";
constexpr const char* kSoundTonePath = "fuzz\\tone";
constexpr const char* kSoundPackagePath = "fuzz\\pack";
constexpr const char* kSoundRandomPath = "fuzz\\dice";
constexpr const char* kSoundMusicPath = "fuzz\\song";

inline std::vector<u8> sampleSoundCurve() {
  rSoundCurveXml curve;
  rSoundCurveXml::Curve& first = curve.mCurves[0];
  first.mMaxDistance = 500.0f;
  first.addElement(0.25f, 0.8f);
  first.addElement(0.5f, 0.4f);
  first.addElement(0.9f, 0.1f);
  curve.mCurves[3].addElement(0.5f, 0.5f);
  return savedOrEmpty(curve);
}

inline std::vector<u8> sampleFacingCurve() {
  rSoundDirectionalCurveXml curve;
  curve.mCurves[0].mPiRadianValue = 0.25f;
  curve.mCurves[0].addElement(0.5f, 0.75f);
  curve.mCurves[0].addElement(0.75f, 0.5f);
  return savedOrEmpty(curve);
}

// Two speakers, the second facing back through the sample facing curve.
inline std::vector<u8> sampleSpeakerSet() {
  DocumentRoot& root = DocumentRoot::get();
  rSoundSpeakerSetXml set;
  set.mCoordinate = rSoundSpeakerSetXml::kAttachSpace;
  set.mSpeakerSetting = 2;
  set.mSpeakerPosition[0] = ZeVector3(-1.0f, 0.0f, 0.0f);
  set.mSpeakerPosition[1] = ZeVector3(1.0f, 0.5f, 0.0f);
  set.mSpeakerOrientation[1] = ZeVector3(0.0f, 180.0f, 0.0f);
  cResource* facing = root.load(&rSoundDirectionalCurveXml::DTI, kSoundFacingPath);
  set.setDirectionalCurve(1, facing);
  root.release(facing);
  return savedOrEmpty(set);
}

// Made once, before the first input.
inline DocumentRoot& soundDocumentRoot() {
  static DocumentRoot& root = [] () -> DocumentRoot& {
    DocumentRoot& r = DocumentRoot::get();
    r.write("resource/fuzz/near.scv.xml", sampleSoundCurve());
    r.write("resource/fuzz/front.sdc.xml", sampleFacingCurve());
    r.write("resource/fuzz/pair.sss.xml", sampleSpeakerSet());
    FwseDesc tone;
    tone.samples = makeTone(1, 440.0, -6.0, 0.01);
    tone.loopStart = 40;
    tone.loopEnd = 400;
    const std::vector<u8> fwse = writeFwse(tone);
    r.write("nativePC/fuzz/tone.sew", fwse);
    SpacDesc package;
    package.sources = {fwse};
    package.programs = {{1, 1, 100, 0}};
    package.splits = {{1, 0, 90, 0, 10, 20, 30, -6, 40, 0, 0}};
    r.write("nativePC/fuzz/pack.spc", writeSpac(package));
    DnrsRecord dice;
    dice.key = 7, dice.requestNo[0] = 1, dice.percent[0] = 100;
    r.write("nativePC/fuzz/dice.srd", writeDnrs({dice}));
    OggDesc music;
    music.samples = makeFloatTone(2, 220.0, 4800);
    r.write("nativePC/fuzz/song.sngw", writeOgg(music));
    return r;
  }();
  return root;
}

}  // namespace fuzz
