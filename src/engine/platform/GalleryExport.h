#pragma once
// The user's picture gallery: where a screenshot of the game is exported, into an album (a folder
// of the system's pictures). A picture file is reserved first (a new name each time, never an
// existing file), written by the caller (on a worker), then published or, when writing failed,
// abandoned. Safe to call from a worker thread.
#include <string>

namespace engine {

class IGalleryExport {
public:
    virtual ~IGalleryExport() = default;
    // A new, empty picture file in `album` (made when missing); empty with `error` filled when the
    // album can't be written.
    virtual std::string ReservePicture(const std::string& album, const std::string& extension, std::string& error) = 0;
    // The picture at `path` is complete: the gallery shows it.
    virtual void Publish(const std::string& path) = 0;
    // The picture at `path` could not be written: its reserved file goes.
    virtual void Abandon(const std::string& path) = 0;
};

} // namespace engine
