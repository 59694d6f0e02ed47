// Argument converters of the MATLAB gateways: every argument of a gateway call, numeric
// array, char array or cell array of char arrays, is read as a sequence of elements of the
// type that the library function takes (double, 32-bit integer or 8-bit text), with the
// element count and the shape of the argument. An argument shorter than the longest one
// repeats its last element.
//
// Written against the documented MEX interface: GNU Octave's mex.h for the Octave MEX
// files, our own declaration of MATLAB's (mx_interface.h) for the Windows plug-ins;
// compiled into every gateway.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>

#if defined(_WIN32)
#include "mx_interface.h"
#else
#include "mex.h"
#endif

namespace qel::mex {

// A failure of a gateway call: its text is raised as the MATLAB error once everything the
// call holds has been released.
class GatewayError {
 public:
  explicit GatewayError(std::string text) : m_text(std::move(text)) {}
  const std::string& Text() const { return m_text; }

 private:
  std::string m_text;
};

// One argument, read element by element as T (double, std::int32_t or const char*).
template <class T>
class CUBOConvert2Base {
 public:
  virtual T GetValue() const = 0;
  // Moves to the next element unless the current one is the last.
  virtual void Next() = 0;
  virtual mwSize GetCount() const = 0;
  virtual mwSize GetNumberOfDimensions() const = 0;
  virtual const mwSize* GetDimensions() const = 0;
  // Converters are owned and deleted through this interface.
  virtual ~CUBOConvert2Base() = default;
};

// Numeric element to double: by value; 64-bit integers rounded to the nearest double.
template <class E>
double ToDouble(E value) {
  return static_cast<double>(value);
}

// Numeric element to a 32-bit integer: floating values truncated toward zero, saturated at
// the ends of the 32-bit range, NaN as the most negative value (which no mode, limit or gas
// identifier takes); integers by their low 32 bits as a signed value, so that 8- and 16-bit
// values and signed 32-bit ones keep their value, and unsigned 32-bit values of 2^31 and
// more become negative.
template <class E>
std::int32_t ToInt32(E value) {
  if constexpr (std::is_floating_point_v<E>) {
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    const double v = static_cast<double>(value);
    if (std::isnan(v) || v <= kMin) return std::numeric_limits<std::int32_t>::min();
    if (v >= kMax) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v);
  } else {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  }
}

// A numeric MATLAB array with elements of type E, read in place as T. Complex arrays give
// their real parts.
template <class E, class Base>
class CUBOConvert2Impl final : public Base {
 public:
  explicit CUBOConvert2Impl(const mxArray* array)
      : m_array(array),
        m_data(static_cast<const E*>(mxGetData(array))),
        m_count(mxGetNumberOfElements(array)),
        m_stride(RealStride(array)) {}

  decltype(std::declval<Base>().GetValue()) GetValue() const override {
    const E element = m_data[m_index * m_stride];
    if constexpr (std::is_same_v<Base, CUBOConvert2Base<double>>)
      return ToDouble(element);
    else
      return ToInt32(element);
  }
  void Next() override {
    if (m_index + 1 < m_count) ++m_index;
  }
  mwSize GetCount() const override { return m_count; }
  mwSize GetNumberOfDimensions() const override { return mxGetNumberOfDimensions(m_array); }
  const mwSize* GetDimensions() const override { return mxGetDimensions(m_array); }

 private:
  // The distance of two real parts: interleaved complex data alternates real and
  // imaginary parts, separate complex data keeps the real parts together.
  static mwSize RealStride([[maybe_unused]] const mxArray* array) {
#if MX_HAS_INTERLEAVED_COMPLEX
    return mxIsComplex(array) ? 2 : 1;
#else
    return 1;
#endif
  }

  const mxArray* m_array;
  const E* m_data;
  mwSize m_count;
  mwSize m_stride;
  mwSize m_index = 0;
};

// The numeric converter of `array` for a parameter of type T (double or std::int32_t), or
// null when the array is of no numeric class.
template <class T>
std::unique_ptr<CUBOConvert2Base<T>> MakeNumericConverter(const mxArray* array) {
  using Base = CUBOConvert2Base<T>;
  switch (mxGetClassID(array)) {
    case mxDOUBLE_CLASS: return std::make_unique<CUBOConvert2Impl<double, Base>>(array);
    case mxSINGLE_CLASS: return std::make_unique<CUBOConvert2Impl<float, Base>>(array);
    case mxINT8_CLASS: return std::make_unique<CUBOConvert2Impl<std::int8_t, Base>>(array);
    case mxUINT8_CLASS: return std::make_unique<CUBOConvert2Impl<std::uint8_t, Base>>(array);
    case mxINT16_CLASS: return std::make_unique<CUBOConvert2Impl<std::int16_t, Base>>(array);
    case mxUINT16_CLASS: return std::make_unique<CUBOConvert2Impl<std::uint16_t, Base>>(array);
    case mxINT32_CLASS: return std::make_unique<CUBOConvert2Impl<std::int32_t, Base>>(array);
    case mxUINT32_CLASS: return std::make_unique<CUBOConvert2Impl<std::uint32_t, Base>>(array);
    case mxINT64_CLASS: return std::make_unique<CUBOConvert2Impl<std::int64_t, Base>>(array);
    case mxUINT64_CLASS: return std::make_unique<CUBOConvert2Impl<std::uint64_t, Base>>(array);
    default: return nullptr;
  }
}

