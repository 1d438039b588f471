// Test tool: reads lines "a b" and prints, for each, the sign of the
// Semantic Versioning precedence of a against b (-1, 0, 1), or "invalid"
// when either is not a version.
#include <iostream>
#include <string>

#include "updater/semver.hpp"

int main() {
  std::string left;
  std::string right;
  while (std::cin >> left >> right) {
    const auto a = kelo::updater::parseSemVer(left);
    const auto b = kelo::updater::parseSemVer(right);
    if (!a || !b) {
      std::cout << "invalid\n";
      continue;
    }
    const int order = kelo::updater::comparePrecedence(*a, *b);
    std::cout << (order < 0 ? -1 : (order > 0 ? 1 : 0)) << '\n';
  }
  return 0;
}
