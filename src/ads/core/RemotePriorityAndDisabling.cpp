/*
 * Decides from a priority document which ad adapters are used and in what order. Process starts a
 * routine that downloads the document; one that parses is saved and applied, otherwise Complete
 * falls back to the saved copy and then to the packed one. RemoveUnusedAndSort fills the caller's
 * lists, and onFinish runs after it. A slow download calls onTimeOut but goes on, so onFinish may
 * follow it. The lists are shared because they are filled in a later frame, after Process has
 * returned.
 */
#include "ads/core/RemotePriorityAndDisabling.h"

#include "ads/core/RemotePriorityUriProvider.h"
#include "engine/assets/Resources.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "services/config/TargetStore.h"
#include "services/container/Container.h"
#include "services/shared/ISignalService.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ads {

namespace fs = std::filesystem;

namespace {

// A request that hangs must end some time; the server answers in well under a second.
constexpr double kRequestTimeoutSeconds = 60;

void Info(const std::string& text) {
    engine::Log::Info(std::string(RemotePriorityAndDisabling::LOG_NAME) + " - " + text);
}
void Error(const std::string& text) {
    engine::Log::Error(std::string(RemotePriorityAndDisabling::LOG_NAME) + " - " + text);
}

const char* ResultName(engine::HttpResult r) {
    switch (r) {
    case engine::HttpResult::InProgress:
        return "InProgress";
    case engine::HttpResult::Success:
        return "Success";
    case engine::HttpResult::ConnectionError:
        return "ConnectionError";
    case engine::HttpResult::ProtocolError:
        return "ProtocolError";
    case engine::HttpResult::DataProcessingError:
        return "DataProcessingError";
    case engine::HttpResult::Aborted:
        return "ConnectionError"; // the client went away mid-transfer
    }
    return "ConnectionError";
}

// A document names each adapter once; far more entries than there are networks is not ours, and
// each unknown one would write an error line at every start.
constexpr const char* kMaxEntriesSetting = "maxPriorityEntries";
constexpr size_t kDefaultMaxEntries = 32;

size_t MaxEntries() {
    const double n = engine::Settings::Get().Number(kMaxEntriesSetting, static_cast<double>(kDefaultMaxEntries));
    // The range is checked before the cast, because converting a negative or huge double to size_t
    // is undefined. 12.7 becomes 12; 0, NaN or a number above a million gives the default.
    return n >= 1 && n <= 1e6 ? static_cast<size_t>(n) : kDefaultMaxEntries;
}

// The document, or none; `why` then tells a document refused for its size from one that did not parse.
std::optional<InfoFile> Parse(std::string_view text, std::string& why) {
    auto document = TryParse(text);
    // The limit itself is allowed: by default 32 entries pass and 33 are refused. Saved and packed
    // copies go through here too, so lowering the setting can refuse a copy that was accepted
    // earlier.
    if (document && document->ads_priority.size() > MaxEntries()) {
        why = ": " + std::to_string(document->ads_priority.size()) + " entries in ads_priority, more than " +
              kMaxEntriesSetting + " (" + std::to_string(MaxEntries()) + ")";
        return std::nullopt;
    }
    return document;
}

std::string Quoted(std::string_view text) { return engine::Log::Quote(text, '\''); }

std::string FormatSeconds(float s) {
    char buffer[32];
    // Seven significant digits at most and no trailing zeros: 12.5 prints as 12.5 and 3 as 3.
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(s));
    return buffer;
}

} // namespace

RemotePriorityAndDisabling& RemotePriorityAndDisabling::Inst() {
    services::Container* c = services::Container::Application();
    if (!c)
        throw std::logic_error("RemotePriorityAndDisabling::Inst needs the application container of a running engine");
    return c->Resolve<RemotePriorityAndDisabling>();
}

std::string RemotePriorityAndDisabling::PackedCopyName() {
    return "RemotePriority/" + RemotePriorityUriProvider::GetFileNameWithoutXtFor(services::TargetStore::StoreId);
}

std::string RemotePriorityAndDisabling::SavedCopyPath() {
    return (fs::path(engine::Application::PersistentDataPath()) / SavedFileName).string();
}

