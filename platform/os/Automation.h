// The benchmark-automation interface: a driver outside the program asks for
// the graphics options, sets them, lists and runs benchmarks and collects each
// run's frames and results. Code asks `os::automation()`; on Linux that is the
// scripted backend, whose initialisation string names a script of commands.
#pragma once

#include <cstdio>
#include <string>

#include "platform/os/OsTypes.h"

namespace os {

class Automation {
public:
  // The driver's commands.
  enum Command : u32 {
    kCommandExit,
    kCommandRun,
    kCommandGetAllOptions,
    kCommandGetCurrentOptions,
    kCommandSetOptions,
    kCommandGetBenchmarks,
    kCommandRunBenchmark,
  };
  // Value types as the driver numbers them.
  enum Type : u32 { kTypeInvalid, kTypeString, kTypeInt, kTypeFloat, kTypeEnum, kTypeBool };
  enum Signal : u32 { kSignalError = 1 };
  // The longest initialisation string accepted; a longer one fails `init`.
  static constexpr u32 kInitStringMax = 1023;

  struct Version {
    u32 mMajor = 0, mMinor = 0, mCustom = 0, mBuild = 0;
  };
  struct CommandInfo {
    u32 mType = kCommandExit;    // may be above the known commands: the caller ignores those
    std::string mBenchmarkName;  // for kCommandRunBenchmark
  };
  // One typed value; `mText` carries enumeration and string values.
  struct Value {
    u32 mType = kTypeInvalid;
    s32 mInt = 0;
    f32 mFloat = 0.0f;
    bool mBool = false;
    std::string mText;
  };
  // An option offered to the driver: enumerations are offered once per
  // choice (`mEnumValue`), numbers with their range.
  struct Option {
    std::string mName;
    u32 mType = kTypeInvalid;
    std::string mEnumValue;
    f64 mMinimum = 0.0, mMaximum = 0.0;
  };
  struct OptionValue {
    std::string mName;
    Value mValue;
  };

  virtual ~Automation() = default;

  // Starts a session. Fails for a null string or one longer than
  // kInitStringMax bytes, and when the backend cannot open it.
  bool init(const char* initString, Version* version);
  bool isOpen() const { return mbOpen; }

  // The next command; blocks until the driver gives one.
  virtual CommandInfo getNextCommand() = 0;
  // The option values of the current set-options command, one per call;
  // false when none is left.
  virtual bool getNextOption(OptionValue* out) = 0;
  virtual void addOption(const Option& option) = 0;
  virtual void addOptionValue(const char* name, const Value& value) = 0;
  virtual void addBenchmark(const char* name) = 0;
  virtual void startBenchmark() = 0;
  virtual void displayFrame(f32 time) = 0;
  virtual void addResultValue(const char* name, const Value& value) = 0;
  virtual void endBenchmark() = 0;
  virtual void sendSignal(u32 signal, u32 code, const char* message) = 0;

protected:
  virtual bool open(const char* initString) = 0;
  bool mbOpen = false;
};

// The automation backend in use (the scripted one unless another was installed).
Automation& automation();
// Installs a backend; null goes back to the scripted one. The caller keeps ownership.
void setAutomation(Automation* automation);

// No driver: every session opens, the only command is exit, replies are dropped.
class NullAutomation final : public Automation {
public:
  CommandInfo getNextCommand() override { return CommandInfo{}; }
  bool getNextOption(OptionValue*) override { return false; }
  void addOption(const Option&) override {}
  void addOptionValue(const char*, const Value&) override {}
  void addBenchmark(const char*) override {}
  void startBenchmark() override {}
  void displayFrame(f32) override {}
  void addResultValue(const char*, const Value&) override {}
  void endBenchmark() override {}
  void sendSignal(u32, u32, const char*) override {}

protected:
  bool open(const char*) override { return true; }
};

// The driver is a script: the initialisation string names a file or FIFO of
// command lines, read as they are needed; its end answers exit. Replies go to
// the output (standard output unless set), one line each:
//   commands: exit | run | options | report | benchmarks | benchmark <name>
//             | set <key> <int|float|enum|bool|string> <value> | command <number> [<name>]
//   blank lines and lines starting with '#' are skipped; a bad line is
//   reported and skipped.
//   replies:  option <key> enum <choice> | option <key> int|float <min> <max> | option <key> bool
//             | value <key> <type> <value> | benchmark <name> | start | frame <time>
//             | result <name> <type> <value> | end | signal <signal> 0x<code> <text>
// Before a session opens, every reply is dropped.
class ScriptedAutomation final : public Automation {
public:
  static constexpr u32 kLineMax = 4096;
  // Receives one whole reply line, line feed included.
  using Output = void (*)(const char* line, void* user);

  ScriptedAutomation() = default;
  ~ScriptedAutomation() override;
  ScriptedAutomation(const ScriptedAutomation&) = delete;
  ScriptedAutomation& operator=(const ScriptedAutomation&) = delete;

  // Null puts standard output back.
  void setOutput(Output output, void* user);
  // Ends the session and closes the script.
  void close();

  CommandInfo getNextCommand() override;
  bool getNextOption(OptionValue* out) override;
  void addOption(const Option& option) override;
  void addOptionValue(const char* name, const Value& value) override;
  void addBenchmark(const char* name) override;
  void startBenchmark() override;
  void displayFrame(f32 time) override;
  void addResultValue(const char* name, const Value& value) override;
  void endBenchmark() override;
  void sendSignal(u32 signal, u32 code, const char* message) override;

  static ScriptedAutomation& instance();

protected:
  bool open(const char* initString) override;

private:
  bool readLine(std::string* line);
  bool parseLine(const std::string& line, CommandInfo* command);
  void reply(const char* format, ...) __attribute__((format(printf, 2, 3)));

  std::FILE* mpScript = nullptr;
  std::string mPath;
  u32 mLineNo = 0;
  bool mbOptionPending = false;
  OptionValue mPendingOption;
  Output mpOutput = nullptr;
  void* mpOutputUser = nullptr;
};

// Scope helper for tests: installs a backend and puts the previous one back.
class ScopedAutomation {
public:
  explicit ScopedAutomation(Automation& automation);
  ~ScopedAutomation();
  ScopedAutomation(const ScopedAutomation&) = delete;
  ScopedAutomation& operator=(const ScopedAutomation&) = delete;

private:
  Automation* mpPrevious;
};

}  // namespace os
