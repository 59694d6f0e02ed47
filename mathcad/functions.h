// The records of the add-in's user functions, one per offered library function.
#pragma once

#include <cstddef>

#include "mcad_interface.h"

namespace qel_mathcad {

extern const mcad::FunctionRecord kFunctionRecords[];
extern const std::size_t kFunctionRecordCount;

}  // namespace qel_mathcad
