#pragma once
// Copy-if-changed for packaged files, and the size/mtime stamps that decide what changed.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace assetpack {

struct Stamp {
    std::uintmax_t size = 0;
    std::int64_t mtime = 0; // file clock ticks
    bool operator==(const Stamp&) const = default;
};

[[nodiscard]] std::optional<Stamp> StampOf(const std::filesystem::path& path);

enum class SyncResult { Unchanged, Copied, Failed };

// Makes `target` a copy of `source`. A target with the same size and mtime, or the same bytes, is left alone
// (only its mtime is aligned). Copies go through a temporary beside the target and a rename.
SyncResult SyncFile(const std::filesystem::path& source, const std::filesystem::path& target, std::string& error);

// Writes `bytes` to `path` unless the file already holds exactly them. Returns false with `error` on failure.
bool WriteIfChanged(const std::filesystem::path& path, const std::string& bytes, bool& written, std::string& error);

// Removes `path` and then every parent that became empty, stopping at `root`.
void RemoveAndPrune(const std::filesystem::path& path, const std::filesystem::path& root);

[[nodiscard]] bool ReadText(const std::filesystem::path& path, std::string& out);

} // namespace assetpack
