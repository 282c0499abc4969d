#pragma once

// Stable, readable names for the cases of a parameterised suite, so that `ctest -R` finds a
// case by what it tests: INSTANTIATE_TEST_SUITE_P(Cases, Suite, values, namedBy(describe)).

#include <cstddef>
#include <sstream>
#include <string>
#include <string_view>

namespace testing_support {

// Only letters, digits and '_' may stand in a test's name: every other run of characters
// becomes one '_'.
inline std::string caseName(std::string_view description) {
  std::string name;
  for (const char c : description) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      name += c;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name.empty() ? "empty" : name;
}

// A number as written in the case, its sign and point spelt out: -2.5 as "minus2p5".
template <class Number>
std::string numberName(Number value) {
  std::ostringstream out;
  out.precision(10);
  out << static_cast<long double>(value);
  std::string name;
  for (const char c : out.str()) name += c == '-' ? "minus" : c == '.' ? "p" : std::string(1, c);
  return name;
}

template <class Describe>
auto namedBy(Describe describe) {
  return [describe](const auto& info) { return caseName(describe(info.param)); };
}

}  // namespace testing_support
