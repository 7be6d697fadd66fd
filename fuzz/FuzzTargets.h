#pragma once

#include <cstddef>
#include <cstdint>

// Every target ends in abort() when an invariant breaks, so a fuzzer or a replay sees it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
