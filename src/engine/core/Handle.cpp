/*
 * Keeps one process-wide table that gives an engine object its id during construction and takes
 * the id back at destruction. The slot freed last is reused first, and its generation goes up at
 * release, so an id resolves only while both of its numbers match the table.
 */
#include "engine/core/Handle.h"

namespace engine {
namespace {

struct Slot {
    EngineObject* object = nullptr;
    uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots{Slot{}}; // slot 0 reserved for null
    std::vector<uint32_t> freeSlots;
    size_t live = 0;
};

Table& TheTable() {
    static Table table;
    return table;
}

} // namespace

ObjectId HandleTable::Register(EngineObject* object) {
    Table& t = TheTable();
    uint32_t index;
    if (!t.freeSlots.empty()) {
        index = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
    }
    t.slots[index].object = object;
    ++t.live;
    return {index, t.slots[index].generation};
}

void HandleTable::Unregister(ObjectId id) {
    Table& t = TheTable();
    if (id.slot == 0 || id.slot >= t.slots.size()) return;
    Slot& s = t.slots[id.slot];
    // Stops a second release of the same id, which would put the slot on the free list twice and
    // hand it to two objects. Releasing {1, 1} moves slot 1 to generation 2, so {1, 1} fails here.
    if (s.generation != id.generation) return;
    s.object = nullptr;
    ++s.generation; // every handle to the old object now reads as null
    t.freeSlots.push_back(id.slot);
    --t.live;
}

EngineObject* HandleTable::Resolve(ObjectId id) {
    Table& t = TheTable();
    if (id.slot == 0 || id.slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.slot];
    return s.generation == id.generation ? s.object : nullptr;
}

size_t HandleTable::LiveCount() { return TheTable().live; }

EngineObject::EngineObject() : _id(HandleTable::Register(this)) {}
EngineObject::~EngineObject() { HandleTable::Unregister(_id); }

} // namespace engine
