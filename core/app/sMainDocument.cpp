// The main system's property list, its tool page, and the scene and
// configuration documents written through its properties.
#include "core/ZeError.h"
#include "core/io/ZeObjectSerializer.h"
#include "core/object/ZePropertyList.h"
#include "core/io/ZeStream.h"
#include "core/app/sApp.h"
#include "core/app/sMain.h"

// Publishes the main system's fields as named properties, builds its tool page, and saves and
// loads the object as a scene or a configuration document. The four document methods share one
// save and one load helper, which refuse an unusable stream and hand the object to a serializer.
// Loading adds a step: the two frame rates are plain members with no setter to check them, so the
// helper remembers them beforehand and puts back a value the frame clock cannot run with.
void sMain::registerProperties(ZePropertyList* list) {
  cSystem::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "FrameRate", 6);
  list->addMember(this, "mFps", ZeProperty::kF32, &mFps, 0x300);
  list->addMember(this, "mActualFps", ZeProperty::kF32, &mActualFps, 1);
  list->addMember(this, "mMaxFps", ZeProperty::kF32, &mMaxFps, 0x300);
  // Goes through the setter because a change of pacing must also call resetFrame, which moves the
  // due point to the current frame clock. A direct write would leave the new mode measuring from
  // the old due point.
  list->addAccessor<&sMain::getFrameWait, &sMain::setFrameWait>(this, "mFrameWait", ZeProperty::kBool, 0x380);
  list->addMarker(this, ZeProperty::kGroup, "Time", 2);
  list->addMember(this, "mTimer", ZeProperty::kU64, &mTimer, 3);
  list->addMember(this, "mFrameTimer", ZeProperty::kU32, &mFrameTimer, 3);
  list->addMember(this, "mDeltaTime", ZeProperty::kF32, &mDeltaTime, 3);
  // move() tests the border before this limit. With the defaults, a step of 150 exceeds 100 and
  // becomes 1, adding 149 to mDelayFrame, while a step of 40 is cut to 16 and the due point
  // advances by just those 16.
  list->addMember(this, "mDeltaTimeLimite", ZeProperty::kF32, &mDeltaTimeLimite, 2);
  list->addMember(this, "mDeltaTimeBorder", ZeProperty::kF32, &mDeltaTimeBorder, 2);
  list->addMember(this, "mDelayFrame", ZeProperty::kF32, &mDelayFrame, 3);
  // Multiplies the step after the limit has been applied, so a speed of 2 turns a limited step of
  // 16 into a delta of 32.
  list->addMember(this, "mGlobalSpeed", ZeProperty::kF32, &mGlobalSpeed, 2);
  list->addMember(this, "mPause", ZeProperty::kBool, &mPause, 0);
  list->addEvent<&sMain::resetFrame>(this, "ResetFrame", 10);
  list->addEvent<&sMain::resetTimer>(this, "ResetTimer", 10);
  list->addMarker(this, ZeProperty::kGroup, "System", 2);
  list->addAccessor<&sMain::getJobThreadNum, &sMain::setJobThreadNum>(this, "mJobThreadNum", ZeProperty::kU32,
                                                                       0x82);
  list->addMember(this, "mStaticJobScheduling", ZeProperty::kBool, &mStaticJobScheduling, 0);
  list->addAccessor<&sMain::getBuildVersion>(this, "mBuildVersion", ZeProperty::kCString, 3);
  list->addMember(this, "mCPUCaps", ZeProperty::kU32, &mCPUCaps, 3);
  list->addMember(this, "mCPUCoreNum", ZeProperty::kU32, &mCPUCoreNum, 3);
  list->addMember(this, "mCPULogicalProcessorNum", ZeProperty::kU32, &mCPULogicalProcessorNum, 3);
  list->addMarker(this, ZeProperty::kGroupEnd, "", 2);
}

void sMain::createToolPage(ZePropertyList* list) {
  list->addMember(this, "mPause", ZeProperty::kBool, &mPause);
  // Has an effect only while paused. The count starts at 2, the next move() lowers it to 1 and
  // that frame runs, and the move() after it reaches 0 and pauses again.
  list->addEvent<&sMain::skipFrame>(this, "Skip");
  if (sApp* app = sApp::get()) app->createToolPage(list);
  list->addMarker(this, ZeProperty::kPageBegin, "Exit");
  list->addEvent<&sMain::requestExit>(this, "Exit");
  list->addMarker(this, ZeProperty::kPageEnd, "");
}

namespace {

bool mainSaveDocument(ZeStream* stream, sMain* main, const char* name, u32 kind) {
  if (!stream || !stream->isWritable()) return false;
  ZeObjectSerializer serializer;
  return serializer.saveXml(stream, name, main, kind);
}

// The frame's pacing divides by the frame rates and waits for their ratio: a
// rate of 0, below 1 frame a second or not a number stops the frame loop, and
// one far past the benchmark's uncapped 10,000 makes it wait for good.
constexpr f32 kDocumentRateMin = 1.0f;
constexpr f32 kDocumentRateMax = 10000.0f;

// A rate a document set that the frame cannot run with keeps the value it would replace.
void mainKeepRunnableRate(f32* rate, f32 before, const char* field) {
  // Written as a test for the accepted range because a NaN fails both comparisons and so falls
  // through to be replaced. Both ends are accepted, including the benchmark's 10000.
  if (*rate >= kDocumentRateMin && *rate <= kDocumentRateMax) return;
  ZeMessageSink::report(ZeMessageSink::kOutputWarning, "main system document: %s %g outside %g to %g, kept %g",
                        field, f64(*rate), f64(kDocumentRateMin), f64(kDocumentRateMax), f64(before));
  *rate = before;
}

bool mainLoadDocument(ZeStream* stream, sMain* main, const char* name, u32 kind) {
  if (!stream || !stream->isReadable()) return false;
  // Must be read before the load, which overwrites the members in place.
  const f32 fps = main->mFps, maxFps = main->mMaxFps;
  ZeObjectSerializer serializer;
  const bool loaded = serializer.loadXml(stream, name, main, kind) != nullptr;
  // Runs even when the load failed, so a rate changed before the failure is covered too. Each rate
  // is judged alone: with 60 in use, a document's 0.5 is reported and 60 returns, while a valid
  // mMaxFps beside it stays. A rejected rate does not change the returned result.
  mainKeepRunnableRate(&main->mFps, fps, "mFps");
  mainKeepRunnableRate(&main->mMaxFps, maxFps, "mMaxFps");
  return loaded;
}

}  // namespace

bool sMain::saveScene(ZeStream* stream) {
  return mainSaveDocument(stream, this, ZeObjectSerializer::kSceneName, ZeObjectSerializer::kKindScene);
}

bool sMain::loadScene(ZeStream* stream) {
  return mainLoadDocument(stream, this, ZeObjectSerializer::kSceneName, ZeObjectSerializer::kKindScene);
}

// Differs from saveScene only in the document name and kind passed on; the object and its property
// list are the same.
bool sMain::saveConfig(ZeStream* stream) {
  return mainSaveDocument(stream, this, ZeObjectSerializer::kConfigName, ZeObjectSerializer::kKindConfig);
}

bool sMain::loadConfig(ZeStream* stream) {
  return mainLoadDocument(stream, this, ZeObjectSerializer::kConfigName, ZeObjectSerializer::kKindConfig);
}
