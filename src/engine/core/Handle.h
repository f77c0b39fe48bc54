#pragma once
// Generational handles for engine objects: a slot index plus a generation. A handle whose object
// was destroyed reads as null, and a slot reused by a new object rejects the old handle.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class EngineObject;

struct ObjectId {
    uint32_t slot = 0; // 0 is never used: a zero id is null
    uint32_t generation = 0;
    constexpr bool operator==(const ObjectId&) const = default;
    [[nodiscard]] constexpr bool IsNull() const { return slot == 0; }
};

// The slot table behind every handle. Main thread only.
class HandleTable {
public:
    static ObjectId Register(EngineObject* object);
    static void Unregister(ObjectId id);
    [[nodiscard]] static EngineObject* Resolve(ObjectId id);
    [[nodiscard]] static size_t LiveCount();
};

// Base of objects and components: anything a handle may point to.
class EngineObject {
public:
    EngineObject();
    virtual ~EngineObject();
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;
    [[nodiscard]] ObjectId Id() const { return _id; }

private:
    ObjectId _id;
};

} // namespace engine
