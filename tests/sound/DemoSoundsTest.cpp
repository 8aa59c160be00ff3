// The demo tree's synthesised sounds: each recipe's character (what makes a
// metal step a metal step), the same samples from the same seed, and the
// written sets loaded by the engine's loaders and played on the capture
// output: a menu sound, a kit effect and the title music are heard.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <memory>
#include <set>
#include <vector>

#include "platform/audio/CaptureAudioDevice.h"
#include "platform/os/Clock.h"
#include "sound/rSoundRequest.h"
#include "sound/rSoundStreamRequest.h"
#include "sound/sSoundN.h"
#include "tests/sound/SoundNTestSupport.h"
#include "tests/sound/SoundResourceSupport.h"
#include "tools/sound/DemoSounds.h"
#include "tools/sound/Synth.h"

namespace demosoundstest {

// Seconds from the start until the sound last reaches a tenth of its peak.
f32 ringSeconds(const std::vector<f32>& s) {
  f32 peak = 0;
  for (f32 v : s) peak = std::max(peak, std::fabs(v));
  size_t last = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if (std::fabs(s[i]) >= peak / 10) last = i;
  return f32(last) / synth::kRate;
}

f64 rms(const std::vector<s16>& samples) {
  f64 sum = 0;
  for (s16 v : samples) sum += f64(v) * v;
  return samples.empty() ? 0.0 : std::sqrt(sum / f64(samples.size())) / 32768.0;
}

TEST(DemoSynth, EachRecipeSoundsAsItsNameSays) {
  using namespace synth;
  const std::vector<f32> paving = footstep(kPaving, 1), wood = footstep(kWood, 1),
                         metal = footstep(kMetal, 1);
  // Metal rings on well past the others; paving is the brightest scuff.
  EXPECT_GT(ringSeconds(metal), 2 * ringSeconds(paving));
  EXPECT_GT(ringSeconds(metal), 2 * ringSeconds(wood));
  EXPECT_GT(crossingRate(paving), 2 * crossingRate(wood));
  const std::vector<f32> handgun = shot(kHandgun, 1), rifle = shot(kRifle, 1), shotgun = shot(kShotgun, 1);
  EXPECT_GT(crossingRate(rifle), crossingRate(shotgun));
  EXPECT_GT(ringSeconds(shotgun), ringSeconds(handgun));
  // A blast rumbles on long past a shotgun's report and lower; breaking
  // glass tinkles on, brighter than cracking wood or a stone's knock.
  const std::vector<f32> boom = blast(1), glass = impact(kImpactGlass, 1), board = impact(kImpactWood, 1),
                         stone = impact(kImpactStone, 1);
  EXPECT_GT(ringSeconds(boom), 2.5f * ringSeconds(shotgun));
  EXPECT_LT(crossingRate(boom), crossingRate(shotgun));
  EXPECT_GT(ringSeconds(glass), 2 * ringSeconds(stone));
  EXPECT_GT(crossingRate(glass), 2 * crossingRate(board));
  EXPECT_LT(crossingRate(board), crossingRate(stone));
  // The spring's note rings about 260 Hz for a few tenths of a second.
  const std::vector<f32> coil = spring(1);
  EXPECT_GT(crossingRate(coil), 200.0f);
  EXPECT_LT(crossingRate(coil), 400.0f);
  EXPECT_GT(ringSeconds(coil), 0.2f);
  // Death cries last longer than hurt ones; the higher voice is higher.
  const std::vector<f32> hurtLow = voice(kVoiceHurt, 1.0f, 1), hurtHigh = voice(kVoiceHurt, 1.6f, 1);
  const std::vector<f32> death = voice(kVoiceDeath, 1.0f, 1);
  EXPECT_GT(death.size(), 2 * hurtLow.size());
  EXPECT_GT(crossingRate(hurtHigh), crossingRate(hurtLow));
  // A decide goes up, a cancel down: the second half of each is the higher
  // or the lower.
  for (const auto& [kind, rises] : {std::pair{kMenuDecide, true}, std::pair{kMenuCancel, false}}) {
    const std::vector<f32> s = menuSound(kind, 1.0f);
    const std::vector<f32> first(s.begin(), s.begin() + std::ptrdiff_t(s.size() / 4)),
        second(s.begin() + std::ptrdiff_t(s.size() / 2), s.end());
    EXPECT_EQ(crossingRate(second) > crossingRate(first), rises) << kind;
  }
  // Everything stays inside full scale and starts and ends at rest.
  for (const std::vector<f32>* s :
       {&paving, &wood, &metal, &handgun, &rifle, &shotgun, &hurtLow, &death, &boom, &glass, &board, &coil}) {
    for (f32 v : *s) ASSERT_LE(std::fabs(v), 1.0f);
    EXPECT_EQ(s->front(), 0.0f);
    EXPECT_LT(std::fabs(s->back()), 0.01f);
  }
}

TEST(DemoSynth, MusicLoopsAreWholeBarsAndTheSameSeedGivesTheSameSamples) {
  // The battle loop: 8 bars of 16 steps at 138 beats a minute, stereo.
  const std::vector<f32> battle = synth::music(synth::kMusicBattle, 9);
  const size_t step = size_t(std::lround(48000.0 * 60.0 / 138.0 / 4.0));
  EXPECT_EQ(battle.size(), 2 * 8 * 16 * step);
  EXPECT_EQ(synth::music(synth::kMusicBattle, 9), battle);
  EXPECT_NE(synth::music(synth::kMusicBattle, 10), battle);
  // Its two channels differ (the instruments are spread).
  f64 diff = 0;
  for (size_t i = 0; i + 1 < battle.size(); i += 2) diff += std::fabs(battle[i] - battle[i + 1]);
  EXPECT_GT(diff, 1.0);
  for (u16 request : demoSounds::kKitRequests) {
    const std::vector<f32> a = demoSounds::kitSound(request);
    ASSERT_FALSE(a.empty()) << request;
    EXPECT_EQ(demoSounds::kitSound(request), a) << request;
  }
  EXPECT_TRUE(demoSounds::kitSound(99).empty());
}

// The written tree under a resource manager, played on the capture output.
class DemoSoundsPlay : public soundres::ManagerFixture {
protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    ASSERT_TRUE(demoSounds::writeAll(mRoot.string()));
    soundntest::remakeSound(mpSound, mFactory, audio::kSpeakerStereo);
  }
  void TearDown() override {
    mpSound.reset();
    for (cResource* r : mHeld) r->release();
    ManagerFixture::TearDown();
  }
  template <class T>
  T* hold(const char* path) {
    T* r = get<T>(path);
    if (r) mHeld.push_back(r);
    return r;
  }
  // What the output plays over `blocks` mixer blocks (the streaming step
  // every tenth, as its thread does).
  std::vector<s16> play(u32 blocks) {
    const u32 block = mpSound->getChannels() * sSoundN::kBlockFrames * 2;
    for (u32 i = 0; i < blocks; ++i) {
      if (i % 10 == 0) mpSound->fillStreams();
      mpSound->mixTick();
      mFactory.getDevice()->advance(block);
    }
    return mFactory.getDevice()->takeCapture();
  }

