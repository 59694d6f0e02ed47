// The add-in's own worksheet functions, which stand in for library functions a worksheet
// cannot call directly: the functions that return several values through pointers return
// them as one row of cells, and the wide error description is handed over as 8-bit text.
// They call the library through its import table, by ordinal.
#include "text.h"
#include "uboqel6.h"
#include "xl_interface.h"

#define QEL_XL_EXPORT extern "C" __declspec(dllexport)

namespace qel_excel {
namespace {

// The cells of one wrapper, returned to Excel as one row and overwritten by the wrapper's
// next call; Excel copies them before it calls again (the functions are not registered
// thread-safe, so Excel calls them on one thread).
template <int N>
class ArrayResult {
 public:
  // Calls call with a pointer to the double of each cell, in cell order; a failure of the
  // library (its last error is not 0) turns every cell into #VALUE!.
  template <class Call>
  xl::Xloper* Compute(Call call) {
    double* numbers[N];
    for (int i = 0; i < N; ++i) {
      cells_[i] = xl::Xloper{};
      cells_[i].xltype = xl::kTypeNum;
      numbers[i] = &cells_[i].val.num;
    }
    call(numbers);
    if (qelGETLASTERROR() != 0) {
      for (xl::Xloper& cell : cells_) {
        cell.xltype = xl::kTypeErr;
        cell.val.err = xl::kErrValue;
      }
    }
    array_ = xl::Xloper{};
    array_.xltype = xl::kTypeMulti;
    array_.val.array = {cells_, 1, N};
    return &array_;
  }

 private:
  xl::Xloper cells_[N];
  xl::Xloper array_;
};

}  // namespace
}  // namespace qel_excel

using qel_excel::ArrayResult;
using qel_excel::NarrowText;

#include "xl_wrappers.inc"
