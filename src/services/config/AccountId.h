#pragma once
// The maker's store accounts; a store's configuration names the one whose page the more-games
// link opens. In JSON a number.
#include <cstdint>

namespace services {

enum class AccountId : int32_t {
    Larkspur = 0,
    GlimmerWear = 1,
    Pinecrest = 2,
    Moonfield = 3,
    Seabright = 4,
};

} // namespace services
