#pragma once
// How counters write numbers: gold shortened to millions and billions, pet counts capped.
#include <string>

namespace game {

/// Gold as counters show it: above a billion (either sign) in billions with up to three
/// decimals ("1.235B"), above 999999 in millions with up to two ("1.23M"), otherwise the
/// number's shortest text ("1234.5"). The bounds are strict: 999999 stays in full, 1000000 is
/// "1M", 1000000000 is "1000M".
std::string toKMB(float number);

/// "99+" from 100 up, otherwise the number.
std::string toPlus(int number);

}  // namespace game
