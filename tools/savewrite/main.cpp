// savewrite: the save file of this machine's local profile as a new profile's
// first start writes it, with chosen bits of the menus' unlock byte set (0x2
// offers main-menu entry 6, 0x04 opens the score-attack mode) and, with
// --continue, a story to continue on a stage: a way to start the game on a
// record it cannot reach by play in a test's time (--continue 100 starts
// the story's first playable stage without the opening before it) and,
// with --music, the options' music level (0-100; a test that listens for
// other sounds turns the music down as a player would) and, with --style,
// the keyboard's control style (0 strafes with the side keys and runs only
// with the stick's click, which no key gives; 1 turns with them and runs with
// the run key: a test that runs by keys takes 1) and, with --difficulty, the
// story's difficulty (0-3; the continue plays at it: 3, the fourth, scales
// the damage a player takes tenfold and leaves him 3 s down, so that a test
// reaches a player's death in a few grabs; its menu entry is unlock bit 0x10)
// and, with --chapter, the chapter of the stage's row (a stage that two
// chapters share: 114 is the last of chapter 0 and, as area 2, the first of
// chapter 1, whose start shows the chapter's title; without it the stage's
// first row).
//
// Usage: savewrite [--unlock N] [--continue STAGE] [--chapter C] [--music LEVEL]
// [--style S] [--difficulty D] (N decimal or 0x hex, 0-255; STAGE one of the
// story's stages; C a chapter of that stage; LEVEL 0-100; S 0 or 1; D 0-3)
// The profile is the one the game opens (made here when there is none) and
// the file goes where the game reads it; its path is printed.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/object/ZePropertyAssign.h"
#include "core/object/ZeProperty.h"
#include "game/flow/info/sInfoMan.h"
#include "game/net/sNoxStorage.h"
#include "platform/online/LocalOnline.h"
#include "platform/os/FileTransfer.h"
#include "platform/os/RegistryStore.h"

namespace {

constexpr const char* kMaker = "ORVANE";
constexpr const char* kTitle = "GREYWARD 5";

void putWord(u8* at, u32 value) {
  for (u32 i = 0; i < 4; ++i) at[i] = u8(value >> (8 * i));
}

// The story's row for a stage: its first in the progress table (of the
// chapter, when one is given), or null.
const cGameInfo::ProgressRow* storyRow(u64 stage, s64 chapter) {
  for (const cGameInfo::ProgressRow& row : cGameInfo::kProgressTable)
    if (row.mArea == stage && (chapter < 0 || row.mChapter == chapter)) return &row;
  return nullptr;
}

// The image a new save holds: the reset records of user 0 (language English),
// the unlock byte, the music level, the difficulty, the save time of now; with a story row,
// the story stored to be continued there (a continue takes variant, start
// mark and progress from the table row of the stage and chapter).
void buildImage(u8 unlock, s32 music, s32 style, s32 difficulty, const cGameInfo::ProgressRow* story, u8* image) {
  std::memset(image, 0, sNoxStorage::kImageSize);
  auto info = std::make_unique<sInfoMan>();
  cSystemInfo& sys = info->getSystemInfoOf(0);
  cGameInfo& game = info->getGameInfoOf(0);
  sys.mLive.mProgressFlags |= unlock;
  sys.mLive.mWord100[0] = music;
  sys.mLive.mWordD = style;
  game.mProgress.mDifficulty = difficulty;
  if (story) {
    cGameInfo::Progress& p = game.mProgress;
    p.mContinue = 1;
    p.mChapter = story->mChapter;
    p.mStage = story->mArea;
    p.mVariant = story->mVariant;
    p.mChapterStart = story->mStart;
    p.mProgress = story->mProgress;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  sys.stampSaveTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                    local.tm_sec);
  sys.commit();
  game.commit();
  putWord(image, sNoxStorage::kImageTag);
  putWord(image + 4, sNoxStorage::kImageSize);
  std::memcpy(image + sNoxStorage::kSystemOffset, sys.getTail(), cSystemInfo::kTailBytes);
  std::memcpy(image + sNoxStorage::kGameOffset, game.getTail(), cGameInfo::kTailBytes);
  putWord(image + 8, sNoxStorage::computeChecksum(image));
}

constexpr const char kUsage[] =
    "usage: savewrite [--unlock N] [--continue STAGE] [--chapter C] [--music LEVEL] [--style S] [--difficulty D]"
    "   (N 0-255, decimal or 0x hex; STAGE a story stage; C a chapter of that stage; LEVEL 0-100; S 0 or 1;"
    " D 0-3)\n";

}  // namespace

