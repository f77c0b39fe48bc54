#pragma once
// Base of the library's objects that log: every line is ScriptName + " - " + text, on the info log.
#include <string>
#include <string_view>

namespace ads {

class BaseLogScript {
public:
    virtual ~BaseLogScript() = default;

    // The prefix of this object's lines; subclasses set it or override the getter.
    [[nodiscard]] virtual std::string ScriptName() const { return _scriptName; }
    virtual void SetScriptName(std::string name) { _scriptName = std::move(name); }
    virtual void ScriptLog(std::string_view str) const;

private:
    std::string _scriptName;
};

} // namespace ads
