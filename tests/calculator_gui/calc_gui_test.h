// What the GUI tests share: a folder with the calculator, a fresh start without settings,
// and the texts the calculator must show, computed here with the same library and the
// model's unit catalogue and significant-digit formatting.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "calc_driver.h"
#include "calc_text.h"
#include "calc_units.h"
#include "shell_ids.h"
#include "calc_ids.h"
#include "uboqel6.h"

namespace qelcalc_gui {

using qelcalc::UnitQuantity;

class CalculatorGui : public ::testing::Test {
 protected:
  static CalculatorFolder& Folder() {
    static CalculatorFolder folder("app");
    return folder;
  }

  // The calculator as a first start finds it: no settings under either root. The library
  // of this process is put back to the defaults, so that expectations computed here use
  // what the calculator's library uses.
  std::unique_ptr<Calculator> StartFresh() {
    ClearSettings();
    qelSETCHECKRANGEMODE(1);
    qelSETTOLERANCEMODE(1);
    qelSETTOLERANCE(2e-12);
    return Calculator::Start(Folder());
  }

  void TearDown() override {
    qelSETCHECKRANGEMODE(1);
    qelSETTOLERANCEMODE(1);
    qelSETTOLERANCE(2e-12);
  }
};

// The unit of the named catalogue entry.
inline const qelcalc::CQELCalcUnit& UnitOf(UnitQuantity quantity, const std::string& name) {
  static qelcalc::CQELCalcUnitLists lists = [] {
    qelcalc::CQELCalcUnitLists built;
    built.BuildUnitLists();
    return built;
  }();
  return lists.List(quantity).SelectedUnit(name);
}

// The text of a string of the calculator's table, as the calculator shows it.
inline std::string S(int id) { return qelcalc::CalcString(id); }

// The text an output edit shows for an SI value in a unit, or the library's error text
// when the call that gave the value failed.
struct Outcome {
  double si = 0;
  std::string error;
};
inline std::string Shown(const Outcome& outcome, UnitQuantity quantity, const std::string& unit, int digits = 4) {
  if (!outcome.error.empty()) return outcome.error;
  return qelcalc::FormatSignificant(UnitOf(quantity, unit).FromSi(outcome.si), digits);
}

// One library call of this process with its error text, as the calculator records it.
template <class F, class... A>
Outcome Call(F function, A... arguments) {
  Outcome outcome;
  outcome.si = function(arguments...);
  if (qelGETLASTERROR() != 0) outcome.error = qelGETLASTERRORDESCRIPTION();
  return outcome;
}

}  // namespace qelcalc_gui
