// The demo tree's sounds.
#include "tools/sound/DemoSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <vector>

#include "tools/sound/FwseWriter.h"
#include "tools/sound/OggWriter.h"
#include "tools/sound/PackageWriter.h"
#include "tools/sound/RequestWriter.h"

namespace demoSounds {

namespace {

// Each kit sound has its own seed, so that two sounds of one recipe differ.
constexpr u32 kSeedBase = 0x5EED0000;

// Synthesises sounds and music and writes them, with the request tables that play them, as loose
// files under the root's nativePC folder. Effects pass through setFiles, which builds a package
// and a request table together so that their program numbers agree. Music is encoded as Ogg with
// loop comments, and a stream table records each file's size and length. The set builders return
// bytes without touching the disk; writeAll does the writing for the demo tree and stops at the
// first failure, leaving earlier files in place.
std::string nativeFile(const std::string& root, const char* path, const char* extension) {
  std::string file = root + "/nativePC/" + path + "." + extension;
  for (char& c : file)
    if (c == '\\') c = '/';
  return file;
}

// Empty data is refused before the file is opened, so a file already there is not truncated.
bool write(const std::string& file, const std::vector<u8>& bytes) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
  std::FILE* out = error || bytes.empty() ? nullptr : std::fopen(file.c_str(), "wb");
  const bool written = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // The close is tested before the write result so that the handle is released even after a short
  // write; its own result counts because buffered bytes may reach the disk only then.
  return out && std::fclose(out) == 0 && written;
}

// Clamping comes before scaling, so an overshoot saturates instead of wrapping: 1.5 becomes 32767
// and -1.5 becomes -32767.
std::vector<s16> toPcm(const std::vector<f32>& samples) {
  std::vector<s16> pcm(samples.size());
  std::transform(samples.begin(), samples.end(), pcm.begin(),
                 [](f32 v) { return s16(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); });
  return pcm;
}

// Request i plays sound i. The sounds are one-shots in category 0 and share one volume curve; the
// menu set passes -1 where the kit passes kWorldCurve, so it does not ask for the world's
// fall-off.
bool writeSet(const std::string& root, const char* set, const std::vector<u16>& requests,
              const std::vector<std::vector<f32>>& sounds, s32 volumeCurve) {
  std::vector<SetSound> all;
  for (const std::vector<f32>& sound : sounds) all.push_back({sound, false, 0, volumeCurve});
  const SetFiles files = setFiles(set, requests, all);
  return write(nativeFile(root, set, "spc"), files.package) && write(nativeFile(root, set, "srq"), files.table);
}

bool writeSystemSet(const std::string& root) {
  std::vector<u16> requests;
  std::vector<std::vector<f32>> sounds;
  for (const SystemSound& s : kSystemSounds) {
    requests.push_back(s.request);
    sounds.push_back(synth::menuSound(s.sound, s.pitch));
  }
  return writeSet(root, kSystemSet, requests, sounds, -1);
}

// The order of kKitRequests fixes the package's program numbers: the first request gets program 1.
// The route sets look programs up by position in the same array, so the kit set must be written
// from it unsorted and with nothing skipped.
bool writeKitSet(const std::string& root) {
  std::vector<u16> requests(std::begin(kKitRequests), std::end(kKitRequests));
  std::vector<std::vector<f32>> sounds;
  for (u16 request : requests) sounds.push_back(kitSound(request));
  return writeSet(root, kKitSet, requests, sounds, kWorldCurve);
}

// The four loops, each looped whole, in one stream set; and the opening
// event's stream in a set of its own.
bool writeMusic(const std::string& root) {
  // One loop may answer several requests; they share a single stream entry and differ in number
  // alone.
  struct Loop {
    synth::Music music;
    const char* source;
    std::vector<u16> requests;
    u32 category = 1;  // music
  };
  const Loop loops[] = {
      {synth::kMusicTitle, "sound\\bgm\\title",
       {kTitleRequests[0], kTitleRequests[1], kSubMenuMusicRequest, kGameOverMusicRequest}},
      {synth::kMusicStage, "sound\\bgm\\stage", {kStageMusicRequest}},
      {synth::kMusicBattle, "sound\\bgm\\battle", {kBattleMusicRequest, kLateStageMusicRequest}},
      {synth::kMusicMenu, "sound\\bgm\\menu", {kMenuMusicRequest, kScoreAttackMusicRequest, kResultMusicRequest}},
  };
  StrqDesc streams;
  // The ending requests the music control posts on the loop it leaves: 0
  // cuts it (the music stops for a load or an event), 1 fades it out over a
  // second (another loop takes over). Without them the old loop plays on.
  struct Ending {
    u16 request;
    u32 command, time;  // 2 stops the group's voices, 6 fades them out in `time` ms
  };
  for (const Ending& ending : {Ending{kMusicCut, 2, 0}, Ending{kMusicFadeOut, 6, 1000}, Ending{kStageFadeOut, 6, 1000}}) {
    // An ending request sets a command and a time but no stream, since it acts on voices already
    // playing.
    StrqDesc::Request r;
    r.reqNo = ending.request;
    r.command = ending.command;
    r.time = ending.time;
    streams.requests.push_back(r);
  }
  for (const Loop& loop : loops) {
    OggDesc music;
    music.channels = 2;
    music.rate = synth::kRate;
    music.samples = synth::music(loop.music, kSeedBase + 0x100 + loop.music);
    // Stereo samples are interleaved, so the frame count is half the sample count: 96000 samples
    // are 48000 frames. LoopEnd is therefore one past the last frame, counting from 0.
    const u32 frames = u32(music.samples.size() / 2);
    music.comments = {"LoopStart=0", "LoopEnd=" + std::to_string(frames)};
    const std::vector<u8> ogg = writeOgg(music);
    if (!write(nativeFile(root, loop.source, "sngw"), ogg)) return false;
    // The index is taken before the push, so it names the entry about to be added: the title gets
    // 0, the stage 1, the battle 2 and the menu 3.
    const s32 stream = s32(streams.streams.size());
    streams.streams.push_back({loop.source, u32(ogg.size()), frames, music.channels, 0, s32(frames)});
    for (u16 request : loop.requests) {
      StrqDesc::Request r;
      r.reqNo = request;
      r.stream = stream;
      r.category = loop.category;
      streams.requests.push_back(r);
    }

  }
  if (!write(nativeFile(root, kStreamSet, "stq"), writeStrq(streams))) return false;
  // The jeep's cues play the battle loop from its own set.
  StrqDesc chase;
  // Streams were pushed in the order of loops, one for each, so n indexes both. The copied entry
  // names the battle file already written above, and no second sound file is needed.
  for (size_t n = 0; n < std::size(loops); ++n)
    if (loops[n].music == synth::kMusicBattle) chase.streams.push_back(streams.streams[n]);
  for (u16 request : kJeepStreamRequests) {
    StrqDesc::Request r;
    r.reqNo = request;
    // The battle loop is the sole stream of this set, hence index 0. Were it gone from loops,
    // chase.streams would stay empty and the check below would fail the whole write.
    r.stream = 0;
    chase.requests.push_back(r);
  }
  if (chase.streams.empty() || !write(nativeFile(root, kJeepStreamSet, "stq"), writeStrq(chase))) return false;
  // The opening's music unit cuts the music set's voices each time the
  // event sound mode stops its loop and it starts it again: the event's own
  // stream lives in another set, on a source of its own.
  OggDesc opening;
  opening.channels = 2;
  opening.rate = synth::kRate;
  // Takes the same recipe and seed as the stage loop above; what differs is the source path and
  // the set, which keep its voice apart from the music set's.
  opening.samples = synth::music(synth::kMusicStage, kSeedBase + 0x100 + synth::kMusicStage);
  const u32 frames = u32(opening.samples.size() / 2);
  opening.comments = {"LoopStart=0", "LoopEnd=" + std::to_string(frames)};
  const std::vector<u8> ogg = writeOgg(opening);
  if (!write(nativeFile(root, kOpeningStreamSource, "sngw"), ogg)) return false;
  StrqDesc event;
  // The size is that of the encoded file in bytes, while the length and the loop's end are in
  // frames; the 0 and the last value repeat the loop comments.
  event.streams.push_back({kOpeningStreamSource, u32(ogg.size()), frames, opening.channels, 0, s32(frames)});
  StrqDesc::Request r;
  r.reqNo = kOpeningStreamRequest;
  r.stream = 0;
  r.category = kEventStreamCategory;
  // Above the music's priority: with every stream voice taken (the music
  // unit's starts pile up while the event mode stops them) a start takes the
  // oldest voice of the lowest priority, which would be this one.
  r.priority = kEventStreamPriority;
  event.requests.push_back(r);
  return write(nativeFile(root, kOpeningStreamSet, "stq"), writeStrq(event));
}

// The figures' themes, a stream each (the gallery stops a theme by its own
// request). Encoded once a run: every tree written takes the same bytes.
struct FigureTheme {
  std::vector<u8> ogg;
  u32 frames = 0;
};

// The static is filled on the first call and kept until the program ends, so the returned
// reference stays valid. Figures count from 1 but the vector from 0: figure n is at n - 1.
const std::vector<FigureTheme>& figureThemes() {
  static const std::vector<FigureTheme> themes = [] {
    std::vector<FigureTheme> all;
    for (u32 n = 1; n <= kFigureNum; ++n) {
      OggDesc theme;
      theme.channels = 2;
      theme.rate = synth::kRate;
      theme.samples = synth::figureTheme(n);
      const u32 frames = u32(theme.samples.size() / 2);
      theme.comments = {"LoopStart=0", "LoopEnd=" + std::to_string(frames)};
      all.push_back({writeOgg(theme), frames});
    }
    return all;
  }();
  return themes;
}

bool writeFigureMusic(const std::string& root) {
  StrqDesc streams;
  const std::vector<FigureTheme>& themes = figureThemes();
  for (u32 n = 1; n <= kFigureNum; ++n) {
    // The prefix takes 13 characters, so 24 bytes hold even a ten-digit number and the terminator.
    // Figure 1 becomes fig01.
    char source[24];
    std::snprintf(source, sizeof source, "sound\\bgm\\fig%02u", n);
    const FigureTheme& theme = themes[n - 1];
    if (!write(nativeFile(root, source, "sngw"), theme.ogg)) return false;
    StrqDesc::Request r;
    r.reqNo = u16(kFigureMusicBase + n);
    // Must be read before the push below: figure 1 takes request kFigureMusicBase + 1 but stream
    // 0.
    r.stream = s32(streams.streams.size());
    streams.requests.push_back(r);
    streams.streams.push_back({source, u32(theme.ogg.size()), theme.frames, 2, 0, s32(theme.frames)});
  }
  return write(nativeFile(root, kFigureStreamSet, "stq"), writeStrq(streams));
}

}  // namespace

