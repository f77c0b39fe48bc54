/*
 * Finds an adapter's class name from its run-time type by demangling that name and cutting off the
 * namespaces.
 */
#include "ads/core/IAdsImplementation.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace ads {

std::string ImplementationClassName(const IAdsImplementation& implementation) {
    const char* mangled = typeid(implementation).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so free must release it.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

} // namespace ads
