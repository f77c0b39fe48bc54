#pragma once
// The Google Play search link of each of the maker's store accounts: "market://search?q=pub:" and
// the account's publisher name with every space written as "+". The publisher names are settings
// ("storeLinks.publisherNames.<account>").
#include "services/config/AccountId.h"

#include <string>
#include <string_view>

namespace services {

class AccountLinks {
public:
    // The link of `accountId` from the current engine's settings; empty (with an error-log line)
    // when the setting is missing.
    [[nodiscard]] static std::string GetLinkOf(AccountId accountId);
    // The link for a publisher name.
    [[nodiscard]] static std::string LinkFor(std::string_view publisherName);
    [[nodiscard]] static std::string_view AccountName(AccountId accountId);
};

} // namespace services
