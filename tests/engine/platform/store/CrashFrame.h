#pragma once
// The frames the crash writer commits and the check the crash test runs on what survived.
// Every key of a frame carries the frame number (or a value derived from it), so a frame applied
// in part shows as keys that disagree.
#include "engine/platform/KeyValueStore.h"

#include <cstdint>
#include <string>
#include <variant>

namespace crash_frame {

constexpr int kIntKeys = 64;
// Some frames clear the store first, so that a torn clear-and-rewrite would show as missing keys.
constexpr int kClearEvery = 40;

inline std::string IntKey(int i) { return "k" + std::to_string(i); }
inline int32_t Checksum(int frame) {
    return static_cast<int32_t>(static_cast<uint32_t>(frame) * 2654435761u ^ 0x5bd1e995u);
}
inline std::string Text(int frame) {
    return "frame " + std::to_string(frame) + " " + std::string(32 * 1024, static_cast<char>('a' + frame % 26));
}

inline void Write(engine::IKeyValueStore& store, int frame) {
    if (frame % kClearEvery == 0) store.DeleteAll();
    for (int i = 0; i < kIntKeys; ++i) store.SetInt(IntKey(i), frame);
    store.SetFloat("float", static_cast<float>(frame));
    store.SetString("text", Text(frame));
    if (frame % 2 != 0)
        store.SetInt("odd", frame);
    else
        store.DeleteKey("odd");
    store.SetInt("sum", Checksum(frame));
    store.SetInt("frame", frame);
}

// The frame the store holds (0 before the first), or what is wrong with it.
inline std::variant<int, std::string> Read(const engine::IKeyValueStore& store) {
    if (!store.HasKey("frame")) {
        if (store.HasKey("sum") || store.HasKey("text") || store.HasKey(IntKey(0)))
            return std::string("keys without a frame number");
        return 0;
    }
    const int frame = store.GetInt("frame", -1);
    const std::string at = "frame " + std::to_string(frame) + ": ";
    if (frame <= 0) return at + "bad frame number";
    for (int i = 0; i < kIntKeys; ++i)
        if (store.GetInt(IntKey(i), -1) != frame)
            return at + IntKey(i) + " = " + std::to_string(store.GetInt(IntKey(i), -1));
    if (store.GetFloat("float", -1) != static_cast<float>(frame))
        return at + "float = " + std::to_string(store.GetFloat("float", -1));
    if (store.GetString("text") != Text(frame)) return at + "text = " + store.GetString("text").substr(0, 20);
    if (store.HasKey("odd") != (frame % 2 != 0)) return at + "odd present on the wrong frame";
    if (store.HasKey("odd") && store.GetInt("odd") != frame) return at + "odd = " + std::to_string(store.GetInt("odd"));
    if (store.GetInt("sum") != Checksum(frame)) return at + "bad checksum";
    return frame;
}

} // namespace crash_frame
