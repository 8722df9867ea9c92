// Walks any bytes as an AVI clip and reads every frame and the format it hands out.
#include "restyle/AviStructure.h"

#include <cstdlib>

// Runs the input through ReadAviClip and, for a clip it accepts, aborts unless the format, frame
// count, picture size and frame spans agree with each other and with the input. The format's size
// is checked first, since the later checks read its fields.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > UINT32_MAX)
        return 0;
    MemoryRiffReader reader(data, uint32_t(size));
    AviClip clip;
    if (!ReadAviClip(reader, &clip))
        return 0;
    const AviBitmapHeader* format = clip.Format();
    if (clip.format.size() < sizeof(AviBitmapHeader) || format->size > clip.format.size())
        std::abort();
    // Widened to 64 bits because clrUsed * 4 can wrap: 0x40000000 colours would count as 0 bytes
    // of table.
    if (format->bitCount <= 8 && format->size + uint64_t(format->clrUsed) * 4 > clip.format.size())
        std::abort();
    if (clip.frames.empty() || clip.main.totalFrames != clip.frames.size())
        std::abort();
    if (clip.main.width != uint32_t(format->width) || clip.main.height != uint32_t(std::abs(format->height)))
        std::abort();
    // Volatile keeps the compiler from dropping the reads, so a sanitizer sees the frame bytes
    // touched.
    volatile uint8_t sum = 0;
    for (const AviFrame& frame : clip.frames) {
        if (uint64_t(frame.offset) + frame.size > size || frame.size > clip.bufferSize)
            std::abort();
        for (uint32_t i = 0; i < frame.size; ++i)
            sum = sum + data[frame.offset + i];
    }
    return 0;
}
