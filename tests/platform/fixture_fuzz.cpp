// Arbitrary bytes as a cloud fixture file: the loader either accepts them or names the
// member and rule they broke; it never crashes.
#include "fixture.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qvemu::Fixture fx;
    std::string error;
    bool ok = qvemu::parseFixture(reinterpret_cast<const char *>(data), size, &fx, &error);
    if (!ok && error.empty()) {
        std::fprintf(stderr, "rejected without an error message\n");
        std::abort();
    }
    if (ok && (fx.accounts.empty() || !error.empty()))
        std::abort();
    return 0;
}
