// The automation layer: the initialisation string's limit, the scripted
// backend's command lines (from a file and from a FIFO), its reply lines, and
// the null backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "platform/os/Automation.h"
#include "platform/os/Report.h"

namespace {

namespace fs = std::filesystem;
using Automation = os::Automation;
using os::u32;

// Reports of the layer collected while a capture lives.
std::string gAutomationReports;
// Swaps the report output on construction and puts the saved one back on destruction, so a failed
// ASSERT that leaves the test early still restores it. The replacement captures nothing and
// therefore appends to the file-level string, which one capture at a time can use.
class ReportCapture {
public:
  // The old output is saved in the initialiser, before the body replaces it. Clearing the string
  // keeps an earlier test's reports from satisfying this test's searches.
  ReportCapture() : mpSaved(os::getReportOutput()) {
    gAutomationReports.clear();
    os::setReportOutput([](os::ReportKind, const char* line) { gAutomationReports += line; });
  }
  ~ReportCapture() { os::setReportOutput(mpSaved); }

private:
  os::ReportOutput mpSaved;
};

// Gives each test its own folder for script files and a scripted backend whose reply lines are
// appended to mReplies, where a test can compare them as text.
class ScriptedAutomationTest : public ::testing::Test {
protected:
  void SetUp() override {
    mFolder = fs::temp_directory_path() /
              ("gw_automation_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A later run can come to the same seed and test name, so a folder left behind by an aborted
    // run is removed first.
    fs::remove_all(mFolder);
    fs::create_directories(mFolder);
    // The backend hands the user pointer back with each line, which is how a lambda without
    // captures reaches this fixture's string.
    mScript.setOutput([](const char* line, void* user) { static_cast<std::string*>(user)->append(line); },
                      &mReplies);
  }
  void TearDown() override {
    // The script is closed before its folder is deleted, since the session may still hold the file
    // open.
    mScript.close();
    fs::remove_all(mFolder);
  }
  std::string writeScript(const std::string& text) {
    const std::string path = (mFolder / "session.txt").string();
    // Binary mode keeps line ends exactly as the test wrote them. The temporary stream is
    // destroyed at the end of this statement, so the text is flushed and the file closed before
    // the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  fs::path mFolder;
  os::ScriptedAutomation mScript;
  std::string mReplies;
};

// Checks both sides of the limit, 1023 bytes accepted and 1024 refused, and that a null string is
// refused too. A refused init leaves the backend closed.
TEST(AutomationInit, RefusesAStringLongerThan1023BytesAndReportsTheVersion) {
  os::NullAutomation automation;
  Automation::Version version;
  EXPECT_TRUE(automation.init(std::string(1023, 'a').c_str(), &version));
  EXPECT_EQ(version.mMajor, 1u);
  EXPECT_TRUE(automation.isOpen());
  os::NullAutomation longer;
  EXPECT_FALSE(longer.init(std::string(1024, 'a').c_str(), nullptr));
  EXPECT_FALSE(longer.isOpen());
  EXPECT_FALSE(longer.init(nullptr, nullptr));
  // The null driver's only command is exit.
  EXPECT_EQ(automation.getNextCommand().mType, u32(Automation::kCommandExit));
  Automation::OptionValue option;
  EXPECT_FALSE(automation.getNextOption(&option));
}

TEST_F(ScriptedAutomationTest, ReadsEveryCommandLineAndAnswersExitAtTheEnd) {
  const std::string path = writeScript(
      "# a driver session\n"
      "\n"
      "options\r\n"
      "report\n"
      "benchmarks\n"
      "benchmark   Stage One  \n"
      "set LOD enum VERY HIGH\n"
      "set Gamma float 1.5\n"
      "set JobThread int 3\n"
      "set VSync bool true\n"
      "set Name string a b\n"
      "command 9 odd\n"
      "bogus\n"
      "set LOD int three\n"
      "set LOD short 3\n"
      "options now\n"
      "run\n"
      "benchmark\n"
      "exit");  // the last line has no line feed
  ReportCapture reports;
  Automation::Version version;
  ASSERT_TRUE(mScript.init(path.c_str(), &version));

  // Each set line's value is read back through its reply form.
  struct Step {
    u32 mType;
    const char* mpName;   // benchmark name
    const char* mpValue;  // set: the option value's reply line; null for other commands
  };
  const Step steps[] = {
      {Automation::kCommandGetAllOptions, "", nullptr},
      {Automation::kCommandGetCurrentOptions, "", nullptr},
      {Automation::kCommandGetBenchmarks, "", nullptr},
      {Automation::kCommandRunBenchmark, "Stage One", nullptr},
      {Automation::kCommandSetOptions, "", "value LOD enum VERY HIGH\n"},
      {Automation::kCommandSetOptions, "", "value Gamma float 1.5\n"},
      {Automation::kCommandSetOptions, "", "value JobThread int 3\n"},
      {Automation::kCommandSetOptions, "", "value VSync bool true\n"},
      {Automation::kCommandSetOptions, "", "value Name string a b\n"},
      {9, "odd", nullptr},
      {Automation::kCommandRun, "", nullptr},
      {Automation::kCommandRunBenchmark, "", nullptr},
      {Automation::kCommandExit, "", nullptr},
      {Automation::kCommandExit, "", nullptr},  // past the end
      {Automation::kCommandExit, "", nullptr},
  };
  for (const Step& step : steps) {
    const Automation::CommandInfo command = mScript.getNextCommand();
    EXPECT_EQ(command.mType, step.mType) << step.mpName;
    EXPECT_EQ(command.mBenchmarkName, step.mpName);
    Automation::OptionValue option;
    if (!step.mpValue) {
      // A command other than set must offer no option value, not even one left over from an
      // earlier set line.
      EXPECT_FALSE(mScript.getNextOption(&option)) << command.mType;
      continue;
    }
    ASSERT_TRUE(mScript.getNextOption(&option)) << step.mpValue;
    // Emptied for each step so that the comparison sees just the line written by the next call.
    mReplies.clear();
    mScript.addOptionValue(option.mName.c_str(), option.mValue);
    EXPECT_EQ(mReplies, step.mpValue);
    EXPECT_FALSE(mScript.getNextOption(&option)) << "one value per set line";
  }
  // Four lines were refused, each named by its number.
  for (const char* line : {"line 13 ", "line 14 ", "line 15 ", "line 16 "})
    EXPECT_NE(gAutomationReports.find(line), std::string::npos) << line << gAutomationReports;
  EXPECT_EQ(gAutomationReports.find("line 12 "), std::string::npos) << gAutomationReports;
}

TEST_F(ScriptedAutomationTest, RefusesAnOverlongLineAndReadsOn) {
  // The first line is 10 + 5000 = 5010 bytes long, above the 4096 limit. The first command
  // returned must be run, so the rest of the long line may not come back as a line of its own.
  const std::string path = writeScript(std::string("benchmark ") + std::string(5000, 'x') + "\nrun\n");
  ReportCapture reports;
  ASSERT_TRUE(mScript.init(path.c_str(), nullptr));
  EXPECT_EQ(mScript.getNextCommand().mType, u32(Automation::kCommandRun));
  EXPECT_NE(gAutomationReports.find("longer than 4096"), std::string::npos) << gAutomationReports;
}

TEST_F(ScriptedAutomationTest, WritesOneReplyLinePerCallOnlyWhileOpen) {
  Automation::Option choice;
  choice.mName = "LOD";
  choice.mType = Automation::kTypeEnum;
  choice.mEnumValue = "HIGH";
  mScript.addOption(choice);
  // Neither this call nor addOption above may write anything, because init has not opened a
  // session yet.
  mScript.sendSignal(Automation::kSignalError, 0x21, "dropped");
  EXPECT_EQ(mReplies, "") << "no session, no replies";

  ASSERT_TRUE(mScript.init(writeScript("").c_str(), nullptr));
  mScript.addOption(choice);
  Automation::Option range;
  range.mName = "JobThread";
  range.mType = Automation::kTypeInt;
  range.mMinimum = 1;
  range.mMaximum = 8;
  mScript.addOption(range);
  // The same object is reused, so every field that differs from the int option has to be set
  // again. 0.5 and 2.25 are exact in binary and print without rounding digits.
  range.mName = "Gamma";
  range.mType = Automation::kTypeFloat;
  range.mMinimum = 0.5;
  range.mMaximum = 2.25;
  mScript.addOption(range);
  Automation::Option flag;
  flag.mName = "VSync";
  flag.mType = Automation::kTypeBool;
  mScript.addOption(flag);
  mScript.addBenchmark("Stage One");
  mScript.startBenchmark();
  mScript.displayFrame(0.5f);
  Automation::Value fps;
  fps.mType = Automation::kTypeFloat;
  fps.mFloat = 60.0f;
  mScript.addResultValue("AvgFPS", fps);
  mScript.endBenchmark();
  mScript.sendSignal(Automation::kSignalError, 0x21, "Benchmark jump failed.");
  // The whole text is compared at once, which checks the order of the lines and that no call
  // writes more than one. The signal's code is printed in hexadecimal, its kind in decimal.
  EXPECT_EQ(mReplies,
            "option LOD enum HIGH\n"
            "option JobThread int 1 8\n"
            "option Gamma float 0.5 2.25\n"
            "option VSync bool\n"
            "benchmark Stage One\n"
            "start\n"
            "frame 0.5\n"
            "result AvgFPS float 60\n"
            "end\n"
            "signal 1 0x21 Benchmark jump failed.\n");
  // The end of the (empty) script answers exit, and the session stays open for replies.
  EXPECT_EQ(mScript.getNextCommand().mType, u32(Automation::kCommandExit));
}

// The report must contain the path that could not be opened. A backend that failed to open still
// answers exit, so a loop that reads commands until exit ends instead of waiting.
TEST_F(ScriptedAutomationTest, AMissingScriptFailsInitWithAReport) {
  ReportCapture reports;
  const std::string path = (mFolder / "absent.txt").string();
  EXPECT_FALSE(mScript.init(path.c_str(), nullptr));
  EXPECT_FALSE(mScript.isOpen());
  EXPECT_NE(gAutomationReports.find(path), std::string::npos) << gAutomationReports;
  EXPECT_EQ(mScript.getNextCommand().mType, u32(Automation::kCommandExit));
}

// A driver that feeds commands through a FIFO as the session goes.
TEST_F(ScriptedAutomationTest, ReadsCommandsFromAFifo) {
  const std::string path = (mFolder / "driver.fifo").string();
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  // Opening a FIFO for writing blocks until a reader opens it, and the other way round, so the
  // driver's end needs its own thread while init opens the reading end.
  std::thread driver([&] { std::ofstream(path) << "benchmarks\nbenchmark B\n"; });
  const bool opened = mScript.init(path.c_str(), nullptr);
  // If init failed without opening the FIFO, the driver would still be blocked in its open and the
  // join below would never return.
  if (!opened) {
    std::ifstream release(path);  // lets the driver's open return
  }
  driver.join();
  // Asserted only after the join: a failed ASSERT returns from the test, and destroying a thread
  // that is still joinable terminates the program.
  ASSERT_TRUE(opened);
  EXPECT_EQ(mScript.getNextCommand().mType, u32(Automation::kCommandGetBenchmarks));
  const Automation::CommandInfo run = mScript.getNextCommand();
  EXPECT_EQ(run.mType, u32(Automation::kCommandRunBenchmark));
  EXPECT_EQ(run.mBenchmarkName, "B");
  EXPECT_EQ(mScript.getNextCommand().mType, u32(Automation::kCommandExit));  // the driver closed its end
}

TEST(AutomationSelection, ScopedBackendIsInstalledAndRemoved) {
  os::NullAutomation null;
  Automation* before = &os::automation();
  // With nothing installed, the selection falls back to the shared scripted backend. The scope
  // below must bring back exactly this one.
  EXPECT_EQ(before, &os::ScriptedAutomation::instance());
  {
    os::ScopedAutomation scope(null);
    EXPECT_EQ(&os::automation(), &null);
  }
  EXPECT_EQ(&os::automation(), before);
}

}  // namespace
