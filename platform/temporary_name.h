#pragma once

#include <string>

namespace platform {

// "<path>.tmp.<pid>.<six letters or digits>": every temporary this program writes has this
// form, so that the clearing of a killed writer's leftovers knows them all.
std::string temporaryNameFor(const std::string& path);

}  // namespace platform
