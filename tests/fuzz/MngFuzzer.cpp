// Walks any bytes as an MNG container and reads every span it hands out.
#include "core/MngChunks.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > UINT32_MAX)
        return 0;
    CMngReader reader(data, uint32_t(size));
    MngHeader header;
    if (!reader.Start(&header))
        return 0;
    std::vector<MngSpan> chunks;
    volatile uint8_t sum = 0;
    while (reader.NextFrame(&chunks)) {
        for (const MngSpan& chunk : chunks) {
            if (uint64_t(chunk.offset) + chunk.size > size)
                std::abort();
            for (uint32_t i = 0; i < chunk.size; ++i)
                sum = sum + data[chunk.offset + i];
        }
    }
    return 0;
}
