// What the tests of the Windows plug-ins share: the host of the plug-ins of this build and
// the files of the table of cases.
#pragma once

#include "plugin_host.h"

namespace qel::mex_host {

// The host of the plug-ins of this build (<build>/matlab), for the whole test program.
inline PluginHost& Plugins() {
  static PluginHost host(QEL_MEX_PLUGIN_DIR);
  return host;
}

}  // namespace qel::mex_host
