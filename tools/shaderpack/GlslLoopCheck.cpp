// The loop-bound check of our GLSL: a small scan over the source text (the
// shaders are our own, so the forms it knows are the forms we write).
#include "tools/shaderpack/GlslLoopCheck.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>

namespace glslLoops {

namespace {

// The source with its comments blanked, line breaks kept.
std::string withoutComments(const std::string& s) {
  // Characters are overwritten, not removed, so every index and line number found in the result
  // also fits the original source.
  std::string out = s;
  for (size_t i = 0; i + 1 < out.size(); ++i) {
    if (out[i] == '/' && out[i + 1] == '/') {
      while (i < out.size() && out[i] != '\n') out[i++] = ' ';
    } else if (out[i] == '/' && out[i + 1] == '*') {
      size_t j = i;
      for (; j < out.size() && !(out[j] == '*' && j + 1 < out.size() && out[j + 1] == '/'); ++j)
        if (out[j] != '\n') out[j] = ' ';
      // Blanks the closing mark too; the min covers a comment that runs to the end of the text,
      // where j is already the size.
      for (size_t k = j; k < std::min(j + 2, out.size()); ++k) out[k] = ' ';
      i = j;
    }
  }
  return out;
}

// The cast matters because isalnum is undefined for negative values, which a plain char can hold
// for non-ASCII bytes.
bool isName(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The closing bracket matching the one at `open`, or npos.
size_t matching(const std::string& s, size_t open, char in, char out) {
  // `open` must point at the opening bracket itself: it raises the depth to 1, and the closing
  // bracket that brings it back to 0 is the match.
  int depth = 0;
  for (size_t i = open; i < s.size(); ++i) {
    if (s[i] == in) ++depth;
    if (s[i] == out && --depth == 0) return i;
  }
  return std::string::npos;
}

// `const` scalars set to literals, by name.
std::map<std::string, double> constants(const std::string& s) {
  static const std::regex kConst(R"(\bconst\s+(?:int|uint|float)\s+(\w+)\s*=\s*([-+]?[0-9]*\.?[0-9]+(?:[eE][-+]?[0-9]+)?)[uUfF]?\s*;)");
  std::map<std::string, double> out;
  for (std::sregex_iterator it(s.begin(), s.end(), kConst), end; it != end; ++it)
    out[(*it)[1].str()] = std::stod((*it)[2].str());
  return out;
}

// The value of a literal or a constant's name (either with a sign).
bool constantValue(std::string text, const std::map<std::string, double>& names, double* value) {
  static const std::regex kLiteral(R"(^\s*([-+]?)\s*([0-9]*\.?[0-9]+(?:[eE][-+]?[0-9]+)?)[uUfF]?\s*$)");
  static const std::regex kName(R"(^\s*([-+]?)\s*(\w+)\s*$)");
  std::smatch m;
  // Literals are tried first because the name pattern also matches plain digits, and "10" would
  // then be looked up as a name and refused. Expressions such as "N - 1" match neither pattern and
  // count as not constant.
  if (std::regex_match(text, m, kLiteral)) {
    *value = std::stod(m[2].str()) * (m[1].str() == "-" ? -1.0 : 1.0);
    return true;
  }
  if (std::regex_match(text, m, kName)) {
    const auto found = names.find(m[2].str());
    if (found == names.end()) return false;
    *value = found->second * (m[1].str() == "-" ? -1.0 : 1.0);
    return true;
  }
  return false;
}

// The header's three clauses split at the semicolons outside brackets.
bool clauses(const std::string& header, std::string out[3]) {
  int depth = 0, n = 0;
  for (char c : header) {
    depth += c == '(' || c == '[';
    depth -= c == ')' || c == ']';
    if (c == ';' && depth == 0) {
      // A third semicolon would need a fourth clause, which `out` has no room for.
      if (++n > 2) return false;
      continue;
    }
    out[n] += c;
  }
  return n == 2;
}

// End of the loop's body starting at `at`: its braces, or its one statement.
size_t bodyEnd(const std::string& s, size_t at) {
  while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at]))) ++at;
  if (at < s.size() && s[at] == '{') return matching(s, at, '{', '}');
  // Without braces the body ends at the first semicolon outside brackets.
  int depth = 0;
  for (size_t i = at; i < s.size(); ++i) {
    depth += s[i] == '(' || s[i] == '{';
    depth -= s[i] == ')' || s[i] == '}';
    if (s[i] == ';' && depth == 0) return i;
  }
  return std::string::npos;
}

