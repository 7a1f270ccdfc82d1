// The libFuzzer entry of one target, chosen by name when the fuzzer is built.
#include <cstdio>
#include <cstdlib>

#include "fuzz_checks.h"

namespace {

const agi::fuzz::FuzzTarget& this_target() {
    static const agi::fuzz::FuzzTarget* target = agi::fuzz::find_fuzz_target(AGI_FUZZ_TARGET);
    if (target == nullptr) {
        std::fprintf(stderr, "no fuzz check is named %s\n", AGI_FUZZ_TARGET);
        std::abort();
    }
    return *target;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    agi::fuzz::Finding finding = this_target().check({data, size});
    if (finding) {
        std::fprintf(stderr, "%s: %s\n", AGI_FUZZ_TARGET, finding->c_str());
        std::abort();
    }
    return 0;
}