  // Stage 100's own set, which the stage writer puts in the stage's folder.
  rSoundRequest* holdStageSet() {
    const demoSounds::SetFiles files = demoSounds::stageSetFiles();
    for (const auto& [extension, bytes] : {std::pair{".spc", &files.package}, std::pair{".srq", &files.table}}) {
      const std::filesystem::path file =
          mRoot / "nativePC" / "stage" / "s100" / "se" / (std::string("se_s100") + extension);
      std::filesystem::create_directories(file.parent_path());
      std::ofstream(file, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
    }
    return hold<rSoundRequest>(demoSounds::kStageSet);
  }

  os::ManualClock mClock;
  os::ScopedClock mClockScope{mClock};
  audio::CaptureFactory mFactory;
  std::unique_ptr<sSoundN> mpSound;
  std::vector<cResource*> mHeld;
};

TEST_F(DemoSoundsPlay, AMenuSoundAndAKitEffectAreHeardFromTheirSets) {
  auto* system = hold<rSoundRequest>(demoSounds::kSystemSet);
  auto* kit = hold<rSoundRequest>(demoSounds::kKitSet);
  ASSERT_TRUE(system && kit);
  for (const demoSounds::SystemSound& s : demoSounds::kSystemSounds) {
    const rSoundRequest::Request* r = system->findRequest(s.request);
    EXPECT_TRUE(r && r->mpPackage) << s.request;
  }
  // The kit's world sounds fall off with the distance; the interface's do not.
  for (u16 request : demoSounds::kKitRequests) {
    const rSoundRequest::Request* r = kit->findRequest(request);
    ASSERT_TRUE(r && r->mpPackage) << request;
    EXPECT_EQ(r->mVolumeCurveID, demoSounds::kWorldCurve) << request;
  }
  EXPECT_EQ(system->findRequest(67)->mVolumeCurveID, -1);
  EXPECT_LT(rms(play(20)), 1e-6);  // nothing asked: silence
  const struct {
    cResource* set;
    s32 request;
  } heard[] = {{system, 67}, {system, 33}, {system, 34}, {kit, demoSounds::kShotRifle}, {kit, demoSounds::kStepMetal}};
  for (const auto& h : heard) {
    mpSound->postPlay(h.set, h.request, 5);
    mpSound->move();
    EXPECT_GT(rms(play(40)), 0.01) << h.request;
    play(200);  // it ends
  }
}

// A gun's own request numbers reach the kit: each routed entry plays the
// kit package's program of its kit sound, and the rifle's shot is heard.
TEST_F(DemoSoundsPlay, AGunsSetPlaysTheKitsShotsFromItsOwnNumbers) {
  auto* kit = hold<rSoundRequest>(demoSounds::kKitSet);
  ASSERT_NE(kit, nullptr);
  const struct {
    const char* set;
    u16 shot;
  } guns[] = {{"sound\\se\\wp\\se_wp02", demoSounds::kShotHandgun},
              {"sound\\se\\wp\\se_wp03", demoSounds::kShotRifle},
              {"sound\\se\\wp\\se_wp04", demoSounds::kShotShotgun}};
  rSoundRequest* rifle = nullptr;
  for (const auto& gun : guns) {
    auto* set = hold<rSoundRequest>(gun.set);
    ASSERT_NE(set, nullptr) << gun.set;
    if (gun.shot == demoSounds::kShotRifle) rifle = set;
    const rSoundRequest::Request* shot = kit->findRequest(gun.shot);
    for (s64 entry : {0, 1, 3, 51}) {
      const rSoundRequest::Request* r = set->findRequest(entry);
      ASSERT_TRUE(r && r->mpPackage) << gun.set << " " << entry;
      EXPECT_EQ(r->mpPackage, shot->mpPackage) << gun.set;  // the kit's one package, shared
      EXPECT_EQ(r->mProgramNo, shot->mProgramNo) << gun.set << " " << entry;
    }
    EXPECT_EQ(set->findRequest(2), nullptr) << gun.set;
  }
  ASSERT_NE(rifle, nullptr);
  ASSERT_NE(rifle->findRequest(27), nullptr);  // the dry click: the kit's metal ring
  EXPECT_EQ(rifle->findRequest(27)->mProgramNo, kit->findRequest(demoSounds::kImpactMetal)->mProgramNo);
  mpSound->postPlay(rifle, 0, 5);
  mpSound->move();
  EXPECT_GT(rms(play(40)), 0.01);
}

// A player's own set, its package beside its table: the blows, the cries by
// view and the ice each share one program of it; the higher voice's cry is
// higher, and it is heard.
TEST_F(DemoSoundsPlay, APlayersSetPlaysItsBlowsCriesAndIceFromItsOwnPackage) {
  rSoundRequest* sets[2] = {};
  for (const bool highVoice : {false, true}) {
    SCOPED_TRACE(highVoice);
    const std::string name = highVoice ? "se_pl01" : "se_pl00";
    const std::string path = "sound\\se\\pl\\" + name;
    const demoSounds::SetFiles files = demoSounds::playerSetFiles(path.c_str(), highVoice);
    for (const auto& [extension, bytes] : {std::pair{".spc", &files.package}, std::pair{".srq", &files.table}}) {
      const std::filesystem::path file = mRoot / "nativePC" / "sound" / "se" / "pl" / (name + extension);
      std::filesystem::create_directories(file.parent_path());
      std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
    }
    rSoundRequest* set = sets[highVoice] = hold<rSoundRequest>(path.c_str());
    ASSERT_NE(set, nullptr);
    const struct {
      const u16* mpEntries;
      size_t mNum;
      s16 mProgram;
    } groups[] = {{demoSounds::kPlayerBlows, std::size(demoSounds::kPlayerBlows), demoSounds::kPlayerBlowProgram},
                  {demoSounds::kPlayerCries, std::size(demoSounds::kPlayerCries), demoSounds::kPlayerCryProgram},
                  {demoSounds::kPlayerIce, std::size(demoSounds::kPlayerIce), demoSounds::kPlayerIceProgram}};
    for (const auto& g : groups)
      for (size_t i = 0; i < g.mNum; ++i) {
        const rSoundRequest::Request* r = set->findRequest(g.mpEntries[i]);
        ASSERT_TRUE(r && r->mpPackage) << g.mpEntries[i];
        EXPECT_EQ(r->mpPackage, set->findRequest(1)->mpPackage) << "one package";
        EXPECT_EQ(r->mProgramNo, g.mProgram) << g.mpEntries[i];
        EXPECT_EQ(r->mVolumeCurveID, demoSounds::kWorldCurve) << g.mpEntries[i];
      }
    EXPECT_EQ(set->findRequest(0), nullptr);
  }
  ASSERT_TRUE(sets[0] && sets[1]);
  f64 rate[2] = {};
  for (u32 v = 0; v < 2; ++v) {
    mpSound->postPlay(sets[v], 101, 5);
    mpSound->move();
    const std::vector<s16> heard = play(40);
    EXPECT_GT(rms(heard), 0.01) << v;
    std::vector<f32> left;
    for (size_t i = 0; i < heard.size(); i += 2) left.push_back(f32(heard[i]) / 32768.0f);
    rate[v] = synth::crossingRate(left);
    play(400);  // it ends
  }
  EXPECT_GT(rate[1], rate[0]) << "the second set's cry is not the higher";
}

TEST_F(DemoSoundsPlay, TheTitleMusicStreamsAndEachLoopHasItsRequest) {
  auto* streams = hold<rSoundStreamRequest>(demoSounds::kStreamSet);
  ASSERT_NE(streams, nullptr);
  for (u16 request : {demoSounds::kTitleRequests[0], demoSounds::kTitleRequests[1],
                      demoSounds::kStageMusicRequest, demoSounds::kBattleMusicRequest})
    EXPECT_NE(streams->findRequest(request), nullptr) << request;
  mpSound->postStart(streams, demoSounds::kTitleRequests[0], 5);
  mpSound->move();
  mpSound->fillStreams();
  // Past the output's first half second the music plays on, in both channels.
  play(100);
  const std::vector<s16> heard = play(200);
  std::vector<s16> left, right;
  for (size_t i = 0; i + 1 < heard.size(); i += 2) left.push_back(heard[i]), right.push_back(heard[i + 1]);
  EXPECT_GT(rms(left), 0.01);
  EXPECT_GT(rms(right), 0.01);
}

// The opening event's own stream is the stage loop in a set and on a source
// of its own, in the system category: heard where the music category is
// silent, as the event sound mode of an entry event leaves it, and through
// the music set's starts and cuts; the stage's loop itself is music and is
// not heard.
TEST_F(DemoSoundsPlay, TheOpeningsEventStreamIsHeardWhereMusicIsSilent) {
  auto* streams = hold<rSoundStreamRequest>(demoSounds::kStreamSet);
  auto* event = hold<rSoundStreamRequest>(demoSounds::kOpeningStreamSet);
  ASSERT_NE(streams, nullptr);
  ASSERT_NE(event, nullptr);
  const auto* request = event->findRequest(demoSounds::kOpeningStreamRequest);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->mCategory, u32(sSoundN::kCategorySystem));
  EXPECT_GT(request->mPriority, streams->findRequest(demoSounds::kStageMusicRequest)->mPriority);
  mpSound->setMasterVolume(sSoundN::kCategoryBgm, 0);
  auto heardAfter = [&](u16 request, bool start) {
    rSoundStreamRequest* set = request == demoSounds::kOpeningStreamRequest ? event : streams;
    if (start)
      mpSound->postStart(set, request, 5);
    else
      mpSound->postStop(set, request, 5, false);
    mpSound->move();
    mpSound->fillStreams();
    play(100);
    return rms(play(200));
  };
  EXPECT_GT(heardAfter(demoSounds::kOpeningStreamRequest, true), 0.01);
  EXPECT_GT(heardAfter(demoSounds::kStageMusicRequest, true), 0.01) << "the stage loop's start cut the event's stream";
  EXPECT_GT(heardAfter(demoSounds::kMusicCut, true), 0.01) << "the music's cut cut the event's stream";
  // Starts of the stage loop while the music is silent fill every stream
  // voice: none takes the event's.
  for (u32 i = 0; i < 8; ++i) mpSound->postStart(streams, demoSounds::kStageMusicRequest, 100 + i);
  EXPECT_GT(heardAfter(demoSounds::kStageMusicRequest, true), 0.01) << "a start took the event's stream voice";
  EXPECT_LT(heardAfter(demoSounds::kOpeningStreamRequest, false), 1e-6) << "the stage loop is heard with music silent";
}