// Wraps each number in a list of its own, for sets where a sound answers to one request, and
// leaves the work to the overload below.
SetFiles setFiles(const char* set, const std::vector<u16>& requests, const std::vector<SetSound>& sounds) {
  std::vector<std::vector<u16>> each;
  for (u16 request : requests) each.push_back({request});
  return setFiles(set, each, sounds);
}

// Pairs requests[i] with sounds[i] and stops at the shorter list, so a surplus on either side is
// dropped. Each pair yields one source, one program and one split, plus a request for every number
// in its list. The set's own path is the table's package 0, so both results must be saved under
// that path.
SetFiles setFiles(const char* set, const std::vector<std::vector<u16>>& requests, const std::vector<SetSound>& sounds) {
  SpacDesc package;
  SreqDesc table;
  table.packages = {set};
  for (u32 i = 0; i < requests.size() && i < sounds.size(); ++i) {
    FwseDesc source;
    source.rate = synth::kRate;
    source.samples = toPcm(sounds[i].samples);
    // A looped sound repeats whole, from sample 0 to its sample count; otherwise the description's
    // default loop fields are left alone.
    if (sounds[i].looped) source.loopStart = 0, source.loopEnd = s32(source.samples.size());
    package.sources.push_back(writeFwse(source));
    package.programs.push_back({i + 1, 1, 127, 0});
    SpacDesc::Split split;
    // Programs count from 1 and sources from 0: the first sound is source 0 in program 1. The
    // split, the program and the requests below must agree on i + 1.
    split.programID = i + 1;
    split.source = s32(i);
    package.splits.push_back(split);
    // Several numbers can share a program, as the players' blows do. An empty list would still put
    // its sound in the package, with no request to reach it.
    for (u16 number : requests[i]) {
      SreqDesc::Request r;
      r.reqNo = number;
      r.package = 0;
      r.program = s16(i + 1);
      r.split = 0;
      r.category = sounds[i].category;
      r.volumeCurve = sounds[i].volumeCurve;
      // The flag travels in the request table, not in the package.
      r.freeArea[6] = sounds[i].regains ? 1 : 0;
      table.requests.push_back(r);
    }
  }
  return {writeSpac(package), writeSreq(table)};
}

