// Random operation scripts against the ring model; any mismatch aborts.
#include <cstdio>
#include <cstdlib>

#include "cbuf_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string failure = cbuf_model::run(data, size);
    if (!failure.empty()) {
        fprintf(stderr, "cbuf model mismatch: %s\n", failure.c_str());
        abort();
    }
    return 0;
}