TEST_F(DemoSoundsPlay, EachFigureHasAThemeOfItsOwnOnItsRequest) {
  auto* themes = hold<rSoundStreamRequest>(demoSounds::kFigureStreamSet);
  ASSERT_NE(themes, nullptr);
  EXPECT_EQ(themes->getStreamNum(), demoSounds::kFigureNum);
  std::set<s32> streams;
  for (u32 n = 1; n <= demoSounds::kFigureNum; ++n) {
    const rSoundStreamRequest::Request* r = themes->findRequest(demoSounds::kFigureMusicBase + n);
    ASSERT_NE(r, nullptr) << n;
    streams.insert(r->mStreamIndex);
  }
  EXPECT_EQ(streams.size(), size_t(demoSounds::kFigureNum)) << "no two figures share a theme";
  EXPECT_EQ(themes->findRequest(demoSounds::kFigureMusicBase), nullptr);
  EXPECT_EQ(themes->findRequest(demoSounds::kFigureMusicBase + demoSounds::kFigureNum + 1), nullptr);
  EXPECT_NE(synth::figureTheme(1), synth::figureTheme(2));
  mpSound->postStart(themes, demoSounds::kFigureMusicBase + 1, 5);
  mpSound->move();
  mpSound->fillStreams();
  play(100);
  const std::vector<s16> heard = play(200);
  EXPECT_GT(rms(heard), 0.01);
}

