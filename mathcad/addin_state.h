// What the add-in decides at start-up and keeps until it is unloaded.
#pragma once

namespace qel_mathcad {

// True when the host wants its messages in Latin letters.
bool TransliterationFlag();

}  // namespace qel_mathcad
