// Writers of the game's own resource formats.
#include "tools/gameformats/GameFormatWriters.h"

#include <cstring>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "effect/particle/rEffectList.h"
#include "game/flow/script/resource/cGameResource.h"
#include "game/flow/script/resource/rAdhesion.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rJointEx.h"
#include "game/flow/script/resource/rNoxBgmMap.h"
#include "game/flow/script/resource/rSoundEQ.h"
#include "game/flow/script/resource/rSoundEngine.h"
#include "game/flow/script/resource/rSoundEngineValue.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/script/resource/rSoundReverb.h"
#include "game/flow/script/resource/rSoundReverbTable.h"
#include "game/flow/script/resource/rSoundSeGenerator.h"
#include "resource/sResource.h"
#include "sound/rSoundRequest.h"
#include "tools/formats/FormatBytes.h"

namespace gameformats {

namespace {

// Turns short lists of plain values into the bytes of game resource files. The two preset kinds
// are laid out by hand here, as a 12-byte header and then the raw settings; the others fill a real
// resource object and let its own save code write it, mostly through document. Where a step is
// checked and fails, the builder returns empty Bytes, so an empty result means failure. samples
// calls the builders with small inputs and pairs each result with a file name.
template <class Record>
Bytes presetFile(u32 magic, const std::vector<Record>& records) {
  Bytes out;
  const u16 version = 1, count = u16(records.size());
  const u32 word = 0;
  appendBytes(out, &magic, 4);
  appendBytes(out, &version, 2);
  appendBytes(out, &count, 2);
  appendBytes(out, &word, 4);
  for (const Record& record : records) appendBytes(out, record.mSetting, sizeof record.mSetting);
  return out;
}

}  // namespace

Bytes reverbPresets(const std::vector<ReverbPreset>& presets) {
  std::vector<rSoundReverb::cSoundReverbData> records(presets.size());
  for (size_t i = 0; i < presets.size(); ++i) {
    records[i].mSetting[1] = presets[i].mUnit;
    // Copies the float's bit pattern into the slot, without any number conversion: 0.25 is stored
    // as 0x3E800000. Slots not set here keep what the record was constructed with.
    std::memcpy(&records[i].mSetting[12], &presets[i].mWet, 4);
  }
  return presetFile(rSoundReverb::kMagic, records);
}

Bytes eqPresets(const std::vector<EqPreset>& presets) {
  std::vector<rSoundEQ::cEQData> records(presets.size());
  for (size_t i = 0; i < presets.size(); ++i) {
    records[i].mSetting[1] = presets[i].mBus;
    records[i].mSetting[2] = presets[i].mBands;
    // Stored as raw float bits, as in reverbPresets. With no presets the loop does nothing and the
    // file is the header alone.
    std::memcpy(&records[i].mSetting[6], &presets[i].mBand1Gain, 4);
  }
  return presetFile(rSoundEQ::kMagic, records);
}

Bytes document(cResource& resource, u16 tag) {
  ZeMemoryStream stream;
  // The tag has to be the one that belongs to the resource's own type; callers pass that type's
  // kTag.
  if (!cGameResource::saveBinary(&stream, tag, &resource)) return {};
  return writtenBytes(stream);
}

Bytes reverbTable(const s16 (&index)[4]) {
  rSoundReverbTable table;
  // The length comes from the destination, so mIdx must not grow beyond the four values the
  // parameter holds, or the copy would read past them.
  std::memcpy(table.mIdx, index, sizeof table.mIdx);
  return document(table, rSoundReverbTable::kTag);
}

Bytes attributeSe(const std::vector<u32>& bases) {
  rSoundAttributeSe table;
  for (u32 base : bases) {
    auto* record = new rSoundAttributeSe::cSoundAttributeSeData;
    // Request ids run on from the base: 100 gives 100, 101, 102 and so on. Bases closer together
    // than kKindNum would share ids.
    for (u32 k = 0; k < rSoundAttributeSe::kKindNum; ++k) record->SeReqID[k] = base + k;
    table.addData(record);
  }
  return document(table, rSoundAttributeSe::kTag);
}

Bytes motionSe(const std::vector<MotionSe>& records) {
  // The records' set reference is a property of the resource type, which
  // exists once a resource manager has been made; a tool makes none.
  sResource::registerResourcePropertyType();
  rSoundMotionSe table;
  for (const MotionSe& r : records) {
    auto* record = new rSoundMotionSe::cSoundMotionSeData;
    record->UniqueID = r.mEvent;
    record->SeReqID = r.mRequest;
    record->SeJointID = r.mJoint;
    // Without a path the record keeps no set reference.
    if (r.mpSet) {
      // Only the path is written: the reference names the set.
      auto* set = new rSoundRequest;
      set->setPath(r.mpSet);
      record->setSoundRequest(set);
      // Comes after the hand-over, because the set must still be alive when the record receives
      // it; this gives up the function's own hold.
      set->release();
    }
    table.addData(record);
  }
  return document(table, rSoundMotionSe::kTag);
}

Bytes engineValues(const std::vector<std::pair<f32, f32>>& values) {
  rSoundEngineValue table;
  // The entries must exist before getValue can hand them out below.
  if (!table.resizeValues(u32(values.size()))) return {};
  for (u32 n = 0; n < values.size(); ++n) {
    table.getValue(n)->mValueX = values[n].first;
    table.getValue(n)->mValueY = values[n].second;
  }
  return document(table, rSoundEngineValue::kTag);
}

Bytes engine(const std::vector<u32>& pointCounts) {
  rSoundEngine table;
  if (!table.resizeCurves(u32(pointCounts.size()))) return {};
  for (u32 n = 0; n < pointCounts.size(); ++n) {
    rSoundEngine::EngineCurveData* curve = table.getCurve(n);
    // Request numbers count up from 10, so a curve can be told by its number: the third has 12.
    curve->mReqNo = 10 + n;
    // A count of 0 is a valid case, a curve without points, and the sample list includes one.
    if (!curve->resizePoints(pointCounts[n])) return {};
    for (u32 i = 0; i < pointCounts[n]; ++i) {
      rSoundEngine::EnginePointData* point = curve->getPoint(i);
      point->mPitchX = f32(i) * 0.25f;
      // Point 2 gets pitch (0.5, 200) and volume (1.0, -2); distinct values make a swapped field
      // show up.
      point->mPitchY = s32(100 * i);
      point->mVolumeX = f32(i) * 0.5f;
      // Cast first, then negated: negating the unsigned i would wrap to a huge value.
      point->mVolumeY = -s32(i);
    }
  }
  return document(table, rSoundEngine::kTag);
}

Bytes engineXml(const std::vector<u32>& pointCounts) {
  rSoundEngineXml table;
  // Goes through the binary form, so the XML describes the same curves engine makes and the loader
  // is exercised on the way.
  const Bytes binary = engine(pointCounts);
  rSoundEngine read;
  ZeMemoryStream in(const_cast<u8*>(binary.data()), u32(binary.size()), ZeMemoryStream::kReadable);
  // The order matters: the curve count is only meaningful after the load, and || stops at the
  // first failure.
  if (!read.load(&in) || !table.resizeCurves(read.getCurveCount())) return {};
  for (u32 n = 0; n < read.getCurveCount(); ++n) table.getCurve(n)->copyFrom(*read.getCurve(n));
  ZeMemoryStream out;
  if (!table.save(&out)) return {};
  return writtenBytes(out);
}

Bytes seGenerator(const std::vector<SeArea>& areas) {
  rSoundSeGenerator layout;
  for (u32 n = 0; n < areas.size(); ++n) {
    auto* info = new rSoundSeGenerator::LayoutInfo;
    info->mBlock.mCheck = areas[n].mCheck;
    info->mBlock.mSuccess = areas[n].mSuccess;
    info->mBlock.mSetReverb = s32(n);
    // Areas are 200 wide and start 300 apart, which leaves gaps of 100: the first spans x -100 to
    // 100, the second 200 to 400.
    const f32 x = 300.0f * f32(n);
    const ZeVector3 corners[4] = {
        {x - 100, 0, -100}, {x + 100, 0, -100}, {x + 100, 0, 100}, {x - 100, 0, 100}};
    for (u32 c = 0; c < 4; ++c) info->setSetPos(c, corners[c]);
    info->setHeight(250.0f);
    info->mComment = ZeString("area");
    layout.addLayoutInfo(info);
  }
  // The big box names areas 0 and 1, so it needs both to exist.
  if (areas.size() >= 2) {
    auto* box = new rSoundSeGenerator::BigBoxInfo;
    box->mBoxNo0 = 0;
    box->mBoxNo1 = 1;
    box->mBlock.mUseNum = 2;
    // Encloses just the first two areas, up to their height of 250; it has to follow if their
    // spacing or size changes. A third area lies outside it.
    box->mBlock.mAABB = ZeAABB(ZeVector3(-100, 0, -100), ZeVector3(400, 250, 100));
    layout.addBigBoxInfo(box);
  }
  return document(layout, rSoundSeGenerator::kTag);
}

Bytes jointEx(u32 combis, u32 twists, bool xml) {
  rJointExXml table;
  for (u32 n = 0; n < combis; ++n) {
    auto* combi = new cJointCombi;
    // Combi joints count from 10 and twist joints from 20, so the two ranges stay apart for up to
    // ten combis.
    combi->Jnt = s32(10 + n);
    combi->RefA = 1;
    combi->RefB = 2;
    combi->PctA = 0.5f;
    table.add(rJointEx::kRowCombi, combi);
  }
  for (u32 n = 0; n < twists; ++n) {
    auto* twist = new cJointTwist;
    twist->Jnt = s32(20 + n);
    twist->Ref = 3;
    twist->Axis = 1;
    twist->Pct = 0.5f;
    twist->DecJnt = 4;
    twist->DecAng0 = 30.0f;
    twist->DecAng1 = 60.0f;
    table.add(rJointEx::kRowTwist, twist);
  }
  // Added whatever the counts are, so even jointEx(0, 0, ...) writes one row.
  auto* pair = new cJointSymmetry;
  pair->Jnt1 = 5;
  pair->Jnt2 = 6;
  table.add(rJointEx::kRowSymmetry, pair);
  ZeMemoryStream out;
  // One table serves both forms; only the chosen save runs.
  if (!(xml ? table.save(&out) : table.saveNative(&out))) return {};
  return writtenBytes(out);
}

Bytes commonEffectXml(u32 extra) {
  // The document names a list through the resource property type, which
  // only a resource manager registers: without it every list is written
  // as an empty reference.
  sResource::registerResourcePropertyType();
  rCommonEffectXml table;
  // The extra entries go in before any entry is looked up, so the pointers from getParam below are
  // taken from the finished table.
  for (u32 n = 0; n < extra; ++n) table.addParam();
  // The shot's sparks as list 0 of entry 0, and the list a pawn keeps
  // running as list 7 of its live entry: the document names each by path.
  const struct {
    u32 mEntry, mList;
    const char* mPath;
  } named[] = {{0, 0, "effect\\wp\\wp00_spark"}, {rCommonEffect::kLiveParam, 7, "effect\\wp\\wp00_smoke"}};
  for (const auto& n : named) {
    auto* list = new rEffectList;
    list->setPath(n.mPath);
    // getParam gives read-only access, hence the cast. An entry the table does not have is skipped
    // without an error, and its path is then missing from the document.
    if (const CommonEffectParam* entry = table.getParam(n.mEntry)) const_cast<CommonEffectParam*>(entry)->setEffect(n.mList, list);
    list->release();
  }
  ZeMemoryStream out;
  if (!table.save(&out)) return {};
  return writtenBytes(out);
}

Bytes bgmMap(const std::vector<BgmEntry>& entries, s32 stdReqNo) {
  rNoxBgmMap map;
  map.mStdBgmReqNo = stdReqNo;
  for (const BgmEntry& e : entries) {
    auto* entry = new rNoxBgmMap::BGM_ENTRY;
    entry->sce_no = e.mSceNo;
    entry->battle = e.mBattle;
    entry->once = e.mOnce;
    entry->req_no = e.mReqNo;
    // Derived from the scene number so entries differ: scene 20 waits 2.0.
    entry->delay = f32(e.mSceNo) * 0.1f;
    map.addEntry(entry);
  }
  return document(map, rNoxBgmMap::kTag);
}

Bytes adhesion(u32 groups) {
  rAdhesion table;
  for (u32 g = 0; g < groups; ++g) {
    auto* element = new AdhesionElement;
    for (u32 n = 0; n < AdhesionElement::kParamNum; ++n) {
      AdhesionParam* param = element->getParam(n);
      // Each size names its place: group 1, parameter 2 gives 22. The colour below carries the
      // parameter number in its low bits.
      param->BaseSize.mStart = 10.0f * f32(g + 1) + f32(n);
      param->Color = 0xFF000000u + n;
    }
    // A successful push leaves the element with the table; after a failed one it still belongs to
    // this function and has to be freed here.
    if (!table.mArray.push(element)) delete element;
  }
  return document(table, rAdhesion::kTag);
}

std::vector<std::pair<std::string, Bytes>> samples() {
  const s16 slots[4] = {0, 2, -1, 1};
  // A builder that fails leaves its name here with empty bytes instead of dropping out of the
  // list. The inputs include edge cases: no presets at all, a curve without points, and a single
  // area, which gets no big box.
  return {
      {"nox5.rev_win", reverbPresets({{0, 0.25f}, {1, 0.5f}, {2, 1.0f}})},
      {"nox5.equ", eqPresets({{8, 0x1, -3.0f}, {0, 0xF, 6.0f}})},
      {"empty.equ", eqPresets({})},
      {"s100.rvt", reverbTable(slots)},
      {"pl.ase", attributeSe({100, 200, 300})},
      {"pl.mse", motionSe({{0, 5, 7}, {2, 6, 40}, {2, 9, -1}})},
      {"car.egv", engineValues({{0.0f, 1.0f}, {0.5f, 2.0f}})},
      {"car.eng", engine({3, 0, 2})},
      {"car.eng.xml", engineXml({2, 1})},
      {"s100.seg", seGenerator({{0xC0000002, 0x1}, {0xC0000000, 0x8}, {0xC0000002, 0x9}})},
      {"none.seg", seGenerator({{0xC0000000, 0x1}})},
      {"pl.jex", jointEx(2, 1, false)},
      {"pl.adh", adhesion(2)},
      {"s100.bgm",
       bgmMap({{0, false, false, 2}, {10, false, false, 3}, {20, false, true, 4}, {0, true, false, 5}}, 1)},
      {"pl.jex.xml", jointEx(1, 2, true)},
      {"wp.cef.xml", commonEffectXml(2)},
  };
}

}  // namespace gameformats