// The loops' ending requests: 0 cuts every loop of the set its owner
// started, 1 fades them out over a second.
TEST_F(DemoSoundsPlay, TheEndingRequestsCutOrFadeTheLoops) {
  auto* streams = hold<rSoundStreamRequest>(demoSounds::kStreamSet);
  ASSERT_NE(streams, nullptr);
  const rSoundStreamRequest::Request* cut = streams->findRequest(demoSounds::kMusicCut);
  const rSoundStreamRequest::Request* fade = streams->findRequest(demoSounds::kMusicFadeOut);
  ASSERT_TRUE(cut && fade);
  EXPECT_EQ(cut->mCommand, 2u);
  EXPECT_EQ(fade->mCommand, 6u);
  EXPECT_EQ(fade->mTime, 1000u);
  EXPECT_EQ(cut->mStreamIndex, -1);
  mpSound->postStart(streams, demoSounds::kStageMusicRequest, 5);
  mpSound->move();
  mpSound->fillStreams();
  play(100);
  EXPECT_GT(rms(play(100)), 0.01);
  mpSound->postStart(streams, demoSounds::kMusicCut, 5);
  mpSound->move();
  play(10);
  EXPECT_LT(rms(play(50)), 1e-4);
}

// The menus' round trip through a sub-menu: the main menu's music, cut as
// the records open, the records' music, cut as they close, and the menus'
// music again, heard each time (a request missing from the set left the
// menus silent for good after the first cut).
TEST_F(DemoSoundsPlay, TheMenusMusicComesBackAfterEachSubMenusCut) {
  auto* streams = hold<rSoundStreamRequest>(demoSounds::kStreamSet);
  ASSERT_NE(streams, nullptr);
  for (u16 request : demoSounds::kStreamSetRequests) EXPECT_NE(streams->findRequest(request), nullptr) << request;
  const struct {
    u16 request;
    bool heard;
  } steps[] = {
      {demoSounds::kMenuMusicRequest, true},    {demoSounds::kMusicCut, false},
      {demoSounds::kSubMenuMusicRequest, true}, {demoSounds::kMusicCut, false},
      {demoSounds::kMenuMusicRequest, true},    {demoSounds::kMusicCut, false},
      {demoSounds::kScoreAttackMusicRequest, true},
  };
  for (const auto& step : steps) {
    mpSound->postStart(streams, step.request, 5);
    mpSound->move();
    mpSound->fillStreams();
    play(300);
    const double level = rms(play(100));
    if (step.heard) EXPECT_GT(level, 0.01) << step.request;
    else EXPECT_LT(level, 1e-4) << step.request;
  }
}