void RemotePriorityAndDisabling::Process(ImplList all, std::shared_ptr<ImplList> used,
                                         std::shared_ptr<ImplList> removed, engine::Component& corPlayer,
                                         std::function<void()> onTimeOut, std::function<void()> onFinish) {
    // Only an early check that the last fallback can be loaded; the parsed document is thrown
    // away. Passing false keeps a parse failure to the single error line below.
    if (!LoadPackedCopy(false))
        Error("Be carefull! 'Resources/" + PackedCopyName() + ".json' are not exist or not valid!");

    // The completion runs after this call has returned, so it must own the adapter list and cannot
    // refer to the parameter.
    auto allShared = std::make_shared<ImplList>(std::move(all));
    Completion complete = [allShared, used, removed, onFinish = std::move(onFinish)](bool success,
                                                                                     std::optional<InfoFile> document) {
        Complete(success, std::move(document), *allShared, *used, *removed, onFinish);
    };
    corPlayer.StartRoutine(Cor_DownloadFile(RemotePriorityUriProvider::GetLink(services::TargetStore::StoreId),
                                            std::move(onTimeOut), std::move(complete)));
}

engine::Routine RemotePriorityAndDisabling::Cor_DownloadFile(std::string url, std::function<void()> onTimeOut,
                                                             Completion onComplete) {
    // Leaves the caller's frame first, so neither callback can run inside Process, even when the
    // request is finished at once.
    co_await engine::NextFrame();

    std::shared_ptr<engine::HttpRequest> request;
    if (auto* http = engine::Engine::Get().Facilities().http.get()) {
        engine::HttpRequestOptions options;
        options.maxBodyBytes = kMaxPriorityDocumentBytes;
        options.timeoutSeconds = kRequestTimeoutSeconds;
        request = http->Get(url, options);
    } else {
        // A request already finished as a connection error takes the ordinary failure path below,
        // so the stored copies are still tried without an HTTP client.
        request = std::make_shared<engine::HttpRequest>(url);
        request->Finish(engine::HttpResult::ConnectionError, 0, {}, "no HTTP client");
    }
    // Stays 0 during the wait for a signal, so only the wait for the answer that follows counts
    // toward TIMEOUT.
    float spent = 0;

    const services::SignalService signal;
    while (!signal.IsSignalExists()) co_await engine::NextFrame();

    bool timedOut = false;
    while (!request->IsDone()) {
        co_await engine::NextFrame();
        spent += engine::Time::DeltaTime();
        // The flag limits onTimeOut to one call while the loop keeps waiting for the answer.
        if (!timedOut && spent > TIMEOUT) {
            timedOut = true;
            Error("downloading is very long! We must confirm init system! Downloading will be continued and finished!");
            if (onTimeOut) onTimeOut();
        }
    }

    Info("downloading time=" + FormatSeconds(spent));

    if (request->Result() == engine::HttpResult::Success) {
        const std::string& body = request->Body();
        std::string why;
        if (auto document = Parse(body, why)) {
            // Saved only after parsing, so a broken answer cannot replace the last good copy. The
            // raw body is kept, including keys the parser ignores.
            Save(body);
            onComplete(true, std::move(document));
        } else {
            Error("Can't parse DOWNLOADED json file " + Quoted(body) + why);
            onComplete(false, std::nullopt);
        }
    } else {
        // The kind alone cannot tell a refused redirect from a time-out or an over-long answer.
        std::string line = std::string("DOWNLOAD ERROR: request.result=") + ResultName(request->Result());
        if (!request->Error().empty()) line += " (" + engine::Log::Quote(request->Error()) + ")";
        Error(line);
        onComplete(false, std::nullopt);
    }
}

void RemotePriorityAndDisabling::Complete(bool success, std::optional<InfoFile> document, const ImplList& all,
                                          ImplList& used, ImplList& removed, const std::function<void()>& onFinish) {
    if (!success) {
        document = LoadSavedCopy();
        if (!document) document = LoadPackedCopy(true);
        if (!document) {
            // With no document from any source the lists stay as the caller passed them, but
            // onFinish still runs, so whoever waits for it can go on.
            if (onFinish) onFinish();
            return;
        }
    }
    RemoveUnusedAndSort(all, used, removed, *document);
    if (onFinish) onFinish();
}

