// The remote priority reader and applier on arbitrary bytes: must never crash, leak or hang, and a
// document read back must split the adapters completely.
#include "ads/core/ADummyAdsImplementation.h"
#include "ads/core/PriorityInfoFile.h"
#include "ads/core/RemotePriorityAndDisabling.h"
#include "engine/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {
class Named final : public ads::ADummyAdsImplementation {
public:
    explicit Named(const char* id) : _id(id) {}
    std::string ImplId() const override { return _id; }
    std::string PriorityId() const override { return _id; }

private:
    const char* _id;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetConsole(false);
        return true;
    }();
    (void)quiet;
    const auto doc = ads::TryParse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!doc) return 0;
    static const ads::ImplList all{std::make_shared<Named>("admob"), std::make_shared<Named>("kidoz_standalone"),
                                   std::make_shared<Named>("unityads_standalone")};
    ads::ImplList used, removed;
    ads::RemotePriorityAndDisabling::RemoveUnusedAndSort(all, used, removed, *doc);
    if (used.size() + removed.size() != all.size()) std::abort();
    return 0;
}
