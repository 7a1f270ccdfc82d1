#pragma once

// The case tables of parameterised tests: each case has a name, which test names and failure
// messages show instead of the case's bytes.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

namespace agi::test {

// The first member of every case: `struct LayoutCase : NamedCase { ... }`, then
// `LayoutCase{"FourFiles", ...}`. The converting constructor lets the name stand without braces of
// its own (an aggregate base would need them, and clang warns of every case that leaves them out).
struct NamedCase {
    NamedCase(std::string case_name) : name(std::move(case_name)) {}
    NamedCase(const char* case_name) : name(case_name) {}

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
