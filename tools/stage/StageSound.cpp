// Stage 100's sound tables.
#include "tools/stage/StageSound.h"

#include <filesystem>
#include <system_error>

#include "game/flow/script/resource/rNoxBgmMap.h"
#include "game/flow/script/resource/rSoundReverbTable.h"
#include "game/flow/script/resource/rSoundSeGenerator.h"
#include "core/object/ZeProperty.h"
#include "game/view/sound/uBgmCtrl.h"
#include "game/view/sound/uSoundSeGenerator.h"
#include "resource/sResource.h"
#include "sound/rSoundRequest.h"
#include "sound/rSoundStreamRequest.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/gameformats/GameFormatWriters.h"
#include "tools/sound/DemoSounds.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageUnits.h"

namespace stagetool {

namespace {

// A scheduler track that follows a system of the main system by its class.
constexpr u8 kEventPlayerTrack = 3;

struct MusicRow {
  s32 mSceNo;
  bool mBattle;
  s32 mReqNo;
};
constexpr MusicRow kMusicRows[] = {
    {0, false, demoSounds::kStageMusicRequest},
    {0, true, demoSounds::kBattleMusicRequest},
    {kLateMusicProgress, false, demoSounds::kLateStageMusicRequest},
};

// A floor or room box of the layout from (x0, z0) to (x1, z1), `height` high,
// its corners wound as the generator's point test reads them (S1 from S0
// toward z1, S3 from S0 toward x1).
rSoundSeGenerator::LayoutInfo* area(const char* name, f32 x0, f32 z0, f32 x1, f32 z1, f32 height) {
  auto* info = new rSoundSeGenerator::LayoutInfo;
  const ZeVector3 corners[4] = {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}};
  for (u32 c = 0; c < 4; ++c) info->setSetPos(c, corners[c]);
  info->setHeight(height);
  info->mComment = ZeString(name);
  return info;
}

// A vertical quad of the layout from `from` to `to` on the floor, `height`
// high (S0 and S3 on the floor, S1 and S2 above them).
rSoundSeGenerator::LayoutInfo* wall(const char* name, const ZeVector3& from, const ZeVector3& to, f32 height) {
  auto* info = new rSoundSeGenerator::LayoutInfo;
  info->mBlock.mShape = uSoundSeGenerator::kShapeQuad;
  const ZeVector3 up(0.0f, height, 0.0f);
  const ZeVector3 corners[4] = {from, from + up, to + up, to};
  for (u32 c = 0; c < 4; ++c) info->setSetPos(c, corners[c]);
  info->mComment = ZeString(name);
  return info;
}

}  // namespace

std::vector<u8> musicMap() {
  // The entries' stream reference is a property of the resource type, which
  // exists once a resource manager has been made; a tool makes none, and a
  // property of an unknown custom type is written empty.
  sResource::registerResourcePropertyType();
  rNoxBgmMap map;
  // One stream set for every entry: the reference is written by its path and
  // taken from the boot's copy when the stage loads the map.
  auto* streams = new rSoundStreamRequest;
  streams->setPath(demoSounds::kStreamSet);
  for (const MusicRow& row : kMusicRows) {
    auto* entry = new rNoxBgmMap::BGM_ENTRY;
    entry->sce_no = row.mSceNo;
    entry->battle = row.mBattle;
    entry->req_no = row.mReqNo;
    entry->setStream(streams);
    map.addEntry(entry);
  }
  streams->release();
  return gameformats::document(map, rNoxBgmMap::kTag);
}

std::vector<u8> reverbTable() {
  const s16 slots[4] = {kYardReverb, kCorridorReverb, -1, -1};
  return gameformats::reverbTable(slots);
}