// The sounds pair with the request numbers by position, so the two lists must be changed together.
// The hum is the one entry that spells out a loop, the ambience category and the regains flag. The
// last three reuse menu recipes at other pitches.
SetFiles stageSetFiles() {
  return setFiles(kStageSet, {kGateClank, kWallHum, kLaserTargetTone, kReaderUse, kReaderCheck},
                  {{synth::gateClank(kSeedBase + 0x200 + kGateClank)},
                   {synth::hum(), true, kAmbienceCategory, kWorldCurve, true},
                   {synth::menuSound(synth::kMenuOpen, 2.0f)},
                   {synth::menuSound(synth::kMenuDecide, 0.8f)},
                   {synth::menuSound(synth::kMenuRefuse, 0.7f)}});
}

SetFiles hourglassSetFiles() {
  // The vector type is spelled out because a lone number in braces could also be read as a size
  // for the nested-list overload, which would make the call ambiguous.
  return setFiles(kHourglassSet, std::vector<u16>{kHourglassBonus}, {{synth::menuSound(synth::kMenuOpen, 1.6f)}});
}

// The set path goes into the table as its package, so each lift or ride needs files built for its
// own path even though the sounds are the same.
SetFiles goodsLiftSetFiles(const char* set) {
  return setFiles(set, std::vector<u16>{kLiftHum, kLiftClank}, {{synth::hum()}, {synth::gateClank(3)}});
}

