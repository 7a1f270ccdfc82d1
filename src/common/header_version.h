#pragma once

#include <cstdint>

namespace agi {

// Version 2 records have 5-byte headers, version 3 records 7-byte ones with a stored length.
enum class HeaderVersion : std::uint8_t { v2 = 2, v3 = 3 };

// 2 or 3, as messages and switches name it.
constexpr int version_number(HeaderVersion version) {
    return static_cast<int>(version);
}

}  // namespace agi
