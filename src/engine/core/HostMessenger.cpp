/*
 * Moves messages between a host channel and components registered by name. DeliverWaiting takes
 * what the channel holds and passes each message to Deliver, which checks the target, the
 * operation and the argument in that order and calls the handler once all have passed. A failed
 * check ends in Refuse, which logs the reason and reports it through the channel. The channel
 * pointer is not owned here, so the channel must outlive its use by the messenger.
 */
#include "engine/core/HostMessenger.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

#include <exception>

namespace engine {

namespace {

// Well-formed UTF-8 without control characters (a host's texts are words, codes and domains).
bool IsPlainText(const std::string& text) {
    // Decodes one character per turn: the lead byte gives the number of bytes that follow and the
    // top bits of the code point, and each following byte adds six bits. C3 A9 starts as 0x03 and
    // becomes 0xE9, which passes; C2 85 becomes 0x85, a control character, and fails.
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t extra = 0;
        uint32_t cp = 0;
        if ((c & 0xe0) == 0xc0) {
            extra = 1;
            cp = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            extra = 2;
            cp = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= text.size()) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(text[i + k]);
            if ((n & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (n & 0x3f);
        }
        // Overlong forms, surrogates, beyond Unicode, and C1 control characters.
        static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // The count of following bytes picks the smallest code point allowed: C0 AF decodes to
        // 0x2F, below kMin[1] = 0x80, and is refused.
        if (cp < kMin[extra] || (cp >= 0xd800 && cp <= 0xdfff) || cp > 0x10ffff || (cp >= 0x80 && cp < 0xa0))
            return false;
        i += extra + 1;
    }
    return true;
}

} // namespace

void HostMessenger::CallHost(const std::string& function) {
    if (_channel) _channel->CallHost(function);
}

void HostMessenger::AddReceiver(const std::string& name, Component& receiver) {
    _receivers[name] = Ref<Component>(&receiver);
}

void HostMessenger::RemoveReceiver(const std::string& name, const Component& receiver) {
    auto it = _receivers.find(name);
    // A receiver that was replaced can't remove its successor, since the stored one must be the
    // caller's. An entry whose reference reads as null is erased whoever asks.
    if (it != _receivers.end() && (it->second.IsNull() || it->second.Get() == &receiver)) _receivers.erase(it);
}

void HostMessenger::DeliverWaiting() {
    if (!_channel) return;
    for (const HostMessage& m : _channel->TakeMessages()) Deliver(m);
}

void HostMessenger::Refuse(const std::string& reason) {
    Log::Error("Host message refused: " + reason);
    if (_channel) _channel->ReportRefusal(reason);
}

bool HostMessenger::Deliver(const HostMessage& m) {
    // A message can arrive with a reason for refusal already set; its other fields are then not
    // looked at.
    if (!m.refused.empty()) {
        Refuse(m.refused);
        return false;
    }
    auto it = _receivers.find(m.target);
    Component* receiver = it == _receivers.end() ? nullptr : it->second.Get();
    if (!receiver) {
        Refuse("no receiver " + Log::Quote(m.target));
        return false;
    }
    const HandlerInfo* handler = receiver->Type().FindHandler(m.operation);
    if (!handler || (!handler->argType.empty() && handler->argType != "string")) {
        Refuse(Log::Quote(m.operation) + " is not an operation of " + Log::Quote(m.target));
        return false;
    }
    if (m.argument) {
        if (handler->argType.empty()) {
            Refuse(Log::Quote(m.operation) + " takes no argument");
            return false;
        }
        if (m.argument->size() > MaxArgumentBytes) {
            Refuse("the argument of " + Log::Quote(m.operation) + " is " + std::to_string(m.argument->size()) +
                   " bytes long, more than " + std::to_string(MaxArgumentBytes));
            return false;
        }
        if (!IsPlainText(*m.argument)) {
            Refuse("the argument of " + Log::Quote(m.operation) + " is not text: " + Log::Quote(*m.argument));
            return false;
        }
    } else if (!handler->argType.empty()) {
        Refuse(Log::Quote(m.operation) + " needs a text argument");
        return false;
    }
    try {
        handler->call(*receiver, m.argument ? HandlerArg(*m.argument) : HandlerArg());
    } catch (const std::exception& e) {
        // The handler ends; the frame goes on.
        Log::Error("Host message " + Log::Quote(m.operation) + " failed: " + e.what());
    }
    // True also after a handler threw a std::exception: the message was accepted, and the host
    // gets no refusal for it.
    return true;
}

} // namespace engine
