// Settings, last error and its texts, the constants, and the declared but unimplemented
// settings.
#include <cmath>

#include "library_context.h"
#include "win/module.h"

namespace qel {

namespace {
constexpr unsigned kErrorTextBaseId = 115;  // string id of code 0
constexpr double kUniversalGasConstant = 8.314472;  // J/(mol K)
constexpr double kLibraryVersion = 6.6;
}  // namespace

std::int32_t CLibraryContext::qelGETLASTERROR() {
  return RunOnLastError([&] { return m_lastError; });
}

std::int32_t CLibraryContext::qelSETLASTERROR(std::int32_t code) {
  return RunOnLastError([&] { return m_lastError = (code >= 1 && code <= 12) ? code : 0; });
}

const char* CLibraryContext::qelGETLASTERRORDESCRIPTION() {
  return RunOnLastError([&]() -> const char* {
    LoadLibraryString(kErrorTextBaseId + m_lastError, m_errorTextA, sizeof m_errorTextA);
    return m_errorTextA;
  });
}

const QelWChar* CLibraryContext::qelGETLASTERRORDESCRIPTIONW() {
  return RunOnLastError([&]() -> const QelWChar* {
    LoadLibraryString(kErrorTextBaseId + m_lastError, m_errorTextW, sizeof m_errorTextW / sizeof m_errorTextW[0]);
    return m_errorTextW;
  });
}

// A tolerance that is not finite is refused and the previous one stays: a stored NaN would
// silently send every state near a region boundary to the wrong side.
double CLibraryContext::qelSETTOLERANCE(double tolerance) {
  return Run([&]() -> Refusable<double> {
    if (!std::isfinite(tolerance)) return Refusal{ErrorBadParameters};
    return m_tolerance = tolerance;
  });
}

double CLibraryContext::qelGETTOLERANCE() {
  return Run([&] { return m_tolerance; });
}

std::int32_t CLibraryContext::qelSETTOLERANCEMODE(std::int32_t mode) {
  return Run([&] { return m_toleranceMode = mode; });
}

std::int32_t CLibraryContext::qelGETTOLERANCEMODE() {
  return Run([&] { return m_toleranceMode; });
}

std::int32_t CLibraryContext::qelSETCHECKRANGEMODE(std::int32_t mode) {
  return Run([&] { return m_checkRangeMode = mode; });
}

std::int32_t CLibraryContext::qelGETCHECKRANGEMODE() {
  return Run([&] { return m_checkRangeMode; });
}

std::int32_t CLibraryContext::qelSETMAXITERATION(std::int32_t limit) {
  return Run([&] { return m_maxIteration = limit; });
}

std::int32_t CLibraryContext::qelGETMAXITERATION() {
  return Run([&] { return m_maxIteration; });
}

double CLibraryContext::NotImplemented() {
  return Run([]() -> Refusable<double> { return Refusal{ErrorNotImplemented}; });
}

double CLibraryContext::qelGETABSOLUTEGASCONSTANT() {
  return Run([] { return kUniversalGasConstant; });
}

double CLibraryContext::qelGETQELVERSION() {
  return Run([] { return kLibraryVersion; });
}

}  // namespace qel
