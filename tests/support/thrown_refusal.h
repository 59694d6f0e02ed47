// A member that refuses an expected case returns its refusal as a value. Tables that hold it
// beside members whose failures are thrown see it through Thrown<member>, which throws the
// refused code as those failures are thrown and otherwise gives the member's value.
#pragma once

#include <cstdint>

namespace qel::test {

template <auto kMember, class... Arguments>
auto Thrown(Arguments... arguments) {
  const auto outcome = kMember(arguments...);
  if (outcome.Refused()) throw static_cast<std::int32_t>(outcome.Code());
  return outcome.Value();
}

}  // namespace qel::test