// Stage 100's own set: the gate's clank is heard and ends; the wall's hum,
// an ambience, loops on well past its two seconds, low (no step's or shot's
// band in it).
TEST_F(DemoSoundsPlay, TheStagesSetPlaysTheGatesClankOnceAndLoopsTheHum) {
  auto* own = holdStageSet();
  ASSERT_NE(own, nullptr);
  for (u16 request : {demoSounds::kGateClank, demoSounds::kWallHum}) {
    const rSoundRequest::Request* r = own->findRequest(request);
    ASSERT_TRUE(r && r->mpPackage) << request;
    EXPECT_EQ(r->mCategory, request == demoSounds::kWallHum ? u32(sSoundN::kCategoryEnv) : u32(sSoundN::kCategorySe));
  }
  mpSound->postPlay(own, demoSounds::kGateClank, 5);
  mpSound->move();
  EXPECT_GT(rms(play(40)), 0.01);
  play(400);
  EXPECT_LT(rms(play(20)), 1e-4) << "the clank rings on";
  mpSound->postPlay(own, demoSounds::kWallHum, 5);
  mpSound->move();
  const u32 twoSeconds = 2 * synth::kRate / sSoundN::kBlockFrames;
  play(2 * twoSeconds);
  const std::vector<s16> late = play(40);
  EXPECT_GT(rms(late), 0.01) << "the hum stopped";
  std::vector<f32> left;
  for (size_t i = 0; i < late.size(); i += 2) left.push_back(f32(late[i]) / 32768.0f);
  EXPECT_LT(synth::crossingRate(left), 400.0f);
}

