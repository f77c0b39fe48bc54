#include "sdk/kidoz/KidozSdk.h"

#include <vector>

namespace sdk::kidoz {

KidozEvent::Token KidozEvent::Add(Handler handler) {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    const Token token = _next++;
    _handlers.emplace(token, std::move(handler));
    return token;
}

void KidozEvent::Remove(Token token) {
    // Waits for a raise on another thread to end: after Remove the handler is never called.
    std::lock_guard<std::recursive_mutex> guard(_lock);
    _handlers.erase(token);
}

void KidozEvent::Raise(const std::string& text) const {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    // A copy: a handler may remove itself (or another) while it runs.
    std::vector<Handler> handlers;
    handlers.reserve(_handlers.size());
    for (auto& [token, handler] : _handlers) handlers.push_back(handler);
    for (auto& handler : handlers)
        if (handler) handler(text);
}

size_t KidozEvent::Count() const {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    return _handlers.size();
}

} // namespace sdk::kidoz
