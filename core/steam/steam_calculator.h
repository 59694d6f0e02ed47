// The water and steam property engine of one library context.
#pragma once

#include "../calc_settings.h"

namespace qel {

// The equations of each region live in their own files as plain functions; the calculator
// binds them to the settings of its context.
class CSteamCalculator {
 public:
  explicit CSteamCalculator(CalcSettings* settings) : m_settings(settings) {}
  ~CSteamCalculator() { m_settings = nullptr; }
  CSteamCalculator(const CSteamCalculator&) = delete;
  CSteamCalculator& operator=(const CSteamCalculator&) = delete;

  CalcSettings& Settings() const { return *m_settings; }

 private:
  CalcSettings* m_settings;
};

}  // namespace qel