// The card reader's chime (51) and buzz (55) in the stage's own set, the
// hourglass's bonus chime (11) in its set, the treasure box's lid knock
// (0), the free ladder's four sounds, the control corner's two each
// (switch, kick plate, pulley) and the goods lift's hum and clank are each
// heard, each falling off with the
// distance; the rides' sets hold the same two.
TEST_F(DemoSoundsPlay, TheReadersTheHourglasssAndTheBoxsSoundsAreHeardFromTheirSets) {
  rSoundRequest* stage = holdStageSet();
  auto* glass = hold<rSoundRequest>(demoSounds::kHourglassSet);
  auto* box = hold<rSoundRequest>("sound\\se\\om\\se_om088a");
  auto* ladder = hold<rSoundRequest>(demoSounds::kFreeLadderSet);
  auto* power = hold<rSoundRequest>(demoSounds::kSwitchSet);
  auto* plate = hold<rSoundRequest>(demoSounds::kKickPlateSet);
  auto* pulley = hold<rSoundRequest>(demoSounds::kPulleySet);
  auto* lift = hold<rSoundRequest>(demoSounds::kGoodsLiftSet);
  ASSERT_TRUE(stage && glass && box && ladder && power && plate && pulley && lift);
  const struct {
    rSoundRequest* set;
    s32 request;
  } heard[] = {{stage, demoSounds::kReaderUse},
               {stage, demoSounds::kLaserTargetTone},
               {stage, demoSounds::kReaderCheck},
               {glass, demoSounds::kHourglassBonus},
               {box, 0},
               {ladder, 0},
               {ladder, 1},
               {ladder, 2},
               {ladder, 3},
               {power, 0},
               {power, 1},
               {plate, 0},
               {plate, 1},
               {pulley, 0},
               {pulley, 1},
               {lift, demoSounds::kLiftHum},
               {lift, demoSounds::kLiftClank}};
  for (const auto& h : heard) {
    const rSoundRequest::Request* r = h.set->findRequest(h.request);
    ASSERT_TRUE(r && r->mpPackage) << h.set->getPath() << " " << h.request;
    EXPECT_EQ(r->mVolumeCurveID, demoSounds::kWorldCurve) << h.request;
    mpSound->postPlay(h.set, h.request, 5);
    mpSound->move();
    EXPECT_GT(rms(play(40)), 0.01) << h.set->getPath() << " " << h.request;
    play(400);  // it ends
  }
  // The rides' sets carry the lift's two sounds under its requests, each set
  // a package of its own (its clank heard).
  for (const char* path : demoSounds::kRideSets) {
    auto* ride = hold<rSoundRequest>(path);
    ASSERT_NE(ride, nullptr) << path;
    for (u16 request : {demoSounds::kLiftHum, demoSounds::kLiftClank}) {
      const rSoundRequest::Request* r = ride->findRequest(request);
      ASSERT_TRUE(r && r->mpPackage) << path << " " << request;
    }
    mpSound->postPlay(ride, demoSounds::kLiftClank, 5);
    mpSound->move();
    EXPECT_GT(rms(play(40)), 0.01) << path;
    play(400);
  }
}

