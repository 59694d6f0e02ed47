// The table of cases shared with the Octave tests (tests/matlab/gateway_cases.txt, whose
// head describes the format and the kinds of case, and the generated argument checks of
// every gateway), run in order against the plug-ins of this width.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "matlab_value.h"
#include "plugin_host.h"

namespace qel::mex_host {

struct Case {
  std::string file;
  int line = 0;
  std::string kind;       // direct, equal, class, error, library, iapws, call
  std::string injection;  // "create#N" or "calloc#N": that allocation of the call fails
  int outputs = 0;
  std::string variable;   // the name the first output is kept under, if any
  std::string gateway;
  std::string arguments;  // the text between the parentheses
  std::string expected;
  std::string what;
  std::string Where() const;
};

std::vector<Case> ReadCases(const std::string& path);

class CaseRunner {
 public:
  explicit CaseRunner(PluginHost& host) : m_host(host) {}
  // Runs one case; returns what failed (nothing when it passed).
  std::vector<std::string> Run(const Case& c);
  // The gateways whose results a case has checked through their plug-ins.
  const std::set<std::string>& Checked() const { return m_checked; }
  int CasesRun() const { return m_run; }
  int CasesOfOtherWidth() const { return m_otherWidth; }

 private:
  std::vector<std::string> Check(const Case& c, const GatewayRecord& gateway, const std::vector<Value>& arguments,
                                 const Outcome& outcome);

  PluginHost& m_host;
  Variables m_variables;
  std::set<std::string> m_checked;
  int m_run = 0;
  int m_otherWidth = 0;
};

}  // namespace qel::mex_host
