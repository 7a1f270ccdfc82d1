#pragma once

#include <string>
#include <string_view>

namespace agi {

// Text in double quotes as the compiler reads it back: \ and " escaped, byte 0x0A as \n,
// other control bytes and 0x7F as \xNN; every other byte as it is.
std::string quoted(std::string_view text);

}  // namespace agi