std::vector<u8> soundLayout() {
  using courtyard::kHalfX;
  using courtyard::kHalfZ;
  // The entries name the stage's request set by its path (a property of
  // the resource type: see musicMap).
  sResource::registerResourcePropertyType();
  auto* own = new rSoundRequest;
  own->setPath(demoSounds::kStageSet);
  rSoundSeGenerator layout;
  // The shutout walls come first: the triggers and groups are read from
  // the first entry after them. The cover wall muffles what sounds across it.
  rSoundSeGenerator::LayoutInfo* cover = wall("cover_wall", {200.0f, 0.0f, kCoverWallZ}, {700.0f, 0.0f, kCoverWallZ},
                                              kCoverWallHeight);
  cover->mBlock.mCheck |= rSoundSeGenerator::kCheckShutout;
  cover->mBlock.mShutoutId = 1;
  cover->mBlock.mShutoutVolume = kCoverWallVolume;
  cover->mBlock.mShutoutSide = 0xF;  // every edge closed: the whole wall muffles alike
  layout.addLayoutInfo(cover);
  auto* box = new rSoundSeGenerator::BigBoxInfo;
  box->mBoxNo0 = 0;
  box->mBoxNo1 = -1;
  box->mBlock.mUseNum = 1;
  box->mBlock.mAABB = ZeAABB(ZeVector3(190.0f, -10.0f, kCoverWallZ - 20.0f),
                             ZeVector3(710.0f, kCoverWallHeight + 10.0f, kCoverWallZ + 20.0f));
  layout.addBigBoxInfo(box);
  // The paving, then the corridor under the walkway, which sets its reverb.
  layout.addLayoutInfo(area("yard", -kHalfX, -kHalfZ, kHalfX, kHalfZ, courtyard::kWallHeight));
  rSoundSeGenerator::LayoutInfo* corridor =
      area("corridor", -400.0f, 1100.0f, kHalfX, kHalfZ, courtyard::kWalkwayTop - 20.0f);
  corridor->mBlock.mSuccess = rSoundSeGenerator::kSuccessReverb;
  corridor->mBlock.mSetReverb = kCorridorReverb;
  layout.addLayoutInfo(corridor);
  // The gate's entrance: walking in plays the gate's clank at the player,
  // once, armed again on leaving.
  rSoundSeGenerator::LayoutInfo* entrance = area("entrance", kEntranceLo[0], kEntranceLo[1], kEntranceHi[0],
                                                 kEntranceHi[1], kEntranceHeight);
  entrance->mBlock.mCheck |= uSoundSeGenerator::kCheckRearm;
  entrance->mBlock.mSuccess = uSoundSeGenerator::kSuccessSe;
  entrance->mBlock.mSeRequestNo = kEntranceSound;
  entrance->setSeResource(own);
  layout.addLayoutInfo(entrance);
  // The machine's hum: one group of three quads along the cover wall's
  // north face, the nearest one to a player sounding from its point nearest him.
  for (u32 n = 0; n < kHumQuadNum; ++n) {
    const f32 step = (kHumX1 - kHumX0) / f32(kHumQuadNum);
    const f32 x0 = kHumX0 + f32(n) * step, x1 = x0 + step;
    rSoundSeGenerator::LayoutInfo* quad = wall("machine_hum", {x0, 0.0f, kHumZ}, {x1, 0.0f, kHumZ}, kHumHeight);
    quad->mBlock.mCheck |= uSoundSeGenerator::kCheckGenerator;
    quad->mBlock.mGeneratorNo = kHumGroup;
    quad->mBlock.mSeRequestNo = kHumSound;
    quad->setSeResource(own);
    layout.addLayoutInfo(quad);
  }
  own->release();
  return gameformats::document(layout, rSoundSeGenerator::kTag);
}

namespace {

bool writeStandIn(const std::string& file) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
  return !error && (std::filesystem::exists(file) || ArcWriter::writeFile(file, {}));
}

}  // namespace

bool writeMusicStandIn(const std::string& root) {
  return writeStandIn(nativeFile(root, demoSounds::kStreamSet, "stq"));
}

bool writeKitStandIn(const std::string& root) {
  return writeStandIn(nativeFile(root, demoSounds::kKitSet, "srq")) &&
         writeStandIn(nativeFile(root, demoSounds::kKitSet, "spc"));
}

void addOpeningMusic(SdlWriter& w) {
  const u32 music = addStageUnit(w, kOpeningMusicLine, kOpeningMusicName, "uBgmCtrl",
                                 {integerValue("ReqNo", demoSounds::kStageMusicRequest)});
  addStageResource(w, music, "mpSoundAst", "rSoundStreamRequest", demoSounds::kStreamSet, 0);
  // Held from frame 0, after the set: the command starts the music once the
  // set has made the unit ready and is ignored while it plays.
  const StageValue start = integerValue("CtrlCommand", s32(uBgmCtrl::kCommandStart));
  std::vector<u8> command;
  SdlWriter::append(command, start.mInteger);
  w.tracks.push_back({start.mTrack, u8(ZeProperty::kU32), music, start.mProperty, 0, {0}, command});
  // The music unit's loop is music, which the event sound mode of an entry
  // event silences: the event plays the loop as its own stream too, through
  // the event player's stream and main request (a category no sound mode
  // silences).
  const u32 player = u32(w.tracks.size());
  w.tracks.push_back({kEventPlayerTrack, 0, 0, "sEventPlayer", ArcWriter::classIdOf("sEventPlayer"), {}, {}});
  addStageResource(w, player, "mpEventStream", "rSoundStreamRequest", demoSounds::kOpeningStreamSet, 0);
  const StageValue main = integerValue("mMainRequest", demoSounds::kOpeningStreamRequest);
  std::vector<u8> request;
  SdlWriter::append(request, main.mInteger);
  w.tracks.push_back({main.mTrack, u8(ZeProperty::kS32), player, main.mProperty, 0, {0}, request});
}

void addSoundEntries(std::vector<Entry>* out) {
  demoSounds::SetFiles own = demoSounds::stageSetFiles();
  out->push_back({demoSounds::kStageSet, "rSoundPackage", std::move(own.package)});
  out->push_back({demoSounds::kStageSet, "rSoundRequest", std::move(own.table)});
  out->push_back({kMusicMapPath, "rNoxBgmMap", musicMap()});
  out->push_back({kReverbTablePath, "rSoundReverbTable", reverbTable()});
  out->push_back({kSoundLayoutPath, "rSoundSeGenerator", soundLayout()});
}

}  // namespace stagetool