int main(int argc, char** argv) {
  u64 unlock = 0, stage = 0, music = 100, style = 0, difficulty = 1, chapter = 0;
  bool continued = false, chapterGiven = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--unlock") == 0 && i + 1 < argc &&
        ZePropertyAssign::parseInteger(argv[i + 1], ZeProperty::kU8, &unlock)) {
      ++i;
      continue;
    }
    if (std::strcmp(argv[i], "--continue") == 0 && i + 1 < argc &&
        ZePropertyAssign::parseInteger(argv[i + 1], ZeProperty::kU16, &stage)) {
      continued = true;
      ++i;
      continue;
    }
    if (std::strcmp(argv[i], "--chapter") == 0 && i + 1 < argc &&
        ZePropertyAssign::parseInteger(argv[i + 1], ZeProperty::kU8, &chapter) && chapter <= 15) {
      chapterGiven = true;
      ++i;
      continue;
    }
    if (std::strcmp(argv[i], "--music") == 0 && i + 1 < argc &&
        ZePropertyAssign::parseInteger(argv[i + 1], ZeProperty::kU8, &music) && music <= 100) {
      ++i;
      continue;
    }
    if (std::strcmp(argv[i], "--style") == 0 && i + 1 < argc &&
        ZePropertyAssign::parseInteger(argv[i + 1], ZeProperty::kU8, &style) && style <= 1) {
      ++i;
      continue;
    }
    if (std::strcmp(argv[i], "--difficulty") == 0 && i + 1 < argc &&
        ZePropertyAssign::parseInteger(argv[i + 1], ZeProperty::kU8, &difficulty) && difficulty <= 3) {
      ++i;
      continue;
    }
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  const cGameInfo::ProgressRow* story = continued ? storyRow(stage, chapterGiven ? s64(chapter) : -1) : nullptr;
  if (continued != (story != nullptr) || (chapterGiven && !continued)) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  online::LocalOnline profile;
  if (!profile.open(online::LocalOnline::defaultFolder())) {
    std::fprintf(stderr, "savewrite: the local profile cannot be opened\n");
    return 1;
  }
  std::string base;
  const std::string user = sStorage::toPathComponent(profile.getName().c_str(), profile.getOfflineId());
  if (user.empty() || !platform::os::makeSaveFolder(kMaker, kTitle, &base) || !os::makeFolderIn(base, user)) {
    std::fprintf(stderr, "savewrite: no save folder for the profile\n");
    return 1;
  }
  std::vector<u8> image(sNoxStorage::kImageSize);
  buildImage(u8(unlock), s32(music), s32(style), s32(difficulty), story, image.data());
  // The head (tag, size, checksum) is protected for the profile, bound to
  // the clear part behind it; the file is its length, the block, the clear part.
  const u8* clear = image.data() + sNoxStorage::kHeadSize;
  u32 needed = 0;
  if (profile.protectData(online::kProtectOfflineOnly, image.data(), sNoxStorage::kHeadSize, clear,
                          sNoxStorage::kClearSize, nullptr, &needed) != online::kResultBufferTooSmall ||
      needed == 0 || needed > sNoxStorage::kBlockCapacity) {
    std::fprintf(stderr, "savewrite: the profile does not protect the save\n");
    return 1;
  }
  std::vector<u8> file(4 + needed);
  u32 made = needed;
  if (profile.protectData(online::kProtectOfflineOnly, image.data(), sNoxStorage::kHeadSize, clear,
                          sNoxStorage::kClearSize, file.data() + 4, &made) != online::kResultSuccess ||
      made == 0 || made > needed) {
    std::fprintf(stderr, "savewrite: the profile does not protect the save\n");
    return 1;
  }
  file.resize(4 + made);
  putWord(file.data(), made);
  file.insert(file.end(), clear, clear + sNoxStorage::kClearSize);
  const std::string path = base + "/" + user + "/" + sNoxStorage::kFileName;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  if (!out.flush()) {
    std::fprintf(stderr, "savewrite: %s cannot be written\n", path.c_str());
    return 1;
  }
  std::printf("%s\n", path.c_str());
  return 0;
}
