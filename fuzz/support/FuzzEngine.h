#pragma once
// One headless engine per fuzz program, over the packaged assets, with an overlay folder into which a
// target writes its input as the file it stands for (the overlay takes the place of the packaged file).
#include "engine/core/Engine.h"

#include <string>

namespace fuzzsupport {

// The engine, made on first use with `store` (a memory store when null) and console logging off.
engine::Engine& Engine(std::unique_ptr<engine::IKeyValueStore> store = nullptr);
// Writes `bytes` as the overlay file `rel` ("settings.json", "catalogue/girl.json").
void WriteOverlay(const std::string& rel, const uint8_t* data, size_t size);
// Removes every overlay file, so that the packaged files serve again.
void ClearOverlay();
// A folder of this process for files a target writes (removed at exit).
const std::string& ScratchFolder();

} // namespace fuzzsupport