TEST(DemoSynth, TheHumLoopsWithoutASeamAndTheClankIsNotTheKitsImpact) {
  const std::vector<f32> hum = synth::hum();
  ASSERT_EQ(hum.size(), 2u * synth::kRate);
  // Across the loop's turn the wave steps no more than it does within it.
  f32 largestStep = 0;
  for (size_t i = 1; i < hum.size(); ++i) largestStep = std::max(largestStep, std::fabs(hum[i] - hum[i - 1]));
  EXPECT_LE(std::fabs(hum.front() - hum.back()), largestStep);
  EXPECT_GT(largestStep, 0.0f);
  const std::vector<f32> clank = synth::gateClank(1);
  EXPECT_GT(ringSeconds(clank), ringSeconds(synth::impact(synth::kImpactMetal, 1)));
  EXPECT_LT(synth::crossingRate(clank), synth::crossingRate(synth::impact(synth::kImpactMetal, 1)));
  EXPECT_EQ(synth::gateClank(1), clank);
}

// The boat's motor: a second looped whole, without a seam, at half scale.
TEST(DemoSynth, TheOutboardLoopsWithoutASeam) {
  const std::vector<f32> motor = synth::outboard();
  ASSERT_EQ(motor.size(), size_t(synth::kRate));
  f32 largestStep = 0;
  for (size_t i = 1; i < motor.size(); ++i) largestStep = std::max(largestStep, std::fabs(motor[i] - motor[i - 1]));
  EXPECT_GT(largestStep, 0.0f);
  EXPECT_LE(std::fabs(motor.front() - motor.back()), largestStep);
  f32 peak = 0;
  for (const f32 v : motor) peak = std::max(peak, std::fabs(v));
  EXPECT_NEAR(peak, 0.5f, 1e-3f);
}

}  // namespace demosoundstest
