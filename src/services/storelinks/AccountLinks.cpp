/*
 * Builds a store link in steps: the account id gives a name, the name completes a settings key,
 * and the setting's value goes into the link.
 */
#include "services/storelinks/AccountLinks.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

#include <array>

namespace services {

// The id is the index into kNames, so the order must match AccountId's values. An id out of range
// gives an empty view. The names are also part of the settings keys, so renaming one changes the
// key that is read.
std::string_view AccountLinks::AccountName(AccountId accountId) {
    static constexpr std::array<std::string_view, 5> kNames = {"Larkspur", "GlimmerWear", "Pinecrest", "Moonfield",
                                                               "Seabright"};
    const auto i = static_cast<int32_t>(accountId);
    return i >= 0 && i < static_cast<int32_t>(kNames.size()) ? kNames[static_cast<size_t>(i)] : std::string_view{};
}

std::string AccountLinks::LinkFor(std::string_view publisherName) {
    std::string link = "market://search?q=pub:";
    for (char c : publisherName) link += c == ' ' ? '+' : c;
    return link;
}

std::string AccountLinks::GetLinkOf(AccountId accountId) {
    const std::string_view account = AccountName(accountId);
    const std::string key = "storeLinks.publisherNames." + std::string(account);
    // An unknown account skips the settings and ends in the same error branch as a missing name.
    const std::string name = account.empty() ? std::string() : engine::Settings::Get().String(key);
    if (name.empty()) {
        engine::Log::Error("AccountLinks: no publisher name for the account " +
                           (account.empty() ? std::to_string(static_cast<int32_t>(accountId)) : std::string(account)) +
                           " (setting " + key + ")");
        return {};
    }
    return LinkFor(name);
}

} // namespace services
