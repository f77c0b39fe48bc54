// Picture bytes through the codec the game decodes portraits and sprites with: a picture comes out
// whole (its pixel buffer matches its size) or the call fails with a reason; nothing else.
#include "engine/platform/sdl2/SdlImageCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::SdlImageCodec codec;
    const std::vector<uint8_t> bytes(data, data + size);
    engine::Bitmap out;
    std::string error;
    if (codec.Decode(bytes, out, error)) {
        if (out.width <= 0 || out.height <= 0) std::abort();
        if (out.rgba.size() != static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
