/*
 * Brings files on disk into line with a source file or with bytes in memory, and touches them only
 * when something differs. SyncFile tries the cheap stamps first, then reads both files, and copies
 * last; WriteIfChanged goes by content alone. Both fill a sibling path ending in `.tmp` and rename
 * it over the final name, so a failed copy leaves the previous file in place.
 */
#include "tools/assetpack/FileSync.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace assetpack {
namespace fs = std::filesystem;

std::optional<Stamp> StampOf(const fs::path& path) {
    std::error_code ec;
    auto status = fs::status(path, ec);
    if (ec || !fs::is_regular_file(status)) return std::nullopt;
    Stamp s;
    s.size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    auto time = fs::last_write_time(path, ec);
    if (ec) return std::nullopt;
    s.mtime = static_cast<std::int64_t>(time.time_since_epoch().count());
    return s;
}

bool ReadText(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    // An empty file sets failbit on `s`, not on `in`, so it still gives an empty string and true.
    s << in.rdbuf();
    out = s.str();
    return !in.bad();
}

namespace {

bool SameBytes(const fs::path& a, const fs::path& b) {
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    if (!fa || !fb) return false;
    char ba[65536], bb[65536];
    while (true) {
        fa.read(ba, sizeof ba);
        fb.read(bb, sizeof bb);
        if (fa.gcount() != fb.gcount()) return false;
        // Equal zero counts mean both files ended together: 70000-byte files read 65536, then
        // 4464, then 0.
        if (fa.gcount() == 0) return true;
        if (std::char_traits<char>::compare(ba, bb, static_cast<size_t>(fa.gcount())) != 0) return false;
    }
}

} // namespace

SyncResult SyncFile(const fs::path& source, const fs::path& target, std::string& error) {
    std::error_code ec;
    auto src = StampOf(source);
    if (!src) {
        error = "cannot read " + source.string();
        return SyncResult::Failed;
    }
    // Read before the copy, so a source edited meanwhile no longer matches the target's time and
    // the next run looks again.
    const auto time = fs::last_write_time(source, ec);
    if (auto dst = StampOf(target)) {
        if (*dst == *src) return SyncResult::Unchanged;
        // A touched but identical source ends here; aligning the time lets the next run stop at
        // the stamp test.
        if (dst->size == src->size && SameBytes(source, target)) {
            fs::last_write_time(target, time, ec);
            return SyncResult::Unchanged;
        }
    } else if (fs::exists(target, ec)) {
        error = target.string() + " exists and is not a file";
        return SyncResult::Failed;
    }

    fs::create_directories(target.parent_path(), ec);
    fs::path tmp = target;
    tmp += ".tmp";
    if (!fs::copy_file(source, tmp, fs::copy_options::overwrite_existing, ec)) {
        error = "cannot copy " + source.string() + " to " + target.string() + ": " + ec.message();
        fs::remove(tmp, ec);
        return SyncResult::Failed;
    }
    // Stamped before the rename because the next run compares this time with the source's; a fresh
    // time would force a full read of both files.
    fs::last_write_time(tmp, time, ec);
    fs::rename(tmp, target, ec);
    if (ec) {
        error = "cannot write " + target.string() + ": " + ec.message();
        fs::remove(tmp, ec);
        return SyncResult::Failed;
    }
    return SyncResult::Copied;
}

bool WriteIfChanged(const fs::path& path, const std::string& bytes, bool& written, std::string& error) {
    written = false;
    std::string current;
    if (ReadText(path, current) && current == bytes) return true;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    fs::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            error = "cannot write " + tmp.string();
            return false;
        }
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        error = "cannot write " + path.string() + ": " + ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    written = true;
    return true;
}

void RemoveAndPrune(const fs::path& path, const fs::path& root) {
    std::error_code ec;
    fs::remove(path, ec);
    // With root `out` and path `out/a/b.png`, `out/a` is tried and `out` ends the climb. The
    // length test also ends it when root is spelled differently and no parent compares equal.
    for (fs::path dir = path.parent_path(); !dir.empty() && dir != root && dir.string().size() > root.string().size();
         dir = dir.parent_path()) {
        if (!fs::is_directory(dir, ec) || !fs::is_empty(dir, ec)) break;
        fs::remove(dir, ec);
    }
}

} // namespace assetpack