// Requests 1, 2, 3 and 5 use one stone recipe with four successive seeds, so the knocks are not
// copies of each other. Number 4 has no sound here.
SetFiles boulderSetFiles() {
  const u32 seed = kSeedBase + 0x26;
  return setFiles(kBoulderSet, std::vector<u16>{0, 1, 2, 3, 5},
                  {{synth::hum(), false, 0, kWorldCurve, true},
                   {synth::impact(synth::kImpactStone, seed)},
                   {synth::impact(synth::kImpactStone, seed + 1)},
                   {synth::impact(synth::kImpactStone, seed + 2)},
                   {synth::impact(synth::kImpactStone, seed + 3)}});
}

// Pairing follows list order, not numeric order: the wooden step goes to request 16 and the stone
// impact to 11.
SetFiles fenceSetFiles() {
  const u32 seed = kSeedBase + 0x8ac;
  return setFiles(kFenceSet, std::vector<u16>{16, 11},
                  {{synth::footstep(synth::kWood, seed)}, {synth::impact(synth::kImpactStone, seed + 1)}});
}

SetFiles platformSetFiles() {
  const u32 seed = kSeedBase + 0x8be;
  return setFiles(kPlatformSet, std::vector<u16>{0, 1},
                  {{synth::hum(), false, 0, kWorldCurve, true}, {synth::impact(synth::kImpactMetal, seed)}});
}

SetFiles barrierSetFiles() {
  return setFiles(kBarrierSet, std::vector<u16>{11}, {{synth::blast(kSeedBase + 0x941)}});
}

SetFiles boatSetFiles() {
  // Regains: the motor moves with the boat past the stage's walls.
  return setFiles(kBoatSet, std::vector<u16>{kBoatMotor}, {{synth::outboard(), true, 0, kWorldCurve, true}});
}

// The same motor sound as the boat's, under this set's own path and request number.
SetFiles motorBoatSetFiles() {
  return setFiles(kMotorBoatSet, std::vector<u16>{kMotorBoatMotor},
                  {{synth::outboard(), true, 0, kWorldCurve, true}});
}

SetFiles jeepSetFiles() {
  return setFiles(kJeepSet, std::vector<u16>{kJeepMotor}, {{synth::motor(24.0f), true, 0, kWorldCurve, true}});
}

