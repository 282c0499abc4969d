// Placeholder until the real shell lands.
#include "platform/system.h"

#include <cstdlib>

namespace platform {

std::optional<std::string> SystemEnvironment::get(const std::string& name) const {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}
void SystemShell::runInteractive() {}

}  // namespace platform
