#pragma once
// The gallery on desktop Linux: the XDG pictures folder (XDG_PICTURES_DIR from the environment,
// else from user-dirs.dirs, else ~/Pictures), one subfolder per album. Picture names carry the
// date and time and a counter; an existing file is never replaced.
#include "engine/platform/GalleryExport.h"

#include <functional>
#include <mutex>
#include <string>

namespace engine {

class DesktopGalleryExport : public IGalleryExport {
public:
    explicit DesktopGalleryExport(std::string picturesFolder) : _pictures(std::move(picturesFolder)) {}

    std::string ReservePicture(const std::string& album, const std::string& extension, std::string& error) override;
    void Publish(const std::string& path) override;
    void Abandon(const std::string& path) override;

    [[nodiscard]] const std::string& PicturesFolder() const { return _pictures; }

    // The pictures folder of this user. `env` reads an environment variable (null when unset).
    [[nodiscard]] static std::string FindPicturesFolder(const std::function<const char*(const char*)>& env);
    // The XDG_PICTURES_DIR line of a user-dirs.dirs text with $HOME replaced, or empty.
    [[nodiscard]] static std::string PicturesFromUserDirs(const std::string& text, const std::string& home);

private:
    std::string _pictures;
    std::mutex _lock; // reservations may come from several workers
};

} // namespace engine
