#pragma once

// The case tables of parameterised tests: each case has a name, which test names and failure
// messages show instead of the case's bytes.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace agi::test {

// The first member of every case: `struct LayoutCase : NamedCase { ... }`, then
// `LayoutCase{"FourFiles", ...}`.
struct NamedCase {
    std::string name;
};

inline std::ostream& operator<<(std::ostream& out, const NamedCase& named) {
    return out << named.name;
}

// The last argument of INSTANTIATE_TEST_SUITE_P: each test is named after its case.
struct CaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

}  // namespace agi::test
