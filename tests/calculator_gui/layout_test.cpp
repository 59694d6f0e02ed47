// The windows as laid out and as delivered: every control of the main window where its
// dialog units put it (mapped by the dialog itself, so at any DPI), pictures of the main
// window in the nine modes and of the log window, and the program's resources (string
// table, dialogs, menus, icon, manifest, version block).
#include <vector>

#include "calc_gui_test.h"

namespace qelcalc_gui {
namespace {

// A control's place in dialog units; a size of 0 is not checked (labels and up-downs have
// no size of their own in the layout, a drop-down list's height is the font's). An output
// label is level with its row: its top lies within the row's 12 units.
struct Place {
  int id;
  int x, y, cx, cy;
  bool level = false;
};

std::vector<Place> MainWindowPlaces() {
  std::vector<Place> places = {
      {IDC_MODE_TAB, 5, 13, 395, 15},    {IDC_INPUT_GROUP, 1, 1, 405, 50},   {IDC_INPUT1_LABEL, 6, 34, 0, 0},
      {IDC_INPUT1_EDIT, 80, 32, 40, 12}, {IDC_INPUT1_SPIN, 120, 32, 0, 0},   {IDC_INPUT1_UNITS, 132, 32, 47, 0},
      {IDC_INPUT2_LABEL, 183, 34, 0, 0}, {IDC_INPUT2_EDIT, 259, 32, 0, 0},   {IDC_INPUT2_SPIN, 299, 32, 0, 0},
      {IDC_INPUT2_UNITS, 311, 32, 0, 0}, {IDC_STATE_TAB, 225, 32, 92, 15},
  };
  struct Row {
    int label, edit, combo;
  };
  const Row left[] = {{IDC_VOLUME_LABEL, IDC_VOLUME_EDIT, IDC_VOLUME_UNITS},
                      {IDC_DENSITY_LABEL, IDC_DENSITY_EDIT, IDC_DENSITY_UNITS},
                      {IDC_ENTROPY_LABEL, IDC_ENTROPY_EDIT, IDC_ENTROPY_UNITS},
                      {IDC_ENTHALPY_LABEL, IDC_ENTHALPY_EDIT, IDC_ENTHALPY_UNITS},
                      {IDC_ENERGY_LABEL, IDC_ENERGY_EDIT, IDC_ENERGY_UNITS},
                      {IDC_CP_LABEL, IDC_CP_EDIT, IDC_CP_UNITS},
                      {IDC_CV_LABEL, IDC_CV_EDIT, IDC_CV_UNITS},
                      {IDC_SOUND_LABEL, IDC_SOUND_EDIT, IDC_SOUND_UNITS},
                      {IDC_EXPONENT_LABEL, IDC_EXPONENT_EDIT, IDC_EXPONENT_UNITS},
                      {IDC_CONDUCTIVITY_LABEL, IDC_CONDUCTIVITY_EDIT, IDC_CONDUCTIVITY_UNITS}};
  const int leftY[] = {61, 76, 91, 106, 121, 136, 151, 166, 181, 195};
  const Row right[] = {{IDC_DYNAMIC_VISCOSITY_LABEL, IDC_DYNAMIC_VISCOSITY_EDIT, IDC_DYNAMIC_VISCOSITY_UNITS},
                       {IDC_KINEMATIC_VISCOSITY_LABEL, IDC_KINEMATIC_VISCOSITY_EDIT, IDC_KINEMATIC_VISCOSITY_UNITS},
                       {IDC_PRANDTL_LABEL, IDC_PRANDTL_EDIT, IDC_PRANDTL_UNITS},
                       {IDC_JOULE_THOMSON_LABEL, IDC_JOULE_THOMSON_EDIT, IDC_JOULE_THOMSON_UNITS},
                       {IDC_SURFACE_TENSION_LABEL, IDC_SURFACE_TENSION_EDIT, IDC_SURFACE_TENSION_UNITS},
                       {IDC_EVAPORATION_HEAT_LABEL, IDC_EVAPORATION_HEAT_EDIT, IDC_EVAPORATION_HEAT_UNITS},
                       {IDC_PRESSURE_LABEL, IDC_PRESSURE_EDIT, IDC_PRESSURE_UNITS},
                       {IDC_TEMPERATURE_LABEL, IDC_TEMPERATURE_EDIT, IDC_TEMPERATURE_UNITS},
                       {IDC_X_LABEL, IDC_X_EDIT, IDC_X_UNITS}};
  for (int i = 0; i < 10; ++i) {
    places.push_back({left[i].edit, 109, leftY[i], 53, 0});
    places.push_back({left[i].combo, 164, leftY[i], 38, 0});
    places.push_back({left[i].label, 1, leftY[i], 107, 0, true});
  }
  for (int i = 0; i < 9; ++i) {
    const int y = 61 + 15 * i;
    places.push_back({right[i].edit, 312, y, 53, 0});
    places.push_back({right[i].combo, 367, y, 38, 0});
    places.push_back({right[i].label, 204, y, 107, 0, true});
  }
  return places;
}

RECT ClientRectOf(HWND dialog, HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Every control of the main window where its dialog units put it, with the dialog's own
// base units; returns the client size in pixels.
SIZE ExpectMainWindowLayout(Calculator& calc) {
  const std::vector<Place> places = MainWindowPlaces();
  std::vector<RECT> units;
  for (const Place& p : places) units.push_back({p.x, p.y, p.cx, p.level ? 12 : p.cy});
  units.push_back({0, 0, 409, 209});
  const std::vector<RECT> pixels = calc.MapDialogUnits(calc.Main(), units);
  EXPECT_EQ(pixels.size(), units.size());
  if (pixels.size() != units.size()) return {};
  for (std::size_t i = 0; i < places.size(); ++i) {
    const Place& p = places[i];
    const HWND control = calc.Item(p.id);
    EXPECT_TRUE(control) << p.id;
    const RECT r = ClientRectOf(calc.Main(), control);
    EXPECT_EQ(r.left, pixels[i].left) << "control " << p.id;
    if (p.level) {
      EXPECT_GE(r.top, pixels[i].top) << "label " << p.id;
      EXPECT_LT(r.top, pixels[i].top + pixels[i].bottom) << "label " << p.id;
    } else {
      EXPECT_EQ(r.top, pixels[i].top) << "control " << p.id;
    }
    if (p.cx) {
      EXPECT_EQ(r.right - r.left, pixels[i].right) << "control " << p.id;
    }
    if (p.cy) {
      EXPECT_EQ(r.bottom - r.top, pixels[i].bottom) << "control " << p.id;
    }
  }
  // The client area is the dialog's 409 x 209 units.
  RECT client{};
  GetClientRect(calc.Main(), &client);
  EXPECT_EQ(client.right, pixels.back().right);
  EXPECT_EQ(client.bottom, pixels.back().bottom);
  return {client.right, client.bottom};
}

TEST_F(CalculatorGui, MainWindowControlsStandWhereTheirDialogUnitsPutThem) {
  auto calc = StartFresh();
  ASSERT_TRUE(calc);
  ExpectMainWindowLayout(*calc);
}

// At 144 DPI the system font is half as large again, and with it every dialog unit: the
// same layout, one and a half times the size, drawn by the program itself.
TEST_F(CalculatorGui, AtAnotherDpiTheLayoutScalesWithTheDialogUnits) {
  SIZE normal{};
  {
    auto calc = StartFresh();
    ASSERT_TRUE(calc);
    normal = ExpectMainWindowLayout(*calc);
  }
  HKEY desktop = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE | KEY_QUERY_VALUE,
                            nullptr, &desktop, nullptr),
            ERROR_SUCCESS);
  const DWORD dpi = 144;
  RegSetValueExA(desktop, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
  auto calc = StartFresh();
  RegDeleteValueA(desktop, "LogPixels");
  RegCloseKey(desktop);
  ASSERT_TRUE(calc);
  const SIZE large = ExpectMainWindowLayout(*calc);
  EXPECT_GT(large.cx, normal.cx * 13 / 10);
  EXPECT_GT(large.cy, normal.cy * 13 / 10);
  EXPECT_TRUE(calc->Screenshot(calc->Main(), ScreenshotFolder() + "\\mode101-144dpi.bmp"));
  EXPECT_EQ(calc->Close(), 0u);
}

// Pictures for a person to look at, in the build tree: <build>/calculator-screenshots/
// (mode101.bmp ... mode109.bmp, mode101-out-of-range.bmp, log.bmp, and mode101-144dpi.bmp
// of the test above).
TEST_F(CalculatorGui, ScreenshotsOfTheNineModesAndTheLogWindow) {
  auto calc = StartFresh();
  ASSERT_TRUE(calc);
  const std::string folder = ScreenshotFolder();
  for (int mode = 101; mode <= 109; ++mode) {
    calc->SelectTab(IDC_MODE_TAB, mode - 101);
    SetForegroundWindow(calc->Main());
    RedrawWindow(calc->Main(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(150);
    const std::string file = folder + "\\mode" + std::to_string(mode) + ".bmp";
    EXPECT_TRUE(calc->Screenshot(calc->Main(), file)) << file;
  }
  // A failing state: every row shows the library's error text.
  calc->SelectTab(IDC_MODE_TAB, 0);
  calc->Type(IDC_INPUT1_EDIT, "200");
  RedrawWindow(calc->Main(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Sleep(150);
  EXPECT_TRUE(calc->Screenshot(calc->Main(), folder + "\\mode101-out-of-range.bmp"));
  calc->Type(IDC_INPUT1_EDIT, "1");
  calc->Command(ID_CMD_ENABLE_LOGGING);
  calc->Command(ID_CMD_SHOW_LOG_WINDOW);
  SetWindowPos(calc->Log(), nullptr, 0, 0, 520, 360, SWP_NOZORDER | SWP_NOACTIVATE);
  calc->Type(IDC_INPUT2_EDIT, "250");
  RedrawWindow(calc->Log(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Sleep(150);
  EXPECT_TRUE(calc->Screenshot(calc->Log(), folder + "\\log.bmp"));
}

// The string table of the program holds exactly the texts of the calculator's table.
TEST_F(CalculatorGui, TheProgramCarriesItsResources) {
  const HMODULE program =
      LoadLibraryExA(Folder().Program().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_TRUE(program);
  const int ids[] = {
#define QELCALC_STRING(id, text) id,
#include "calc_strings.inc"
#undef QELCALC_STRING
  };
  for (int id : ids) {
    char text[1024] = "";
    const int length = LoadStringA(program, static_cast<UINT>(id), text, sizeof text);
    EXPECT_EQ(std::string(text, length > 0 ? length : 0), S(id)) << "string " << id;
  }
  for (int dialog : {IDD_QELCALC_MAIN, IDD_QELCALC_LOG, IDD_QELCALC_VALUE, IDD_QELCALC_UNITS})
    EXPECT_TRUE(FindResourceA(program, MAKEINTRESOURCEA(dialog), reinterpret_cast<LPCSTR>(RT_DIALOG))) << dialog;
  for (int menu : {IDR_QELCALC_MAIN_MENU, IDR_QELCALC_LOG_MENU})
    EXPECT_TRUE(FindResourceA(program, MAKEINTRESOURCEA(menu), reinterpret_cast<LPCSTR>(RT_MENU))) << menu;
  EXPECT_TRUE(FindResourceA(program, MAKEINTRESOURCEA(IDI_QELCALC), reinterpret_cast<LPCSTR>(RT_GROUP_ICON)));

  // The manifest asks for the common controls of version 6 for this processor.
  const HRSRC manifest = FindResourceA(program, MAKEINTRESOURCEA(1), reinterpret_cast<LPCSTR>(RT_MANIFEST));
  ASSERT_TRUE(manifest);
  const std::string text(static_cast<const char*>(LockResource(LoadResource(program, manifest))),
                         SizeofResource(program, manifest));
  EXPECT_NE(text.find("Microsoft.Windows.Common-Controls"), std::string::npos);
  EXPECT_NE(text.find("version=\"6.0.0.0\""), std::string::npos);
  EXPECT_NE(text.find(sizeof(void*) == 4 ? "processorArchitecture=\"x86\"" : "processorArchitecture=\"amd64\""),
            std::string::npos);
  FreeLibrary(program);

  // The version block.
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(Folder().Program().c_str(), &handle);
  ASSERT_GT(size, 0u);
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfoA(Folder().Program().c_str(), 0, size, block.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedSize = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedSize));
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00060006u);
  EXPECT_EQ(fixed->dwProductVersionLS, 35u);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

// The program links UBOQEL6.dll by its import library: the DLL is among its imports.
TEST_F(CalculatorGui, TheProgramImportsTheLibrary) {
  const HMODULE program = LoadLibraryExA(Folder().Program().c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  ASSERT_TRUE(program);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(program);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const BYTE*>(program) + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  bool imports = false;
  for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(reinterpret_cast<const BYTE*>(program) + dir.VirtualAddress);
       d->Name; ++d)
    imports |= lstrcmpiA(reinterpret_cast<const char*>(program) + d->Name, "UBOQEL6.dll") == 0;
  EXPECT_TRUE(imports);
  FreeLibrary(program);
}

}  // namespace
}  // namespace qelcalc_gui
