// The table of cases run against the plug-ins of this width.
#include "case_runner.h"

#include <cmath>
#include <fstream>
#include <map>
#include <regex>

#include "support/iapws_data.h"

namespace qel::mex_host {

namespace {

// A string of nothing but blanks, tabs and carriage returns gives "". The carriage return is in
// the set because getline may leave one at the end of a line that ends in CR LF.
std::string Trim(const std::string& s) {
  const std::size_t begin = s.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return "";
  return s.substr(begin, s.find_last_not_of(" \t\r") - begin + 1);
}

// Empty parts are kept, so n separators give n + 1 parts: "a||b" split at '|' gives "a", "", "b".
// The result has at least one element even for an empty string, which is why callers read element
// 0 unchecked.
std::vector<std::string> Split(const std::string& s, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = s.find(separator, start);
    parts.push_back(Trim(s.substr(start, at == std::string::npos ? std::string::npos : at - start)));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

// "int32", "double 1x3", "char 1x+" (one row of at least one element).
bool ClassAndSizeFit(const Value& value, const std::string& expected) {
  const std::vector<std::string> words = Split(expected, ' ');
  if (ClassName(value.classId) != words[0]) return false;
  if (words.size() < 2) return true;
  // For "double 1x3" the sizes are "1" and "3", and a value with dimensions {1, 3} fits. The
  // number of dimensions must match too, so a 1 x 3 x 2 value is refused before any size is
  // compared.
  const std::vector<std::string> sizes = Split(words[1], 'x');
  if (sizes.size() != value.dimensions.size()) return false;
  for (std::size_t d = 0; d < sizes.size(); ++d) {
    // "+" takes any extent from 1 up. Other text goes through stoul, which throws when it is no
    // number; Run catches that and reports it as a failure of the case.
    if (sizes[d] == "+" ? value.dimensions[d] < 1 : value.dimensions[d] != std::stoul(sizes[d])) return false;
  }
  return true;
}

// Outputs v, u, s, h and w of an all-properties function against the published values of
// `equation` at the (p, T) states of the arguments, to the digits the release prints.
std::vector<std::string> CheckIapws(const std::vector<Value>& arguments, const Outcome& outcome,
                                    const std::string& equation) {
  // Indices into the 15 outputs. Output 0 is not compared: its element count serves below as the
  // number of states.
  static const std::map<std::string, std::size_t> kPosition = {{"v", 1}, {"u", 2}, {"s", 3}, {"h", 4}, {"w", 6}};
  std::vector<std::string> failures;
  if (outcome.outputs.size() != 15 || arguments.size() != 2) return {"15 outputs of (p, T) expected"};
  const ConvertedArgument p = Convert(arguments[0], 'd');
  const ConvertedArgument T = Convert(arguments[1], 'd');
  int compared = 0;
  for (const test::CheckRow& row : test::ReadIapwsTable("if97_checks.csv")) {
    if (row.Text("equation") != equation || !kPosition.count(row.Text("quantity"))) continue;
    const double published = row.Number("value");
    // The element count doubles as "not found", since valid indices end one below it. The search
    // does not stop at a match, so of two equal states the later one is compared.
    std::size_t found = outcome.outputs[0].Count();
    for (std::size_t k = 0; k < outcome.outputs[0].Count(); ++k) {
      // The min lets a scalar argument stand for all states: with one pressure and three
      // temperatures, k = 0, 1, 2 reads p.numbers[0] each time. The comparison is exact, so an
      // argument must convert to the very double that the check table gives.
      if (p.numbers[std::min(k, p.count - 1)] == row.Number("in1_value") &&
          T.numbers[std::min(k, T.count - 1)] == row.Number("in2_value"))
        found = k;
    }
    const std::string what = row.Text("quantity") + " at (" + row.Text("in1_value") + " Pa, " +
                             row.Text("in2_value") + " K)";
    if (found == outcome.outputs[0].Count()) {
      failures.push_back(what + ": no such state among the arguments");
      continue;
    }
    const double got = static_cast<double>(outcome.outputs[kPosition.at(row.Text("quantity"))].Element(found));
    // Written as a negated <= so that a NaN result fails; a plain > would be false for NaN and let
    // it pass.
    if (!(std::fabs(got - published) <= test::HalfUnitInLastDigit(published, std::stoi(row.Text("digits")))))
      failures.push_back(what + ": " + std::to_string(got) + ", published " + row.Text("value"));
    ++compared;
  }
  // Without this an equation name that matches no row would pass with nothing compared. Rows whose
  // state was missing are not counted, so this failure can follow theirs.
  if (compared == 0) failures.push_back("no check values of " + equation);
  return failures;
}

}  // namespace

std::string Case::Where() const {
  return file + ":" + std::to_string(line) + " " + gateway + "(" + arguments + "), " + what;
}

std::vector<Case> ReadCases(const std::string& path) {
  // The groups are the optional variable, the gateway and the argument text. The last group is
  // greedy up to the closing parenthesis at the end of the line, so arguments may hold parentheses
  // of their own.
  static const std::regex kCall(R"(^(?:(\w+)\s*=\s*)?(qel\w+)\((.*)\)$)");
  std::ifstream in(path);
  if (!in) throw SyntaxError("cannot read " + path);
  std::vector<Case> cases;
  std::string line;
  // With no separator in the path, find_last_of gives npos, and npos + 1 wraps to 0: the whole
  // path is the name.
  const std::string file = path.substr(path.find_last_of("/\\") + 1);
  // The number advances over blank and comment lines as well, so it is the line's place in the
  // file.
  for (int number = 1; std::getline(in, line); ++number) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = Split(line, '|');
    std::smatch call;
    // The five fields are kind, outputs, call, expected and description. A '|' inside one of them
    // makes a sixth and the line is refused; one bad line ends the reading of the whole table.
    if (fields.size() != 5 || !std::regex_match(fields[2], call, kCall))
      throw SyntaxError(file + ":" + std::to_string(number) + ": not a case");
    Case c;
    c.file = file;
    c.line = number;
    // The kind may carry an injection after a blank: "call calloc#2" gives the kind "call" and the
    // injection "calloc#2".
    const std::vector<std::string> kind = Split(fields[0], ' ');
    c.kind = kind[0];
    if (kind.size() > 1) c.injection = kind[1];
    c.outputs = std::stoi(fields[1]);
    c.variable = call[1];
    c.gateway = call[2];
    c.arguments = call[3];
    c.expected = fields[3];
    c.what = fields[4];
    cases.push_back(c);
  }
  return cases;
}

std::vector<std::string> CaseRunner::Run(const Case& c) {
  const GatewayRecord* gateway = FindGateway(c.gateway);
  if (!gateway) return {c.Where() + ": no such gateway in the list"};
  std::vector<std::string> failures;
  // Whatever is thrown while the case is evaluated, called or checked becomes a failure of this
  // case, so the caller can go on with the rest of the table.
  try {
    // Arguments may name values kept by earlier cases, so cases must run in the order of the
    // table.
    const std::vector<Value> arguments = EvaluateArguments(c.arguments, m_variables);
    Outcome outcome;
    if (!gateway->BuiltFor(kWidth)) {
      // Not a plug-in of this width: the library does what the case does, so that the
      // global context and the kept values stay those of the table; no check.
      ++m_otherWidth;
      if (c.kind == "error" || !c.injection.empty()) return {};
      outcome = ReferenceCall(*gateway, arguments, c.outputs);
    } else {
      ++m_run;
      if (!c.injection.empty()) {
        // "calloc#2" gives n = 2 and what = "calloc". Without a '#', hash + 1 wraps to 0, stoi
        // meets the letters and throws, and the case fails.
        const std::size_t hash = c.injection.find('#');
        const int n = std::stoi(c.injection.substr(hash + 1));
        const std::string what = c.injection.substr(0, hash);
        if (what != "create" && what != "calloc") throw SyntaxError("unknown allocation " + what);
        QelMxFailAllocations(what == "calloc" ? n : 0, what == "create" ? n : 0);
      }
      std::vector<std::string> faults;
      outcome = m_host.Call(c.gateway, arguments, c.outputs, faults);
      for (const std::string& f : faults) failures.push_back("stand-in: " + f);
      std::vector<std::string> wrong = Check(c, *gateway, arguments, outcome);
      // A gateway counts as checked after a clean "equal", "class", "direct" or "iapws" case. The
      // other kinds say nothing about its results, and the test demands a checked case for each
      // gateway of this width.
      if (wrong.empty() && failures.empty() && c.kind != "error" && c.kind != "library" && c.kind != "call")
        m_checked.insert(c.gateway);
      failures.insert(failures.end(), wrong.begin(), wrong.end());
    }
    // The output is kept even when its check failed, so later cases that name the variable still
    // find it.
    if (!c.variable.empty() && !outcome.failed && !outcome.outputs.empty()) m_variables[c.variable] = outcome.outputs[0];
  } catch (const std::exception& e) {
    failures.push_back(std::string("the case: ") + e.what());
  }
  for (std::string& f : failures) f = c.Where() + ": " + f;
  return failures;
}

std::vector<std::string> CaseRunner::Check(const Case& c, const GatewayRecord& gateway,
                                           const std::vector<Value>& arguments, const Outcome& outcome) {
  // "error" and "library" expect a failed call, so they are decided before the general test below
  // turns a failure into a fault of the case.
  if (c.kind == "error") {
    if (!outcome.failed) return {"no error, expected \"" + c.expected + "\""};
    if (outcome.error != c.expected) return {"error \"" + outcome.error + "\", expected \"" + c.expected + "\""};
    return {};
  }
  if (c.kind == "library") {
    if (!outcome.failed) return {"no error, expected the library's"};
    // The library's last error is global state, so it is read here before anything else calls the
    // library.
    const int code = qelGETLASTERROR();
    const char* description = qelGETLASTERRORDESCRIPTION();
    std::vector<std::string> failures;
    // An empty expectation accepts any code but 0; "5" accepts 5 alone.
    if (c.expected.empty() ? code == 0 : code != std::stoi(c.expected))
      failures.push_back("last error " + std::to_string(code) + ", expected " + (c.expected.empty() ? "one" : c.expected));
    if (!description || outcome.error != description)
      failures.push_back("error \"" + outcome.error + "\", expected the description \"" +
                         (description ? description : "") + "\"");
    return failures;
  }
  if (outcome.failed) return {"error \"" + outcome.error + "\""};
  // A case that asks for 0 outputs still expects one, as one that asks for 1 does.
  const int expectedOutputs = c.outputs == 15 ? 15 : 1;
  if (static_cast<int>(outcome.outputs.size()) != expectedOutputs)
    return {std::to_string(outcome.outputs.size()) + " outputs, expected " + std::to_string(expectedOutputs)};
  // A "call" case is satisfied by a call that succeeded with the right number of outputs; the
  // values are not looked at.
  if (c.kind == "call") return {};
  if (c.kind == "equal") {
    // Evaluated before Run stores this case's output, so a variable named here still has its value
    // from earlier cases.
    const Value expected = Evaluate(c.expected, m_variables);
    if (!Equal(outcome.outputs[0], expected)) return {"got " + Describe(outcome.outputs[0]) + ", expected " + Describe(expected)};
    return {};
  }
  if (c.kind == "class") {
    if (!ClassAndSizeFit(outcome.outputs[0], c.expected))
      return {"got " + Describe(outcome.outputs[0]) + ", expected " + c.expected};
    return {};
  }
  if (c.kind == "direct") {
    // The same arguments go to the library a second time, now without the plug-in, and each output
    // must be identical to its counterpart.
    const Outcome reference = ReferenceCall(gateway, arguments, c.outputs);
    if (reference.failed) return {"the library refused the call directly: " + reference.error};
    if (reference.outputs.size() != outcome.outputs.size()) return {"not as many outputs as the library's"};
    std::vector<std::string> failures;
    for (std::size_t j = 0; j < outcome.outputs.size(); ++j) {
      if (!Identical(outcome.outputs[j], reference.outputs[j]))
        failures.push_back("output " + std::to_string(j + 1) + ": " + Describe(outcome.outputs[j]) +
                           ", the library's " + Describe(reference.outputs[j]));
    }
    return failures;
  }
  if (c.kind == "iapws") return CheckIapws(arguments, outcome, c.expected);
  return {"unknown kind of case " + c.kind};
}

}  // namespace qel::mex_host
