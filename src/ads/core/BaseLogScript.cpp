/*
 * Writes one info line, with its prefix taken from the virtual ScriptName.
 */
#include "ads/core/BaseLogScript.h"

#include "engine/core/Log.h"

namespace ads {

void BaseLogScript::ScriptLog(std::string_view str) const {
    std::string line = ScriptName();
    line += " - ";
    line += str;
    engine::Log::Info(line);
}

} // namespace ads
