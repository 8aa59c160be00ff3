// The benchmark system: timed passes over a list of area classes (jump, wait
// until running, settle, measure the average frame rate over game time), and,
// with "-openautomate" on the command line, the automation driver's command
// loop over the settings items and the benchmark list.
#pragma once

#include <string>

#include "core/object/cSystem.h"

class sMain;
namespace os {
class Automation;
}

class sBenchmark : public cSystem {
  ZE_DTI_DECLARE(sBenchmark)
public:
  static constexpr u32 kBenchmarkMax = 256;
  // Frames the area stands paused before measuring: the count passes this.
  static constexpr u32 kSettleFrames = 20;
  static constexpr f32 kUncappedRate = 10000.0f;
  static constexpr u32 kJumpFailedCode = 0x21;
  static constexpr const char* kJumpFailedText = "Benchmark jump failed.";
  static constexpr const char* kAutomationOption = "-openautomate";
  static constexpr const char* kResultName = "AvgFPS";

  enum State : u32 {
    kStateCommand,
    kStateIdle,
    kStateStart,
    kStateWaitArea,
    kStateSettle,
    kStateMeasure,
    kStateFinish,
  };

  class BenchmarkInfo : public ZeObject {
    ZE_DTI_DECLARE(BenchmarkInfo)
  public:
    void registerProperties(ZePropertyList* list) override;
    const char* getName() const { return mName.c_str(); }

    ZeDTI* mpDTI = nullptr;  // the area class to run
    std::string mName;       // a copy: the caller's text need not outlive the entry
    u32 mMeasureFrame = 0;   // frames of game time to measure
    f32 mAvgFPS = 0.0f;
    f32 mPrevAvgFPS = 0.0f;
  };

  sBenchmark();
  ~sBenchmark() override;
  static sBenchmark* get() { return spInstance; }

  void registerProperties(ZePropertyList* list) override;  // slot 3
  void move() override;                                    // slot 6
  void createToolPage(ZePropertyList* list) override;      // slot 7
  virtual bool startBenchmark(BenchmarkInfo* entry);       // slot 8
  virtual bool isBenchmarkReady(BenchmarkInfo* entry);     // slot 9

  // −1 when the list is full. Without a name, an area class is named by its
  // area-tree node and any other class by its class name.
  s32 addBenchmark(ZeDTI* classRecord, u32 measureFrames, const char* name = nullptr);
  // A negative index runs every entry from the first.
  void runBenchmark(s32 index);
  BenchmarkInfo* getInfo(u32 index) { return index < mBenchmarkNum ? &mEntries[index] : nullptr; }
  // Null in the command loop and while idle.
  BenchmarkInfo* getCurrentInfo();
  u32 getBenchmarkNum() const { return mBenchmarkNum; }
  u32 getState() const { return mBenchmarkState; }

  // The main system's close check: while the driver owns the program the
  // window stays open, and an idle benchmark system goes back to its commands.
  bool canClose();

  // The process command line, as the program entry passes it (each argument
  // after the program name in double quotes). Read by the constructor.
  static void setCommandLine(int argc, const char* const* argv);
  static void setCommandLine(const char* commandLine);
  static const std::string& getCommandLine();
  // The automation initialisation string of a command line: the text after
  // the option, leading blanks and double quotes skipped, cut at the next
  // double quote. False when the option is absent.
  static bool findAutomationString(const char* commandLine, std::string* out);

  u32 mBenchmarkNum = 0;
  u32 mBenchmarkIndex = 0;
  bool mBenchmarkAll = false;
  bool mOAEnable = false;
  u32 mBenchmarkState = kStateIdle;
  f32 mFrameTime = 0.0f;
  u32 mMaxFrameTime = 0;
  u32 mFrameCount = 0;

private:
  void runCommands(os::Automation& automation);
  void listOptions(os::Automation& automation);
  void reportOptions(os::Automation& automation);
  void setOptions(os::Automation& automation);
  void finish(os::Automation& automation, sMain* main);
  void runFromTool(u32 argument) { runBenchmark(s32(argument)); }

  static sBenchmark* spInstance;

  BenchmarkInfo mEntries[kBenchmarkMax];
  bool mSavedFrameWait = false;
  f32 mSavedMaxFps = 0.0f;
};