// Why the loop whose header is `header` and whose body is `body` has no
// bound fixed at compile time; empty when it has one.
std::string forLoopFault(const std::string& header, const std::string& body,
                         const std::map<std::string, double>& names) {
  // A second declaration in the first clause, as in "int i = 0, n = 5", leaves "0, n = 5" as the
  // start value, which is no constant, so the loop is refused.
  static const std::regex kInit(R"(^\s*(?:(?:int|uint|float)\s+)?(\w+)\s*=\s*(.+?)\s*$)");
  // The two-character operators stand first: with "<" before "<=", the test "i <= 4" would give
  // the limit "= 4".
  static const std::regex kTest(R"(^\s*(\w+)\s*(<=|>=|<|>)\s*(.+?)\s*$)");
  // Groups 1 and 2 hold a prefix step's operator and name, 3 and 4 a postfix step's name and
  // operator, and 5 to 7 the name, operator and amount of a compound step.
  static const std::regex kStep(R"(^\s*(?:(\+\+|--)\s*(\w+)|(\w+)\s*(\+\+|--)|(\w+)\s*(\+=|-=)\s*(.+?))\s*$)");
  std::string part[3];
  if (!clauses(header, part)) return "a for loop whose header is not three clauses";
  std::smatch init, test, step;
  double first = 0, limit = 0, stride = 1;
  if (!std::regex_match(part[0], init, kInit) || !constantValue(init[2].str(), names, &first))
    return "a for loop whose counter does not start at a constant";
  const std::string counter = init[1].str();
  if (!std::regex_match(part[1], test, kTest) || test[1].str() != counter || !constantValue(test[3].str(), names, &limit))
    return "a for loop whose condition does not hold its counter to a constant";
  if (!std::regex_match(part[2], step, kStep)) return "a for loop whose step is not a constant one";
  bool up = false;
  if (step[2].matched || step[3].matched) {
    if ((step[2].matched ? step[2] : step[3]).str() != counter) return "a for loop that steps another variable";
    up = (step[1].matched ? step[1] : step[4]).str() == "++";
  } else {
    if (step[5].str() != counter) return "a for loop that steps another variable";
    // A stride of zero would never move the counter, so it is refused like a non-constant one.
    if (!constantValue(step[7].str(), names, &stride) || stride == 0) return "a for loop whose step is not a constant";
    // The operator and the stride's sign together give the direction: "i -= 2" goes down, and so
    // does "i += -1", since a negative stride turns it round.
    up = (step[6].str() == "+=") == (stride > 0);
  }
  const std::string op = test[2].str();
  // Counting up needs < or <=, counting down > or >=. So "i = 8; i > 0; i -= 2" passes, while "i =
  // 0; i < 8; --i" is refused.
  if (up != (op[0] == '<')) return "a for loop whose step moves its counter away from its limit";
  // The counter matched \w+, so it can be put into the pattern unescaped. The lookahead keeps the
  // comparison "i == 3" from counting as an assignment, while "i = 3", "i += 3" and "i <<= 1" do
  // count.
  const std::regex assigned("(?:\\+\\+|--)\\s*" + counter + "\\b|\\b" + counter + "\\s*(?:\\+\\+|--|(?:[-+*/%&|^]|<<|>>)?=(?!=))");
  if (std::regex_search(body, assigned)) return "a for loop whose body changes its counter";
  return {};
}

}  // namespace

std::string unboundedLoop(const std::string& source) {
  const std::string s = withoutComments(source);
  const std::map<std::string, double> names = constants(s);
  auto lineOf = [&](size_t at) { return std::to_string(1 + std::count(s.begin(), s.begin() + long(at), '\n')); };
  for (size_t i = 0; i < s.size(); ++i) {
    // Only the start of a word is looked at, and words are compared whole, so "dot" or "double" is
    // not taken for "do".
    if (!isName(s[i]) || (i > 0 && isName(s[i - 1]))) continue;
    size_t end = i;
    while (end < s.size() && isName(s[end])) ++end;
    const std::string word = s.substr(i, end - i);
    if (word == "while" || word == "do") return "line " + lineOf(i) + ": a " + word + " loop";
    if (word == "for") {
      size_t open = end;
      while (open < s.size() && std::isspace(static_cast<unsigned char>(s[open]))) ++open;
      const size_t close = open < s.size() && s[open] == '(' ? matching(s, open, '(', ')') : std::string::npos;
      // A missing bracket passes npos on, so a header without its parenthesis and a body without
      // its end are both reported as cut short.
      const size_t last = close == std::string::npos ? close : bodyEnd(s, close + 1);
      if (last == std::string::npos) return "line " + lineOf(i) + ": a for loop cut short";
      const std::string fault = forLoopFault(s.substr(open + 1, close - open - 1), s.substr(close + 1, last - close), names);
      if (!fault.empty()) return "line " + lineOf(i) + ": " + fault;
    }
    // Moves on past the word only, not past the loop's body, so loops nested in it are reached and
    // checked in turn.
    i = end - 1;
  }
  return {};
}

}  // namespace glslLoops
