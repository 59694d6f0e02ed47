// The table of cases shared with the Octave tests, against the plug-ins of this width.
#include <gtest/gtest.h>

#include <cstdio>

#include "case_runner.h"
#include "host_support.h"

namespace qel::mex_host {
namespace {

TEST(MatlabCases, TheTableAgainstThePluginsOfThisWidth) {
  CaseRunner runner(Plugins());
  int cases = 0;
  for (const char* file : {QEL_MEX_CASES, QEL_MEX_ARGUMENT_CASES}) {
    for (const Case& c : ReadCases(file)) {
      ++cases;
      for (const std::string& failure : runner.Run(c)) ADD_FAILURE() << failure;
    }
  }
  for (const GatewayRecord& g : GatewayRecords()) {
    if (!g.BuiltFor(kWidth)) continue;
    EXPECT_TRUE(runner.Checked().count(g.name)) << g.name << ": no case checked its results";
  }
  std::printf("%d cases: %d run on the %s plug-ins, %d of the other width's gateways (their effects through the library, unchecked)\n", cases,
              runner.CasesRun(), PluginSuffix().c_str(), runner.CasesOfOtherWidth());
}

}  // namespace
}  // namespace qel::mex_host
