// libmx.dll of the MATLAB stand-in: the array functions of mx_interface.h over arrays held
// in memory, mxCalloc and mxFree with a record of every block, and the call frame that
// checks what a call leaves behind (see mx_standin.h).
#define QEL_MX_STANDIN_BUILD
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "mx_standin.h"

namespace {

// Decides who may destroy an array. kHost marks arrays made outside a call, among them its inputs,
// and outputs the host has adopted; kCall those made by the running call; kCell those held by a
// cell array, which go with it.
enum class Owner { kHost, kCall, kCell };

}  // namespace

// Plug-ins hold bare pointers to these objects. Whether one may be dereferenced is decided by the
// registry's live set, not by anything stored in the object.
struct mxArray_tag {
  mxClassID classId = mxUNKNOWN_CLASS;
  std::vector<mwSize> dimensions;
  std::vector<unsigned char> real, imag;  // elements of the class's type, column by column
  // One entry per element of a cell array, null until set. The array owns what they point to.
  std::vector<mxArray*> cells;
  bool complex = false;
  bool sparse = false;
  Owner owner = Owner::kHost;
};

namespace {

// What one MEX call has made and released. It is replaced by an empty record when a call begins
// and again when it ends.
struct CallRecord {
  bool active = false;
  int callocs = 0, creations = 0;
  // Entries stay here after the array is destroyed or adopted, so a reader must check liveness and
  // owner first.
  std::vector<mxArray*> made;       // arrays made during the call
  std::vector<void*> allocated;     // blocks of mxCalloc of the call
  std::vector<mxArray*> destroyed;  // kept until the end of the call, so that a second
  std::vector<void*> freed;         // destruction or free is recognised as such
};

struct Registry {
  std::unordered_set<const mxArray*> live;
  std::unordered_map<void*, std::size_t> blocks;
  CallRecord call;
  // Which allocation or creation of the call fails, counted from 1; 0 means none.
  int failCalloc = 0, failCreate = 0;
  std::vector<std::string> faults;
  QelMxStatistics statistics{};
};

// One registry for all callers, built at first use, so it does not depend on the order in which
// static objects are initialised.
Registry& State() {
  static Registry registry;
  return registry;
}

// The attribute lets the compiler check the arguments of each call against its format.
void Fault(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
void Fault(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // The text ends up in the list the host empties; the count in the statistics stays. Messages
  // beyond 511 characters are cut by vsnprintf.
  State().faults.emplace_back(text);
  ++State().statistics.faults;
}

std::size_t CountOf(const std::vector<mwSize>& dimensions) {
  // Any zero dimension makes the count 0; an empty list would give 1.
  std::size_t count = 1;
  for (mwSize d : dimensions) count *= d;
  return count;
}

// The array `array` if it is live; a fault of `function` otherwise.
mxArray* Live(const mxArray* array, const char* function) {
  // The pointer is used as a key and not dereferenced, so a plug-in may pass the address of
  // something that is no array and still get a recorded fault instead of a wild read.
  if (State().live.count(array)) return const_cast<mxArray*>(array);
  Fault("%s: %p is no live array", function, static_cast<const void*>(array));
  return nullptr;
}

// A new array; MATLAB's shapes have at least two dimensions and no trailing singleton
// dimensions beyond the second.
mxArray* Make(mxClassID classId, mwSize dimensionCount, const mwSize* dimensions, bool complex, bool sparse) {
  auto* array = new mxArray_tag;
  array->classId = classId;
  // A null list counts as no dimensions and becomes 1 x 1. Of {3, 1, 1} the last 1 is dropped,
  // leaving 3 x 1, while {3, 1} stays as it is.
  array->dimensions.assign(dimensions, dimensions + (dimensions ? dimensionCount : 0));
  while (array->dimensions.size() < 2) array->dimensions.push_back(1);
  while (array->dimensions.size() > 2 && array->dimensions.back() == 1) array->dimensions.pop_back();
  const std::size_t count = CountOf(array->dimensions);
  // resize fills with zero bytes, so a new array starts at zero, as does the imaginary part below.
  array->real.resize(count * QelMxElementSize(classId));
  array->complex = complex;
  if (complex) array->imag.resize(array->real.size());
  if (classId == mxCELL_CLASS) array->cells.assign(count, nullptr);
  array->sparse = sparse;
  Registry& state = State();
  // The owner follows from the moment of creation: inside a call the array is the call's, and is
  // listed so that the end of the call can tell whether it was returned or destroyed.
  array->owner = state.call.active ? Owner::kCall : Owner::kHost;
  if (state.call.active) state.call.made.push_back(array);
  state.live.insert(array);
  ++state.statistics.arraysMade;
  return array;
}

// Takes `array` and its cell elements out of the live arrays; their memory goes at once
// outside a call, at the end of the call inside one.
void Destroy(mxArray* array) {
  // Elements go first, whatever their owner, since the cell array is what holds them.
  for (mxArray* element : array->cells)
    if (element) Destroy(element);
  Registry& state = State();
  state.live.erase(array);
  // Inside a call the memory is held back. Were it released, a new array could get the same
  // address, and a second destruction of the old pointer would hit the new array unnoticed.
  if (state.call.active)
    state.call.destroyed.push_back(array);
  else
    delete array;
}

bool Contains(const std::vector<mxArray*>& arrays, const void* array) {
  for (const mxArray* a : arrays)
    if (a == array) return true;
  return false;
}

// The n-th creation or allocation of the call, when the host asked for it to fail.
bool Fails(int& counter, int failing) {
  // The counter rises before the comparison: with failing = 2 the first request gives 1 and
  // succeeds, the second gives 2 and fails, and later ones succeed again. Requests outside a call
  // are not counted.
  if (!State().call.active) return false;
  return ++counter == failing;
}

mxArray* CreateForCall(mxClassID classId, mwSize dimensionCount, const mwSize* dimensions, bool complex) {
  // An injected failure returns null without a fault, since the plug-in has done nothing wrong.
  // The host's own QelMxCreateArray goes straight to Make and so is not affected.
  if (Fails(State().call.creations, State().failCreate)) return nullptr;
  return Make(classId, dimensionCount, dimensions, complex, false);
}

}  // namespace

extern "C" {

// ---- The functions of MATLAB's interface --------------------------------------------

mxClassID mxGetClassID(const mxArray* array) {
  // For a pointer that is not live, this and the queries after it give a neutral answer once Live
  // has recorded the fault, so the plug-in runs on and the host learns of it afterwards.
  const mxArray* a = Live(array, "mxGetClassID");
  return a ? a->classId : mxUNKNOWN_CLASS;
}

bool mxIsChar(const mxArray* array) {
  const mxArray* a = Live(array, "mxIsChar");
  return a && a->classId == mxCHAR_CLASS;
}

bool mxIsCell(const mxArray* array) {
  const mxArray* a = Live(array, "mxIsCell");
  return a && a->classId == mxCELL_CLASS;
}

bool mxIsSparse(const mxArray* array) {
  const mxArray* a = Live(array, "mxIsSparse");
  return a && a->sparse;
}

std::size_t mxGetNumberOfElements(const mxArray* array) {
  const mxArray* a = Live(array, "mxGetNumberOfElements");
  return a ? CountOf(a->dimensions) : 0;
}

mwSize mxGetNumberOfDimensions(const mxArray* array) {
  const mxArray* a = Live(array, "mxGetNumberOfDimensions");
  return a ? a->dimensions.size() : 0;
}

const mwSize* mxGetDimensions(const mxArray* array) {
  const mxArray* a = Live(array, "mxGetDimensions");
  // Points into the array's own storage, so it is valid as long as the array's memory is.
  return a ? a->dimensions.data() : nullptr;
}

std::size_t mxGetM(const mxArray* array) {
  const mxArray* a = Live(array, "mxGetM");
  // Make guarantees at least two dimensions, so element 0 exists.
  return a ? a->dimensions[0] : 0;
}

std::size_t mxGetN(const mxArray* array) {
  const mxArray* a = Live(array, "mxGetN");
  if (!a) return 0;
  std::size_t n = 1;
  // All dimensions past the first are folded into the columns: 2 x 3 x 4 gives N = 12, and M times
  // N remains the element count.
  for (std::size_t d = 1; d < a->dimensions.size(); ++d) n *= a->dimensions[d];
  return n;
}

void* mxGetData(const mxArray* array) {
  mxArray* a = Live(array, "mxGetData");
  if (!a) return nullptr;
  // A cell array's data are its element pointers. Empty arrays of either sort give null.
  if (a->classId == mxCELL_CLASS) return a->cells.empty() ? nullptr : a->cells.data();
  return a->real.empty() ? nullptr : a->real.data();
}

mxChar* mxGetChars(const mxArray* array) {
  mxArray* a = Live(array, "mxGetChars");
  if (!a || a->classId != mxCHAR_CLASS || a->real.empty()) return nullptr;
  return reinterpret_cast<mxChar*>(a->real.data());
}

mxArray* mxGetCell(const mxArray* array, mwIndex index) {
  const mxArray* a = Live(array, "mxGetCell");
  if (!a) return nullptr;
  if (a->classId != mxCELL_CLASS) {
    Fault("mxGetCell: the array is no cell array");
    return nullptr;
  }
  if (index >= a->cells.size()) {
    Fault("mxGetCell: index %zu of %zu cells", index, a->cells.size());
    return nullptr;
  }
  // Null for a cell not yet set, with no fault. The element still belongs to the cell array, so
  // mxDestroyArray refuses it.
  return a->cells[index];
}

// The characters as 8-bit text: those of this host are Latin-1, so a character beyond
// U+00FF has no 8-bit form and fails the copy, as a text that does not fit does.
int mxGetString(const mxArray* array, char* text, mwSize size) {
  const mxArray* a = Live(array, "mxGetString");
  if (!a || a->classId != mxCHAR_CLASS || !text || size == 0) return 1;
  const std::size_t count = CountOf(a->dimensions);
  const auto* units = reinterpret_cast<const mxChar*>(a->real.data());
  std::size_t k = 0;
  // One place is kept for the terminator. "abc" with size 4 is copied whole and gives 0; with size
  // 3 the text becomes "ab" and the result is 1.
  for (; k < count && k + 1 < size; ++k) {
    if (units[k] > 0xFF) {
      text[k] = '\0';
      return 1;
    }
    text[k] = static_cast<char>(units[k]);
  }
  text[k] = '\0';
  return k == count ? 0 : 1;
}

mxArray* mxCreateNumericArray(mwSize dimensionCount, const mwSize* dimensions, mxClassID classId,
                              mxComplexity complexity) {
  // Relies on the numeric classes standing in one run of mxClassID, from double to uint64.
  if (classId < mxDOUBLE_CLASS || classId > mxUINT64_CLASS) {
    Fault("mxCreateNumericArray: class %d is not numeric", static_cast<int>(classId));
    return nullptr;
  }
  return CreateForCall(classId, dimensionCount, dimensions, complexity == mxCOMPLEX);
}

mxArray* mxCreateCharArray(mwSize dimensionCount, const mwSize* dimensions) {
  return CreateForCall(mxCHAR_CLASS, dimensionCount, dimensions, false);
}

void mxDestroyArray(mxArray* array) {
  if (!array) return;
  Registry& state = State();
  if (!state.live.count(array)) {
    // Destroyed arrays are remembered for the length of a call, so a repeat is told apart from a
    // foreign pointer there; outside a call both read as "no array".
    if (Contains(state.call.destroyed, array))
      Fault("mxDestroyArray: an array destroyed twice");
    else
      Fault("mxDestroyArray: %p is no array", static_cast<void*>(array));
    return;
  }
  // A call may destroy what it made itself and the host what it owns. A refused array is left
  // untouched, so an input survives a plug-in that tries to destroy it.
  const Owner allowed = state.call.active ? Owner::kCall : Owner::kHost;
  if (array->owner != allowed) {
    Fault("mxDestroyArray: an array the %s does not own (%s)", state.call.active ? "call" : "host",
          array->owner == Owner::kCell ? "a cell element" : "an input");
    return;
  }
  Destroy(array);
}

void* mxCalloc(std::size_t count, std::size_t size) {
  Registry& state = State();
  if (Fails(state.call.callocs, state.failCalloc)) return nullptr;
  // Tests the product by division before it is formed, since count * size could wrap to a small
  // number and yield too short a block.
  if (size != 0 && count > std::numeric_limits<std::size_t>::max() / size) return nullptr;
  // A request for zero bytes still gets a block of one, so null keeps meaning failure.
  const std::size_t bytes = count * size > 0 ? count * size : 1;
  void* block = std::calloc(bytes, 1);
  if (!block) return nullptr;
  state.blocks[block] = bytes;
  if (state.call.active) state.call.allocated.push_back(block);
  ++state.statistics.blocksAllocated;
  return block;
}

void mxFree(void* block) {
  if (!block) return;
  Registry& state = State();
  // Like arrays, blocks freed inside a call are held until it ends, so their addresses cannot be
  // handed out again meanwhile and a second free is found in the list below.
  if (state.blocks.erase(block)) {
    if (state.call.active)
      state.call.freed.push_back(block);
    else
      std::free(block);
    return;
  }
  bool twice = false;
  for (void* b : state.call.freed) twice = twice || b == block;
  if (twice)
    Fault("mxFree: a block freed twice");
  else
    Fault("mxFree: %p is no block of mxCalloc", block);
}

// ---- The host's side -------------------------------------------------------------------

QEL_MX_HOST_API mxArray* QelMxCreateArray(mxClassID classId, mwSize dimensionCount, const mwSize* dimensions,
                                          bool complex, bool sparse) {
  return Make(classId, dimensionCount, dimensions, complex, sparse);
}

QEL_MX_HOST_API void* QelMxGetImagData(const mxArray* array) {
  mxArray* a = Live(array, "QelMxGetImagData");
  // Null for a real array, and for a complex one without elements.
  return a && !a->imag.empty() ? a->imag.data() : nullptr;
}

QEL_MX_HOST_API bool QelMxIsComplex(const mxArray* array) {
  const mxArray* a = Live(array, "QelMxIsComplex");
  return a && a->complex;
}

QEL_MX_HOST_API void QelMxSetCell(mxArray* cell, mwIndex index, mxArray* value) {
  mxArray* c = Live(cell, "QelMxSetCell");
  mxArray* v = Live(value, "QelMxSetCell");
  if (!c || !v || c->classId != mxCELL_CLASS || index >= c->cells.size()) {
    Fault("QelMxSetCell: no cell %zu to set", index);
    return;
  }
  // The value replaced has no other owner, so it is destroyed here.
  if (c->cells[index]) Destroy(c->cells[index]);
  // From here the value goes with its cell array: a plug-in can no longer destroy it by itself,
  // and the end of a call does not report it as left behind.
  v->owner = Owner::kCell;
  c->cells[index] = v;
}

QEL_MX_HOST_API void QelMxFailAllocations(int calloc, int create) {
  State().failCalloc = calloc;
  State().failCreate = create;
}

QEL_MX_HOST_API QelMxStatistics QelMxGetStatistics(void) {
  QelMxStatistics s = State().statistics;
  // The live numbers are taken at this moment, the others run on from call to call. Comparing two
  // readings around a call shows what stayed behind.
  s.liveArrays = State().live.size();
  s.liveBlocks = State().blocks.size();
  return s;
}

QEL_MX_HOST_API std::size_t QelMxTakeFaults(char* text, std::size_t size) {
  std::string all;
  for (const std::string& f : State().faults) all += f + "\n";
  const std::size_t count = State().faults.size();
  // The list is emptied even when the caller's buffer was too small, so text cut off is gone; the
  // returned count still covers all faults.
  State().faults.clear();
  if (text && size > 0) {
    const std::size_t n = all.size() < size ? all.size() : size - 1;
    std::memcpy(text, all.data(), n);
    text[n] = '\0';
  }
  return count;
}

// Passed as an argument and not as the format, so a percent sign in the text stays a plain
// character.
QEL_MX_HOST_API void QelMxRecordFault(const char* text) { Fault("%s", text ? text : ""); }

QEL_MX_HOST_API void QelMxBeginCall(void) {
  Registry& state = State();
  if (state.call.active) Fault("a MEX call inside a MEX call");
  state.call = CallRecord{};
  state.call.active = true;
}

QEL_MX_HOST_API bool QelMxAdoptOutput(mxArray* array, int position) {
  Registry& state = State();
  // Liveness is tested first because reading the owner of a dead pointer would touch freed memory.
  // An input fails on its owner, and so does an array stored in two output slots: the first
  // adoption has already made it the host's.
  if (!state.live.count(array) || array->owner != Owner::kCall || !Contains(state.call.made, array)) {
    Fault("output #%d is no array made by the call", position);
    return false;
  }
  array->owner = Owner::kHost;
  return true;
}

// Closes the call in a fixed order: arrays and blocks left behind are reported and released first,
// then the memory held back during the call goes. Outputs must be adopted before this, or they are
// taken for arrays left behind.
QEL_MX_HOST_API void QelMxEndCall(const char* error) {
  Registry& state = State();
  CallRecord& call = state.call;
  for (mxArray* array : call.made) {
    // Arrays already destroyed are no longer live, adopted outputs are the host's and cell
    // elements go with their cell, so what passes both tests is a leftover.
    if (state.live.count(array) && array->owner == Owner::kCall) {
      Fault(error ? "an array made by the failed call left behind" : "an array made by the call neither returned "
                                                                        "nor destroyed");
      // The call is still active, so Destroy appends to the destroyed list and does not delete.
      // The pointers still to come in this loop therefore stay valid, and the memory goes below.
      Destroy(array);
    }
  }
  for (void* block : call.allocated) {
    auto found = state.blocks.find(block);
    // A block the plug-in has freed is still listed as allocated but no longer registered; its
    // memory is released from the freed list.
    if (found == state.blocks.end()) continue;
    // The text of the error raised stays for the host to show; MATLAB frees it with the
    // rest of the call.
    if (block != static_cast<const void*>(error)) Fault("%zu bytes of mxCalloc left unfreed", found->second);
    state.blocks.erase(found);
    std::free(block);
  }
  for (mxArray* array : call.destroyed) delete array;
  for (void* block : call.freed) std::free(block);
  call = CallRecord{};
  // Requested failures end with the call, even when it made too few allocations to reach them.
  state.failCalloc = state.failCreate = 0;
}

}  // extern "C"
