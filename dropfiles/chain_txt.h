#pragma once

#include <string_view>

#include "dropfiles/door_state.h"

namespace dropfiles {

inline constexpr int kChainTxtKind = 5;

// A CHAIN.TXT, from its bytes, into the record. The file is never written back.
void parseChainTxt(DoorState& ds, std::string_view bytes);

}  // namespace dropfiles
