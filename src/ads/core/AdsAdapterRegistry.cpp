/*
 * Keeps one process-wide map from priority id to adapter maker, filled by Register and read by
 * Has, Make and Ids.
 */
#include "ads/core/AdsAdapterRegistry.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <map>

namespace ads {

namespace {
std::map<std::string, AdapterMaker>& Makers() {
    // Built on the first call, so a static initialiser in another source file can register
    // whatever order the files initialise in.
    static std::map<std::string, AdapterMaker> makers;
    return makers;
}
} // namespace

bool AdsAdapterRegistry::Register(const std::string& priorityId, AdapterMaker maker) {
    if (!maker) return false;
    // emplace leaves an existing entry alone, so the first maker for an id stays.
    auto [it, added] = Makers().emplace(priorityId, std::move(maker));
    if (!added)
        engine::Log::Error("AdsAdapterRegistry - a second adapter for the priority id '" + priorityId + "' is refused");
    return added;
}

bool AdsAdapterRegistry::Has(const std::string& priorityId) { return Makers().count(priorityId) > 0; }

ImplPtr AdsAdapterRegistry::Make(const std::string& priorityId, const AdapterContext& context) {
    auto it = Makers().find(priorityId);
    return it == Makers().end() ? nullptr : it->second(context);
}

std::vector<std::string> AdsAdapterRegistry::Ids() {
    std::vector<std::string> ids;
    for (const auto& [id, maker] : Makers()) ids.push_back(id);
    return ids;
}

} // namespace ads
