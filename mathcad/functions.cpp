// The user functions and their records.
#include <cstring>

#include "addin_state.h"
#include "functions.h"
#include "transliteration.h"
#include "wrappers.h"

namespace qel_mathcad {

mcad::Status LastErrorDescription(mcad::String* result) {
  const ControlState saved = EnterLibraryCall();
  const char* text = qelGETLASTERRORDESCRIPTION();
  LeaveLibraryCall(saved);
  // A nonzero status returns here, before the allocation, so result stays unwritten.
  if (const mcad::Status status = ErrorStatus()) return status;
  if (!text) text = "";
  const bool latin = TransliterationFlag();
  // The first TransliterateMessage call has no buffer and only measures; strlen needs the + 1
  // because memcpy below copies the zero too.
  const std::size_t size = latin ? TransliterateMessage(text, nullptr, 0) : std::strlen(text) + 1;
  char* block = MathcadAllocate(static_cast<unsigned int>(size));
  // Stored before the null check, so a failed allocation leaves a null text.
  result->text = block;
  if (!block) return kOutOfMemoryMessage;
  if (latin) {
    TransliterateMessage(text, block, size);
  } else {
    std::memcpy(block, text, size);
  }
  return 0;
}

namespace {
const char kNoText[] = "";
}  // namespace

#include "mc_functions.inc"

}  // namespace qel_mathcad
