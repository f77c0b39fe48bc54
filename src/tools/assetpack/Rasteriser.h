#pragma once
// Turns SVG files into PNGs with rsvg-convert, several at once. The program is started with an argument vector
// (posix_spawnp, no shell), so file names are never interpreted.
#include <filesystem>
#include <string>
#include <vector>

namespace assetpack {

struct RasterJob {
    std::filesystem::path svg;
    std::filesystem::path png; // written only when rsvg-convert succeeds
    double scale = 1.0;        // output pixels per SVG user unit
};

struct RasterFailure {
    std::filesystem::path svg;
    std::string message; // rsvg-convert's own message on one line
};

// Runs every job, at most `parallel` at a time, and returns the ones that failed. Reaps only its own children.
[[nodiscard]] std::vector<RasterFailure> Rasterise(const std::vector<RasterJob>& jobs, int parallel,
                                                   const std::string& program = "rsvg-convert");

// The text rsvg-convert is given for a zoom: shortest round-trip form, never locale-dependent.
[[nodiscard]] std::string FormatScale(double scale);

} // namespace assetpack
