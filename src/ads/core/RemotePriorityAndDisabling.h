#pragma once
// Orders and disables the real ad networks from the priority document. At start the ad service
// hands over its real-ad adapters; the document is downloaded from the ad-configuration server,
// else taken from the copy saved by the last good download, else from the copy packed with the
// application, and splits the adapters into an ordered "used" list and a "removed" list.
//
// Every log line starts with "RemotePriority - ". Main thread only: the download is a routine that
// polls the engine's HTTP client once per frame.
#include "ads/core/IAdsImplementation.h"
#include "ads/core/PriorityInfoFile.h"
#include "engine/core/Routine.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Component;
}

namespace ads {

class RemotePriorityAndDisabling {
public:
    static constexpr float TIMEOUT = 1.0f; // seconds of game time spent downloading
    static constexpr const char* LOG_NAME = "RemotePriority";
    // The saved copy, in the persistent data folder.
    static constexpr const char* SavedFileName = "RemotePriority.json";

    // The one of the current engine: the application container holds it (made on first use) and
    // the ad service receives it. Throws std::logic_error without a container.
    static RemotePriorityAndDisabling& Inst();

    // Fills `used` and `removed` (given empty) from `all`, running the download on `corPlayer`.
    // `onTimeOut` runs at most once, when the download takes longer than TIMEOUT (it goes on);
    // `onFinish` runs once when both lists are final. While the device is offline the download
    // waits and neither runs. If `corPlayer` goes away first, neither ever runs.
    void Process(ImplList all, std::shared_ptr<ImplList> used, std::shared_ptr<ImplList> removed,
                 engine::Component& corPlayer, std::function<void()> onTimeOut, std::function<void()> onFinish);

    // Applies a document: `used` gets the adapters of `all` named in it, in the document's order;
    // `removed` gets the rest, in their order.
    static void RemoveUnusedAndSort(const ImplList& all, ImplList& used, ImplList& removed, const InfoFile& document);

    // "{description} ({count}) [a, b, ]"
    [[nodiscard]] static std::string ListToString(const std::string& description,
                                                  const std::vector<std::string>& items);

    // The packed copy's resource name: "RemotePriority/remotePriority_gp" for Google Play.
    [[nodiscard]] static std::string PackedCopyName();
    [[nodiscard]] static std::string SavedCopyPath();

private:
    using Completion = std::function<void(bool success, std::optional<InfoFile> document)>;
    static engine::Routine Cor_DownloadFile(std::string url, std::function<void()> onTimeOut, Completion onComplete);
    static void Complete(bool success, std::optional<InfoFile> document, const ImplList& all, ImplList& used,
                         ImplList& removed, const std::function<void()>& onFinish);
    static std::optional<InfoFile> LoadSavedCopy();
    static std::optional<InfoFile> LoadPackedCopy(bool logParseError);
    static void Save(const std::string& text);
};

} // namespace ads
