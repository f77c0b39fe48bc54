#pragma once
// Language codes that the localisation set-up leaves out: no terms file of these is offered as a
// language, so such devices read the fallback language.
#include <string>
#include <vector>

namespace app {

class LocalizationIgnore {
public:
    [[nodiscard]] static const std::vector<std::string>& List();
};

} // namespace app
