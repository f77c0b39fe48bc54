#pragma once
// CPU-side picture: tightly packed RGBA8 rows, top row first.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // width * height * 4 bytes

    Bitmap() = default;
    Bitmap(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
    [[nodiscard]] bool Empty() const { return width <= 0 || height <= 0; }
    [[nodiscard]] const uint8_t* Pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    [[nodiscard]] uint8_t* Pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    [[nodiscard]] uint8_t Alpha(int x, int y) const { return Pixel(x, y)[3]; }
};

// Decodes and encodes picture files. Safe to call from a worker thread.
class IImageCodec {
public:
    virtual ~IImageCodec() = default;
    // Decodes PNG (and JPEG) bytes; returns false with `error` filled when the bytes are not a picture.
    virtual bool Decode(const std::vector<uint8_t>& bytes, Bitmap& out, std::string& error) = 0;
    // Writes a PNG file; returns false with `error` filled when it cannot.
    virtual bool SavePng(const Bitmap& image, const std::string& path, std::string& error) = 0;
    // Removes from `folder` (not its subfolders) the temporary files of SavePng calls that never
    // finished (the process was killed while writing), never one a save of this process is writing.
    // Returns how many were removed. A codec that writes no temporary files has none to remove.
    virtual int RemoveStaleTemporaryFiles(const std::string& folder) {
        (void)folder;
        return 0;
    }
};

} // namespace engine