// The seed depends on the request alone, so the kit set and the players' own sets build a given
// sound from the same inputs. An unlisted request gives an empty vector, so a new entry in
// kKitRequests needs a case here too.
std::vector<f32> kitSound(u16 request) {
  const u32 seed = kSeedBase + request;
  switch (request) {
    case kStepPaving:
      return synth::footstep(synth::kPaving, seed);
    case kStepWood:
      return synth::footstep(synth::kWood, seed);
    case kStepMetal:
      return synth::footstep(synth::kMetal, seed);
    case kShotHandgun:
      return synth::shot(synth::kHandgun, seed);
    case kShotRifle:
      return synth::shot(synth::kRifle, seed);
    case kShotShotgun:
      return synth::shot(synth::kShotgun, seed);
    case kImpactStone:
      return synth::impact(synth::kImpactStone, seed);
    case kImpactMetal:
      return synth::impact(synth::kImpactMetal, seed);
    case kImpactFlesh:
      return synth::impact(synth::kImpactFlesh, seed);
    case kImpactGlass:
      return synth::impact(synth::kImpactGlass, seed);
    case kImpactWood:
      return synth::impact(synth::kImpactWood, seed);
    case kBlast:
      return synth::blast(seed);
    case kSpring:
      return synth::spring(seed);
    case kHurtLow:
      return synth::voice(synth::kVoiceHurt, 1.0f, seed);
    case kDeathLow:
      return synth::voice(synth::kVoiceDeath, 1.0f, seed);
    case kHurtHigh:
      // The high voices use the low ones' recipes with 1.6 in place of 1.0; the seeds differ as
      // well, since the request numbers do.
      return synth::voice(synth::kVoiceHurt, 1.6f, seed);
    case kDeathHigh:
      return synth::voice(synth::kVoiceDeath, 1.6f, seed);
    default:
      return {};
  }
}

// The stage set is not among those written here; stageSetFiles hands its bytes to its caller.
bool writeAll(const std::string& root) {
  if (!writeSystemSet(root) || !writeKitSet(root) || !writeMusic(root) || !writeFigureMusic(root)) return false;
  // All three sets are built before the first is written, because the list is evaluated whole.
  for (const auto& [set, files] : {std::pair{kBoatSet, boatSetFiles()}, std::pair{kJeepSet, jeepSetFiles()},
                                   std::pair{kMotorBoatSet, motorBoatSetFiles()}})
    if (!write(nativeFile(root, set, "spc"), files.package) || !write(nativeFile(root, set, "srq"), files.table))
      return false;
  const SetFiles glass = hourglassSetFiles();
  if (!write(nativeFile(root, kHourglassSet, "spc"), glass.package) ||
      !write(nativeFile(root, kHourglassSet, "srq"), glass.table))
    return false;
  for (const char* set : kRideSets) {
    const SetFiles ride = goodsLiftSetFiles(set);
    if (!write(nativeFile(root, set, "spc"), ride.package) || !write(nativeFile(root, set, "srq"), ride.table))
      return false;
  }
  // Called without a path, this relies on the declaration's default argument, which has to name
  // the same set as kGoodsLiftSet for the table to point at the package saved beside it.
  const SetFiles lift = goodsLiftSetFiles();
  if (!write(nativeFile(root, kGoodsLiftSet, "spc"), lift.package) ||
      !write(nativeFile(root, kGoodsLiftSet, "srq"), lift.table))
    return false;
  for (const auto& [set, files] : {std::pair{kBoulderSet, boulderSetFiles()}, std::pair{kFenceSet, fenceSetFiles()},
                                    std::pair{kPlatformSet, platformSetFiles()}, std::pair{kBarrierSet, barrierSetFiles()}})
    if (!write(nativeFile(root, set, "spc"), files.package) || !write(nativeFile(root, set, "srq"), files.table))
      return false;
  // Route sets get a request table and no package: their requests name the kit's package, which
  // writeKitSet has written above.
  for (const KitSet& set : kitSets())
    if (!write(nativeFile(root, set.path.c_str(), "srq"), writeKitRouteSet(set.routes))) return false;
  return true;
}

}  // namespace demoSounds
