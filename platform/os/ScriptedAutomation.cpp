// The scripted automation backend: command lines read from a file or FIFO as
// the program asks for them, replies written a line each to standard output.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "platform/os/Automation.h"
#include "platform/os/Report.h"

namespace os {

namespace {

// Runs an automation session from a text script. getNextCommand pulls lines through readLine until
// parseLine accepts one, and the add, start, display, end and signal calls send their lines out
// through reply. A "set" line arrives in two parts: the command, then its option, which waits in
// mPendingOption until getNextOption takes it or the next command drops it. Both directions depend
// on mbOpen: while it is false, getNextCommand returns a default command without reading and reply
// sends nothing.
constexpr const char kScriptBlanks[] = " \t";

struct ScriptTypeName {
  const char* mpName;
  u32 mType;
};
// Used both ways: parseLine goes from word to type and scriptTypeName from type to word, so
// scripts and replies share one spelling.
constexpr ScriptTypeName kScriptTypeNames[] = {
    {"string", Automation::kTypeString}, {"int", Automation::kTypeInt},   {"float", Automation::kTypeFloat},
    {"enum", Automation::kTypeEnum},     {"bool", Automation::kTypeBool},
};

struct ScriptCommandName {
  const char* mpName;
  u32 mType;
};
// Commands that take nothing after their word.
constexpr ScriptCommandName kScriptPlainCommands[] = {
    {"exit", Automation::kCommandExit},
    {"run", Automation::kCommandRun},
    {"options", Automation::kCommandGetAllOptions},
    {"report", Automation::kCommandGetCurrentOptions},
    {"benchmarks", Automation::kCommandGetBenchmarks},
};
constexpr const char kRunBenchmarkWord[] = "benchmark";
constexpr const char kSetWord[] = "set";
constexpr const char kRawCommandWord[] = "command";

const char* scriptTypeName(u32 type) {
  for (const ScriptTypeName& t : kScriptTypeNames)
    if (t.mType == type) return t.mpName;
  return "invalid";
}

// Splits off the first blank-separated word; `rest` gets what follows, with
// blanks trimmed at both ends.
std::string scriptTakeWord(const std::string& text, std::string* rest) {
  const size_t begin = text.find_first_not_of(kScriptBlanks);
  if (begin == std::string::npos) {
    rest->clear();
    return std::string();
  }
  // find_first_of gives npos when the word ends the text, and min turns that into the size. For "
  // set  a b " the word is "set" and rest becomes "a b". rest must not be the same string as text,
  // since it is written before the word is copied out.
  const size_t end = std::min(text.find_first_of(kScriptBlanks, begin), text.size());
  const size_t restBegin = text.find_first_not_of(kScriptBlanks, end);
  const size_t restEnd = text.find_last_not_of(kScriptBlanks);
  *rest = restBegin == std::string::npos ? std::string() : text.substr(restBegin, restEnd + 1 - restBegin);
  return text.substr(begin, end - begin);
}

bool scriptParseInt(const std::string& text, s32* out) {
  if (text.empty()) return false;
  // strtol sets errno on overflow but does not clear it on success, so an old error would
  // otherwise refuse a good number.
  errno = 0;
  char* end = nullptr;
  // Base 0 accepts the C prefixes: "0x10" is 16 and "010" is 8. Where long has 64 bits, the 32-bit
  // limits need the test of their own below.
  const long value = std::strtol(text.c_str(), &end, 0);
  if (errno != 0 || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return false;
  *out = s32(value);
  return true;
}

bool scriptParseValue(u32 type, const std::string& text, Automation::Value* out) {
  out->mType = type;
  switch (type) {
    case Automation::kTypeInt:
      return scriptParseInt(text, &out->mInt);
    case Automation::kTypeFloat: {
      if (text.empty()) return false;
      char* end = nullptr;
      out->mFloat = std::strtof(text.c_str(), &end);
      // strtof accepts "inf" and "nan" and gives infinity for a number too large; isfinite refuses
      // all three.
      return *end == '\0' && std::isfinite(out->mFloat);
    }
    case Automation::kTypeBool:
      if (text == "true" || text == "1")
        out->mBool = true;
      else if (text == "false" || text == "0")
        out->mBool = false;
      else
        return false;
      return true;
    default:
      // Strings, enum values and types without a case of their own are taken as they stand, so an
      // empty text passes.
      out->mText = text;
      return true;
  }
}

void scriptPrintLine(const char* line, void*) {
  std::fputs(line, stdout);
  // A driver reading the replies through a pipe sees each one at once.
  std::fflush(stdout);
}

}  // namespace

ScriptedAutomation& ScriptedAutomation::instance() {
  // Never destroyed, like the other process-wide layer objects.
  static ScriptedAutomation* sInstance = new ScriptedAutomation;
  return *sInstance;
}

ScriptedAutomation::~ScriptedAutomation() { close(); }

// A null output is accepted: reply then writes to standard output. The setting stays in place over
// close and open.
void ScriptedAutomation::setOutput(Output output, void* user) {
  mpOutput = output;
  mpOutputUser = user;
}

bool ScriptedAutomation::open(const char* initString) {
  close();
  // On a FIFO this waits until a writer opens the other end.
  mpScript = std::fopen(initString, "r");
  if (!mpScript) {
    report(ReportKind::kError, "automation: cannot open the script %s: %s", initString, std::strerror(errno));
    return false;
  }
  mPath = initString;
  mLineNo = 0;
  return true;
}

void ScriptedAutomation::close() {
  if (mpScript) std::fclose(mpScript);
  mpScript = nullptr;
  mbOpen = false;
  mbOptionPending = false;
}

// One line without its line feed (and carriage return); false at the end of
// the script. A line longer than kLineMax is read to its end and refused.
bool ScriptedAutomation::readLine(std::string* line) {
  while (mpScript) {
    line->clear();
    bool tooLong = false;
    // An int, so that EOF stays distinct from the byte 0xFF.
    int c;
    while ((c = std::fgetc(mpScript)) != EOF && c != '\n') {
      if (line->size() < kLineMax)
        line->push_back(char(c));
      else
        tooLong = true;
    }
    // Only an end of file with nothing read before it ends the script; a last line without a line
    // feed is still returned.
    if (c == EOF && line->empty()) return false;
    ++mLineNo;
    if (!line->empty() && line->back() == '\r') line->pop_back();
    if (!tooLong) return true;
    report(ReportKind::kWarning, "automation: %s line %u is longer than %u bytes; skipped", mPath.c_str(),
           mLineNo, kLineMax);
  }
  return false;
}

bool ScriptedAutomation::parseLine(const std::string& line, CommandInfo* command) {
  std::string rest;
  const std::string word = scriptTakeWord(line, &rest);
  for (const ScriptCommandName& c : kScriptPlainCommands)
    if (word == c.mpName) {
      command->mType = c.mType;
      return rest.empty();
    }
  if (word == kRunBenchmarkWord) {
    command->mType = kCommandRunBenchmark;
    // The whole rest of the line is the name, so a name may contain blanks, and it may be empty.
    command->mBenchmarkName = rest;
    return true;
  }
  if (word == kRawCommandWord) {
    std::string name;
    s32 type = 0;
    // The number is not compared with the known commands: "command 7 abc" gives type 7 and the
    // name "abc". A negative one is refused because mType is unsigned.
    if (!scriptParseInt(scriptTakeWord(rest, &name), &type) || type < 0) return false;
    command->mType = u32(type);
    command->mBenchmarkName = name;
    return true;
  }
  if (word == kSetWord) {
    std::string afterKey, value;
    const std::string key = scriptTakeWord(rest, &afterKey);
    const std::string type = scriptTakeWord(afterKey, &value);
    for (const ScriptTypeName& t : kScriptTypeNames) {
      if (type != t.mpName) continue;
      // Reset first, because scriptParseValue fills just the member that belongs to the type and
      // the others would keep values from an earlier option.
      mPendingOption = OptionValue{};
      mPendingOption.mName = key;
      if (key.empty() || !scriptParseValue(t.mType, value, &mPendingOption.mValue)) return false;
      // Set only once the value has parsed, so getNextOption does not hand out a half-filled
      // option.
      mbOptionPending = true;
      command->mType = kCommandSetOptions;
      return true;
    }
  }
  return false;
}

Automation::CommandInfo ScriptedAutomation::getNextCommand() {
  // An option nobody fetched is dropped here, so it cannot be taken for part of the next command.
  mbOptionPending = false;
  std::string line;
  while (mbOpen && readLine(&line)) {
    const size_t first = line.find_first_not_of(kScriptBlanks);
    if (first == std::string::npos || line[first] == '#') continue;
    // Made anew for each line, because parseLine can set mType and still refuse the line, as it
    // does for "run now".
    CommandInfo command;
    if (parseLine(line, &command)) return command;
    mbOptionPending = false;
    report(ReportKind::kWarning, "automation: %s line %u is not a command: %s", mPath.c_str(), mLineNo,
           line.c_str());
  }
  // The script's end (or no session) answers exit.
  return CommandInfo{};
}

bool ScriptedAutomation::getNextOption(OptionValue* out) {
  if (!mbOptionPending) return false;
  mbOptionPending = false;
  *out = mPendingOption;
  return true;
}

void ScriptedAutomation::reply(const char* format, ...) {
  if (!mbOpen) return;
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // The first pass only measures. It works on a copy, because a va_list that vsnprintf has used up
  // cannot serve the second pass.
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string line(size_t(length > 0 ? length : 0) + 2, '\0');
  std::vsnprintf(line.data(), line.size(), format, args);
  va_end(args);
  // Cuts off the spare bytes before the line feed goes on: "abc" is formatted into 5 bytes, cut to
  // 3 and sent as 4. A formatting error gives a negative length and sends an empty line.
  line.resize(size_t(length > 0 ? length : 0));
  line.push_back('\n');
  (mpOutput ? mpOutput : &scriptPrintLine)(line.c_str(), mpOutputUser);
}

namespace {
// A value in its reply form.
std::string scriptValueText(const Automation::Value& value) {
  // Holds the longest forms: "-2147483648" takes 11 characters and "-1.234567e-38" takes 13.
  char buffer[32];
  switch (value.mType) {
    case Automation::kTypeInt:
      std::snprintf(buffer, sizeof(buffer), "%d", value.mInt);
      return buffer;
    case Automation::kTypeFloat:
      // Seven digits hide the rounding of a float, so 0.1f prints as 0.1, but two neighbouring
      // floats may print alike.
      std::snprintf(buffer, sizeof(buffer), "%.7g", double(value.mFloat));
      return buffer;
    case Automation::kTypeBool:
      return value.mBool ? "true" : "false";
    default:
      return value.mText;
  }
}
}  // namespace

void ScriptedAutomation::addOption(const Option& option) {
  // The type decides what follows the name: one value for an enum, the range for a number, nothing
  // more for the rest. An int from 1 to 8 ends in "int 1 8".
  switch (option.mType) {
    case kTypeEnum:
      reply("option %s enum %s", option.mName.c_str(), option.mEnumValue.c_str());
      break;
    case kTypeInt:
    case kTypeFloat:
      reply("option %s %s %.7g %.7g", option.mName.c_str(), scriptTypeName(option.mType), option.mMinimum,
            option.mMaximum);
      break;
    default:
      reply("option %s %s", option.mName.c_str(), scriptTypeName(option.mType));
      break;
  }
}

void ScriptedAutomation::addOptionValue(const char* name, const Value& value) {
  // The value stands last, so a text with blanks runs to the end of the line.
  reply("value %s %s %s", name, scriptTypeName(value.mType), scriptValueText(value).c_str());
}

void ScriptedAutomation::addBenchmark(const char* name) { reply("benchmark %s", name); }

void ScriptedAutomation::startBenchmark() { reply("start"); }

void ScriptedAutomation::displayFrame(f32 time) { reply("frame %.7g", double(time)); }

void ScriptedAutomation::addResultValue(const char* name, const Value& value) {
  reply("result %s %s %s", name, scriptTypeName(value.mType), scriptValueText(value).c_str());
}

void ScriptedAutomation::endBenchmark() { reply("end"); }

void ScriptedAutomation::sendSignal(u32 signal, u32 code, const char* message) {
  // The code goes out in hexadecimal: signal 2 with code 255 starts "signal 2 0xFF". A null
  // message leaves the text after it empty.
  reply("signal %u 0x%X %s", signal, code, message ? message : "");
}

}  // namespace os
