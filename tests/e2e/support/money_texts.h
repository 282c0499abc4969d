#pragma once

#include <optional>
#include <string>
#include <string_view>

// The money texts the door shows and writes, worked out here from whole cents and apart from
// the program's own money code, so that a mistake there cannot pass through a shared one.
namespace e2e {

// Money as whole cents, for the amounts a play can reach with whole cups and cent prices.
using Cents = long long;

// "$1.00", "-$0.40", "$1,234.50": the picture's form without its leading blanks.
std::string moneyText(Cents amount);
// The 24-character picture field, blanks on the left.
std::string pictureText(Cents amount);
// spzhigh.dat's form: no leading zero, trailing zeros dropped ("1", ".8", "1.4").
std::string plainAmount(Cents amount);
// The amount of a money text; nothing when the text is not one.
std::optional<Cents> centsOf(std::string_view text);

}  // namespace e2e