std::optional<InfoFile> RemotePriorityAndDisabling::LoadSavedCopy() {
    const std::string path = SavedCopyPath();
    std::error_code ec;
    // Having no file is normal until a download has succeeded, so this returns without an error
    // line.
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    // Only a download that parsed writes the file, so a larger one is not ours: refuse it unread.
    const auto size = fs::file_size(path, ec);
    std::string text;
    if (!ec && size <= kMaxPriorityDocumentBytes) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream buffer;
        buffer << in.rdbuf();
        text = buffer.str();
    } else {
        // Text starting with '<' is never valid JSON, so Parse refuses it and the error line shows
        // the size in place of the content.
        text = "<" + std::to_string(ec ? 0 : size) + " bytes>";
    }
    std::string why;
    auto document = Parse(text, why);
    if (!document) Error("Can't parse SAVED json file " + Quoted(text) + why);
    return document;
}

std::optional<InfoFile> RemotePriorityAndDisabling::LoadPackedCopy(bool logParseError) {
    const auto text = engine::Engine::Get().GetResources().LoadText(PackedCopyName());
    if (!text) return std::nullopt;
    std::string why;
    auto document = Parse(*text, why);
    // Process passes false because it reports the failure itself; Complete passes true, since by
    // then this copy is the last one left to try.
    if (!document && logParseError) Error("Can't parse RESOURCE's json file " + Quoted(*text) + why);
    return document;
}

void RemotePriorityAndDisabling::Save(const std::string& text) {
    // Written beside the copy and renamed over it, so a crash never leaves half a document.
    const fs::path path = SavedCopyPath();
    const fs::path temp = path.string() + ".tmp";
    {
        // The inner block closes the stream before the rename, which some systems refuse for an
        // open file.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Buffered output may hide a write error such as a full disk; flushing brings it out
        // before the check, and the early return then leaves the previous copy untouched.
        out.flush();
        if (!out) {
            Error("can't write the saved copy " + temp.string());
            return;
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        Error("can't replace the saved copy " + path.string() + ": " + ec.message());
        // The message in ec has been logged already, so it is reused here and a failed clean-up is
        // ignored.
        fs::remove(temp, ec);
    }
}

void RemotePriorityAndDisabling::RemoveUnusedAndSort(const ImplList& all, ImplList& used, ImplList& removed,
                                                     const InfoFile& document) {
    const auto& order = document.ads_priority;
    // Ids come from the network: each is shown as it came unless it would break or swell the line.
    std::vector<std::string> shown;
    shown.reserve(order.size());
    for (const auto& id : order) shown.push_back(engine::Log::Quote(id, '\0'));
    Info(ListToString("APPLY:", shown));

    for (const auto& id : order) {
        const bool found =
            std::any_of(all.begin(), all.end(), [&](const ImplPtr& impl) { return impl && impl->PriorityId() == id; });
        // An unknown id is only reported. It keeps its place in the order but matches no adapter,
        // so the others still sort correctly.
        if (!found) Error("RemotePriority ERROR: " + Quoted(id) + " is not finded in implementations!");
    }

    // Index of the adapter's id in the document, or order.size() when it is not listed. The first
    // match counts if an id is repeated. The adapter must not be null.
    auto position = [&](const ImplPtr& impl) {
        return static_cast<size_t>(std::find(order.begin(), order.end(), impl->PriorityId()) - order.begin());
    };
    // With the order [b, x, a] and the adapters a, b, c the positions are 2, 0 and 3: a and b are
    // used, c is removed, and the sort below gives b, a. An empty order removes every adapter.
    // Null entries go to the removed list, which keeps them away from the sort, where position
    // would dereference them.
    for (const auto& impl : all) {
        if (impl && position(impl) < order.size())
            used.push_back(impl);
        else
            removed.push_back(impl);
    }
    // The whole list is sorted and was not cleared first, so entries the caller left in it are
    // ordered too. Adapters with equal positions keep the order they had.
    std::stable_sort(used.begin(), used.end(),
                     [&](const ImplPtr& a, const ImplPtr& b) { return position(a) < position(b); });

    auto ids = [](const ImplList& list) {
        std::vector<std::string> out;
        // The removed list can hold null entries, so they need a name of their own here.
        for (const auto& impl : list) out.push_back(impl ? impl->ImplId() : std::string("null"));
        return out;
    };
    Info(ListToString("USED:", ids(used)));
    Info(ListToString("REMOVED:", ids(removed)));
}

std::string RemotePriorityAndDisabling::ListToString(const std::string& description,
                                                     const std::vector<std::string>& items) {
    std::string line = description + " (" + std::to_string(items.size()) + ") [";
    // Each item brings its own separator, so two items read "(2) [a, b, ]".
    for (const auto& item : items) line += item + ", ";
    line += "]";
    return line;
}

} // namespace ads
