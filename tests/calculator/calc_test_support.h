// The calculator model driven as the shell drives it: a view that holds the controls'
// texts and reports edits like a real edit control, a log edit with the window's limit,
// and a fixture that starts the calculator from a settings store in memory and puts the
// library's global settings back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "calc_log.h"
#include "calc_model.h"
#include "calc_path.h"
#include "calc_settings.h"
#include "uboqel6.h"

namespace qelcalc::test {

// Text of an output edit that the model never wrote.
inline const std::string kUntouched = "<untouched>";

inline int Index(InputRow row) { return row == InputRow::First ? 0 : 1; }
inline int Index(CalcOutput output) { return static_cast<int>(output); }
inline CalcOutput OutputAt(int i) { return static_cast<CalcOutput>(i); }

class FakeView : public ICalcView {
 public:
  struct Row {
    std::string text;
    std::string label;
    ComboContents units;
  };

  explicit FakeView(CQELCalcModel& model) : m_model(model) {
    for (Row& row : outputs) row.text = kUntouched;
    model.SetView(this);
  }

  std::string InputText(InputRow row) override { return inputs[Index(row)].text; }
  void SetInputText(InputRow row, const std::string& text) override {
    inputs[Index(row)].text = text;
    ++inputTextWrites;
    m_model.OnInputTextChanged(row);  // an edit reports every change of its text
  }
  std::string InputUnit(InputRow row) override { return Selected(inputs[Index(row)].units); }
  void SetInputUnits(InputRow row, const ComboContents& units) override { inputs[Index(row)].units = units; }
  void SetInputLabel(InputRow row, const std::string& text) override { inputs[Index(row)].label = text; }
  std::string OutputUnit(CalcOutput output) override { return Selected(outputs[Index(output)].units); }
  void SetOutputUnits(CalcOutput output, const ComboContents& units) override { outputs[Index(output)].units = units; }
  void SetOutputLabel(CalcOutput output, const std::string& text) override { outputs[Index(output)].label = text; }
  void SetOutputText(CalcOutput output, const std::string& text) override { outputs[Index(output)].text = text; }
  void UpdateControls() override { ++updateControlsCalls; }

  // What a user does.
  void Type(InputRow row, const std::string& text) { SetInputText(row, text); }
  void SelectInputUnit(InputRow row, const std::string& name) {
    Select(inputs[Index(row)].units, name);
    m_model.OnInputUnitChanged(row);
  }
  void SelectOutputUnit(CalcOutput output, const std::string& name) {
    Select(outputs[Index(output)].units, name);
    m_model.OnOutputUnitChanged(output);
  }
  const std::string& Shown(CalcOutput output) const { return outputs[Index(output)].text; }

  Row inputs[2];
  Row outputs[kOutputCount];
  int updateControlsCalls = 0;
  int inputTextWrites = 0;

 private:
  static std::string Selected(const ComboContents& combo) {
    return combo.selected >= 0 && combo.selected < static_cast<int>(combo.names.size()) ? combo.names[combo.selected]
                                                                                          : std::string();
  }
  static void Select(ComboContents& combo, const std::string& name) {
    for (std::size_t i = 0; i < combo.names.size(); ++i)
      if (combo.names[i] == name) {
        combo.selected = static_cast<int>(i);
        return;
      }
    ADD_FAILURE() << "no unit \"" << name << "\" in the combo";
  }

  CQELCalcModel& m_model;
};

// The log window's edit: its text, the operations it was asked for and the warnings shown.
class FakeLogText : public ILogText {
 public:
  std::size_t TextLength() override { return text.size(); }
  void RemoveLeading(std::size_t count) override {
    removed.push_back(count);
    text.erase(0, count);
  }
  void InsertAtEnd(const std::string& inserted) override {
    insertions.push_back(inserted);
    text += inserted;
  }
  void ShowOverflowWarning() override { ++warnings; }

  // The log's lines, without their "\r\n".
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(text.substr(start, end - start));
    return lines;
  }

  std::string text;
  std::vector<std::size_t> removed;
  std::vector<std::string> insertions;
  int warnings = 0;
};

// Puts the library's global settings back after a test that changed them.
class LibrarySettingsGuard {
 public:
  LibrarySettingsGuard() { Reset(); }
  ~LibrarySettingsGuard() { Reset(); }
  static double DefaultTolerance() { return 2e-12; }

 private:
  static void Reset() {
    qelSETCHECKRANGEMODE(1);
    qelSETTOLERANCEMODE(1);
    qelSETTOLERANCE(DefaultTolerance());
  }
};

inline RegistryValue Dword(std::int32_t value) {
  RegistryValue v{RegistryDword, std::vector<std::uint8_t>(4)};
  std::memcpy(v.data.data(), &value, 4);
  return v;
}
inline RegistryValue Binary(double value) {
  RegistryValue v{RegistryBinary, std::vector<std::uint8_t>(8)};
  std::memcpy(v.data.data(), &value, 8);
  return v;
}
inline RegistryValue Text(const std::string& text) {
  RegistryValue v{RegistryString, std::vector<std::uint8_t>(text.begin(), text.end())};
  v.data.push_back(0);
  return v;
}

// The calculator started from a settings store in memory, with logging on unless a test
// says otherwise before Start.
class CalculatorTest : public ::testing::Test {
 protected:
  CalculatorTest() : view(model) { model.Log().Attach(&log, 65535); }

  void PutUser(const std::string& name, RegistryValue value) {
    store.Put(SettingsHive::CurrentUser, SettingsKeyPath(), name, std::move(value));
  }
  void PutMachine(const std::string& name, RegistryValue value) {
    store.Put(SettingsHive::LocalMachine, SettingsKeyPath(), name, std::move(value));
  }

  // The main window's start-up: settings, row labels, the restored mode.
  void Start(bool logging = true) {
    model.LoadSettings(store);
    model.State().EnableLogging = logging ? 1 : 0;
    model.SetRowLabels();
    model.SwitchMode(model.State().m_calcMode);
  }

  // Lines logged from now on.
  void ClearLog() { log = FakeLogText(); }

  LibrarySettingsGuard library;
  CMemorySettingsStore store;
  CQELCalcModel model;
  FakeView view;
  FakeLogText log;
};

}  // namespace qelcalc::test
