/*
 * Holds the excluded language codes in one constant list, built on the first call.
 */
#include "shell/localisation/LocalizationIgnore.h"

namespace app {

const std::vector<std::string>& LocalizationIgnore::List() {
    static const std::vector<std::string> list{"ko"};
    return list;
}

} // namespace app
