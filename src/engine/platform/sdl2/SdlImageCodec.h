#pragma once
// PNG and JPEG files through SDL_image. Uses no renderer, so it may run on a worker thread (the
// picture cache encodes there); several threads may use one codec at once.
// SavePng writes a temporary file beside `path` and renames it over `path`, so a reader never
// sees a half-written picture. The temporary file is `path` + ".tmp" + a number; a kill while
// writing leaves it behind, for RemoveStaleTemporaryFiles at the next start.
#include "engine/platform/Image.h"

namespace engine {

class SdlImageCodec final : public IImageCodec {
public:
    // Initialises SDL_image's PNG and JPEG loaders once per process (their lazy set-up is not
    // thread-safe). Make the first codec on the main thread.
    SdlImageCodec();

    bool Decode(const std::vector<uint8_t>& bytes, Bitmap& out, std::string& error) override;
    bool SavePng(const Bitmap& image, const std::string& path, std::string& error) override;
    int RemoveStaleTemporaryFiles(const std::string& folder) override;
    // True for a file name SavePng gives its temporary files: "<name>.tmp<digits>".
    [[nodiscard]] static bool IsTemporaryName(const std::string& fileName);
};

} // namespace engine