// Memory from the host's allocator, given back when the owner goes (the host would also
// free it at the end of the call).
struct HostFree {
  void operator()(void* p) const { mxFree(p); }
};
template <class T>
using HostBuffer = std::unique_ptr<T[], HostFree>;

template <class T>
HostBuffer<T> HostAllocate(std::size_t count) {
  HostBuffer<T> buffer(static_cast<T*>(mxCalloc(count, sizeof(T))));
  if (!buffer) throw GatewayError("Can't get memory from MATLAB.");
  return buffer;
}

// The whole text of a char array, its characters column by column.
inline HostBuffer<char> WholeText(const mxArray* array) {
  const std::size_t length = mxGetNumberOfElements(array);
  HostBuffer<char> text = HostAllocate<char>(length + 1);
  if (mxGetString(array, text.get(), length + 1) != 0) throw GatewayError("Can't get string from array of chars.");
  return text;
}

using TextConverter = CUBOConvert2Base<const char*>;

// An M x N char array: one text per row, trailing blanks removed; a 1 x M shape.
class CUBOConvert2StringFromChar final : public TextConverter {
 public:
  explicit CUBOConvert2StringFromChar(const mxArray* array) {
    if (!mxIsChar(array)) throw GatewayError("Can't initialize string parameter. It must be mxArray of chars.");
    const std::size_t rows = mxGetM(array);
    const std::size_t columns = mxGetN(array);
    const HostBuffer<char> whole = WholeText(array);
    m_rows = HostAllocate<char*>(rows ? rows : 1);
    try {
      for (; m_rowCount < rows; ++m_rowCount) {
        HostBuffer<char> row = HostAllocate<char>(columns + 1);
        std::size_t length = columns;
        for (std::size_t j = 0; j < columns; ++j) row[j] = whole[m_rowCount + j * rows];
        while (length > 0 && row[length - 1] == ' ') --length;
        row[length] = '\0';
        m_rows[m_rowCount] = row.release();
      }
    } catch (...) {
      // A constructor that fails runs no destructor: the rows made so far go here.
      FreeRows();
      throw;
    }
    m_dimensions[1] = rows;
  }
  ~CUBOConvert2StringFromChar() override { FreeRows(); }
  CUBOConvert2StringFromChar(const CUBOConvert2StringFromChar&) = delete;
  CUBOConvert2StringFromChar& operator=(const CUBOConvert2StringFromChar&) = delete;

  const char* GetValue() const override { return m_rowCount ? m_rows[m_current] : ""; }
  void Next() override {
    if (m_current + 1 < m_rowCount) ++m_current;
  }
  mwSize GetCount() const override { return m_rowCount; }
  mwSize GetNumberOfDimensions() const override { return 2; }
  const mwSize* GetDimensions() const override { return m_dimensions; }

 private:
  void FreeRows() {
    for (std::size_t i = 0; i < m_rowCount; ++i) mxFree(m_rows[i]);
  }

  HostBuffer<char*> m_rows;
  std::size_t m_rowCount = 0;  // rows made so far; all of them once constructed
  std::size_t m_current = 0;
  mwSize m_dimensions[2] = {1, 0};
};

// A cell array of char arrays: the text of each cell, blanks kept; the cell array's shape.
class CUBOConvert2StringFromCell final : public TextConverter {
 public:
  explicit CUBOConvert2StringFromCell(const mxArray* array) : m_array(array), m_count(mxGetNumberOfElements(array)) {
    if (!mxIsCell(array)) throw GatewayError("Can't initialize string parameter. It must be mxArray of cells.");
    for (mwSize k = 0; k < m_count; ++k) CellText(k);
    if (m_count > 0) LoadCurrentCell();
  }

  const char* GetValue() const override { return m_text ? m_text.get() : ""; }
  void Next() override {
    if (m_index + 1 < m_count) {
      ++m_index;
      LoadCurrentCell();
    }
  }
  mwSize GetCount() const override { return m_count; }
  mwSize GetNumberOfDimensions() const override { return mxGetNumberOfDimensions(m_array); }
  const mwSize* GetDimensions() const override { return mxGetDimensions(m_array); }

 private:
  // The char array of cell k; an unset cell (null) holds no string either.
  const mxArray* CellText(mwSize k) const {
    const mxArray* cell = mxGetCell(m_array, k);
    if (!cell || !mxIsChar(cell))
      throw GatewayError("Can't initialize string parameter: cell array does not contain strings in cells.");
    return cell;
  }
  void LoadCurrentCell() { m_text = WholeText(CellText(m_index)); }

  const mxArray* m_array;
  mwSize m_count;
  mwSize m_index = 0;
  HostBuffer<char> m_text;
};

// A text argument: a char array or a cell array of char arrays.
class CUBOConvert2String final : public TextConverter {
 public:
  explicit CUBOConvert2String(const mxArray* array) {
    if (mxIsChar(array))
      m_inner = std::make_unique<CUBOConvert2StringFromChar>(array);
    else if (mxIsCell(array))
      m_inner = std::make_unique<CUBOConvert2StringFromCell>(array);
    else
      throw GatewayError("Can't initialize string parameter. It must be mxArray of cells or mxArray of chars.");
  }

  const char* GetValue() const override { return m_inner->GetValue(); }
  void Next() override { m_inner->Next(); }
  mwSize GetCount() const override { return m_inner->GetCount(); }
  mwSize GetNumberOfDimensions() const override { return m_inner->GetNumberOfDimensions(); }
  const mwSize* GetDimensions() const override { return m_inner->GetDimensions(); }

 private:
  std::unique_ptr<TextConverter> m_inner;
};

}  // namespace qel::mex
