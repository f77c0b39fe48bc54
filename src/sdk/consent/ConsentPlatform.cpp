/*
 * Turns a status into its name as text; a value outside the enum reads as "Unknown", the same as
 * the real Unknown status.
 */
#include "sdk/consent/ConsentPlatform.h"

namespace sdk::consent {

const char* ConsentStatusName(ConsentStatus status) {
    switch (status) {
    case ConsentStatus::Unknown:
        return "Unknown";
    case ConsentStatus::NotRequired:
        return "NotRequired";
    case ConsentStatus::Required:
        return "Required";
    case ConsentStatus::Obtained:
        return "Obtained";
    }
    return "Unknown";
}

} // namespace sdk::consent
