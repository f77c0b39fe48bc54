#pragma once
// PNG reading and writing for the asset step (SDL_image; the tool is not the engine, so it may use SDL directly).
#include "engine/platform/Image.h"

#include <filesystem>
#include <string>

namespace assetpack {

// Reads any PNG as RGBA8. Returns false with `error` filled when the file is missing or not a picture.
bool LoadPng(const std::filesystem::path& path, engine::Bitmap& out, std::string& error);

// Writes beside the target and renames over it, so an interrupted run never leaves half a file.
bool SavePng(const engine::Bitmap& image, const std::filesystem::path& path, std::string& error);

} // namespace assetpack
