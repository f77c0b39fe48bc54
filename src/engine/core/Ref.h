#pragma once
// Ref<T>: a non-owning handle to an object or component that reads as null once it is destroyed.
#include "engine/core/Handle.h"

#include <functional>
#include <type_traits>

namespace engine {

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _id(target ? static_cast<const EngineObject*>(target)->Id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    [[nodiscard]] T* Get() const { return static_cast<T*>(HandleTable::Resolve(_id)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    [[nodiscard]] bool IsNull() const { return Get() == nullptr; }
    [[nodiscard]] ObjectId Id() const { return _id; }
    // Equality of the referenced object; two dead handles are both null and so equal.
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(std::nullptr_t) const { return IsNull(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    ObjectId _id;
};

// Hashing by identity (id of the object it was taken from), for maps keyed by handle.
struct RefHash {
    template <class T> size_t operator()(const Ref<T>& r) const {
        return std::hash<uint64_t>()((static_cast<uint64_t>(r.Id().slot) << 32) | r.Id().generation);
    }
};

} // namespace engine
