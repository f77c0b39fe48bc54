/*
 * Turns the sandbox JSON into a SandboxScript. Load picks the text, from the data folder or else
 * the resources, and passes it to Parse, which fills a local script and hands it over only when
 * the whole text is valid. The helpers throw with the path of the bad value, and Parse turns that
 * into an error string, so no exception for a bad value leaves it. Values are layered: struct
 * defaults first, then the network's "all", then the named format.
 */
#include "sdk/sandbox/SandboxScript.h"

#include "engine/assets/Resources.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace sdk {

namespace {

constexpr double kMaxClosableAfter = 5.0;
// Both the list that "all" is spread over and the list of accepted names: a format missing here is
// rejected by Parse.
const char* const kFormats[] = {"interstitial", "rewarded", "rewardedInterstitial", "appOpen", "banner"};

// Carries the JSON path in its message. Parse catches it as std::exception, together with the
// parser's own errors.
struct BadValue : std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <class T> void Read(const engine::Json& object, const char* key, T& out, const std::string& path) {
    auto it = object.find(key);
    // A missing key leaves `out` as it was, which is what lets defaults and "all" show through. A
    // key that is present but null is not missing: the conversion fails and the file is rejected.
    if (it == object.end()) return;
    try {
        out = it->template get<T>();
    } catch (const std::exception&) {
        throw BadValue(path + "/" + key + ": not a value of the expected kind");
    }
}

void ReadNumber(const engine::Json& object, const char* key, double& out, const std::string& path) {
    Read(object, key, out, path);
    // Zero is allowed. The bad number is already in `out` at this point, which does no harm
    // because Parse then drops the whole script.
    if (out < 0) throw BadValue(path + "/" + key + ": must not be negative");
}

// Overlays the keys found in `j` on what `ad` already holds. Keys it doesn't know are ignored, so
// a misspelt key inside a format keeps the earlier value without an error.
void ReadAd(const engine::Json& j, SandboxAdScript& ad, const std::string& path) {
    if (!j.is_object()) throw BadValue(path + ": not an object");
    Read(j, "fill", ad.fill, path);
    ReadNumber(j, "latencySeconds", ad.latencySeconds, path);
    Read(j, "loadErrorCode", ad.loadErrorCode, path);
    Read(j, "loadErrorMessage", ad.loadErrorMessage, path);
    Read(j, "noOffers", ad.noOffers, path);
    Read(j, "showFails", ad.showFails, path);
    Read(j, "showErrorCode", ad.showErrorCode, path);
    Read(j, "showErrorMessage", ad.showErrorMessage, path);
    Read(j, "grantsReward", ad.grantsReward, path);
    ReadNumber(j, "lengthSeconds", ad.lengthSeconds, path);
    ReadNumber(j, "closableAfter", ad.closableAfter, path);
    Read(j, "closesItself", ad.closesItself, path);
    Read(j, "losesWindow", ad.losesWindow, path);
    // A children's app offers the close within 5 seconds, whatever the file says.
    ad.closableAfter = std::min(ad.closableAfter, kMaxClosableAfter);
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::error_code ec;
    // The error_code overload reports a bad path by returning false instead of throwing. A folder
    // or a missing file gives no text, while an empty file gives an empty text, which counts as
    // found.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// Looks up with find, so asking for an unknown network or format gives defaults without adding an
// entry.
SandboxAdScript SandboxScript::Ad(const std::string& network, const std::string& format) const {
    auto n = ads.find(network);
    if (n == ads.end()) return {};
    auto f = n->second.find(format);
    return f == n->second.end() ? SandboxAdScript{} : f->second;
}

bool SandboxScript::Parse(const std::string& text, SandboxScript& out, std::string& error) {
    SandboxScript script;
    try {
        const engine::Json root = engine::ParseJson(text, kFileName);
        if (!root.is_object()) throw BadValue("/: not an object");
        if (auto c = root.find("consent"); c != root.end()) {
            if (!c->is_object()) throw BadValue("/consent: not an object");
            auto& s = script.consent;
            Read(*c, "consentRequired", s.consentRequired, "/consent");
            Read(*c, "storedDecision", s.storedDecision, "/consent");
            // An empty string passes, since it means that no decision is overridden.
            if (!s.storedDecision.empty() && s.storedDecision != "consent" && s.storedDecision != "refuse")
                throw BadValue("/consent/storedDecision: one of \"\", \"consent\", \"refuse\"");
            Read(*c, "refreshErrors", s.refreshErrors, "/consent");
            Read(*c, "refreshErrorCode", s.refreshErrorCode, "/consent");
            Read(*c, "refreshErrorMessage", s.refreshErrorMessage, "/consent");
            Read(*c, "formLoadErrors", s.formLoadErrors, "/consent");
            Read(*c, "formLoadErrorCode", s.formLoadErrorCode, "/consent");
            Read(*c, "formLoadErrorMessage", s.formLoadErrorMessage, "/consent");
            ReadNumber(*c, "latencySeconds", s.latencySeconds, "/consent");
        }
        for (auto& [key, value] : root.items()) {
            // "_doc" is skipped before the object check, so it may hold a value of any kind.
            if (key == "consent" || key == "_doc") continue;
            const std::string path = "/" + key;
            if (!value.is_object()) throw BadValue(path + ": not an object");
            // Any other key is taken as a network name; an unknown one is stored, not rejected.
            auto& formats = script.ads[key];
            // "all" sets every format of the network; a named format then changes it further.
            SandboxAdScript base;
            if (auto all = value.find("all"); all != value.end()) ReadAd(*all, base, path + "/all");
            for (const char* format : kFormats) {
                // Each format starts from its own copy of the base. With "all" {"fill": false,
                // "noOffers": true} and "banner" {"fill": true}, the interstitial answers no
                // offers while the banner fills.
                SandboxAdScript ad = base;
                if (auto f = value.find(format); f != value.end()) ReadAd(*f, ad, path + "/" + format);
                formats[format] = ad;
            }
            // Unlike unknown keys inside a format, a misspelt format name fails the whole file.
            for (auto& [format, unused] : value.items())
                if (format != "all" && std::find_if(std::begin(kFormats), std::end(kFormats),
                                                    [&](const char* f) { return format == f; }) == std::end(kFormats))
                    throw BadValue(path + "/" + format + ": not an ad format");
        }
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    // Reached only when everything was read, so on failure `out` keeps its previous contents.
    out = std::move(script);
    return true;
}

SandboxScript SandboxScript::Load(const std::string& dataFolder, const engine::Resources* resources) {
    std::optional<std::string> text;
    std::string source;
    if (!dataFolder.empty()) {
        const auto path = std::filesystem::path(dataFolder) / kFileName;
        text = ReadFile(path);
        source = path.string();
    }
    // The resource is tried only when the data folder gave no text. A broken file there does not
    // fall back to the resource but to the defaults.
    if (!text && resources) {
        text = resources->LoadText(kFileName);
        source = resources->Locate(kFileName);
    }
    SandboxScript script;
    if (!text) return script;
    std::string error;
    if (!Parse(*text, script, error)) {
        engine::Log::Error("Sandbox SDKs - " + engine::Log::Quote(source) + " is not used (" + error +
                           "); the defaults play");
        return SandboxScript{};
    }
    // Set after Parse, which replaces the whole script and its source with it.
    script.source = source;
    engine::Log::Info("Sandbox SDKs - behaviour from " + engine::Log::Quote(source));
    return script;
}

} // namespace sdk
