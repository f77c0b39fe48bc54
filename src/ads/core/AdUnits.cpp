/*
 * Looks up a network's ad units by type and passes questions or disposal on to them. Both queries
 * go through Find, which keeps list order and reports duplicates. The list must hold no null
 * pointers, as units are called unchecked.
 */
#include "ads/core/AdUnits.h"

#include "ads/core/BaseAdScript.h"
#include "engine/core/Log.h"

#include <string>

namespace ads {

namespace {
std::vector<BaseAdScript*> Find(const std::vector<BaseAdScript*>& units, AdsType type, std::string_view network,
                                const char* operation) {
    std::vector<BaseAdScript*> found;
    for (BaseAdScript* unit : units)
        if (unit->adsType == type) found.push_back(unit);
    if (found.size() > 1 && engine::Log::EditorLinesEnabled())
        engine::Log::Error(std::string("Error in ") + operation + "(AdsType): few " + std::string(network) +
                           " scripts have ads type " + std::string(AdsTypeName(type)));
    return found;
}
} // namespace

bool IsUnitReadyForShow(const std::vector<BaseAdScript*>& units, AdsType type, std::string_view network) {
    const auto found = Find(units, type, network, "IsReadyForShow");
    // With two units of one type only the first is asked, so a ready second one does not count.
    return !found.empty() && found.front()->IsReadyToShow();
}

bool IsUnitExecutingNow(const std::vector<BaseAdScript*>& units, AdsType type, std::string_view network) {
    // Unlike readiness, one busy unit among several is enough here.
    for (BaseAdScript* unit : Find(units, type, network, "IsExecutionNow"))
        if (unit->IsExecutingNow()) return true;
    return false;
}

void DisposeUnits(const std::vector<BaseAdScript*>& units) {
    for (BaseAdScript* unit : units) unit->Dispose();
}

} // namespace ads
