#pragma once
// ValidatedComponent: a component whose set-up is prepared before its own set-up runs. Derived
// classes put their set-up in OnAwake(), never in Awake().
//
// Preparing a component, once, when it is set up:
//   1. fills its AutoLink fields with the component of the field's type on its own object;
//   2. checks its authored fields (ValidateComponent) and writes one error-log line per problem;
//   3. prepares, first, the other ValidatedComponents of its object, then those its reference fields
//      point to (a referenced object: the ValidatedComponents on it), so their OnAwake has run;
//   4. runs its OnAwake.
// A dependency is prepared only if it is in a scene (templates never run); an inactive one is
// prepared too, since the dependant relies on it. A reference cycle is cut where it closes: the
// component that closes it is prepared without waiting for the one already being prepared. As the
// components of one object all wait for each other, the one the engine reaches first is set up last.
// OnAwake runs once, whether the engine's Awake or another component's preparation comes first.
//
// A type marked CanBeAddedInRuntime (TypeBuilder::MarkCanBeAddedInRuntime) that code adds to an
// object already in a scene skips steps 1 to 3 (its fields are set by that code, after it is added)
// and writes an info-log line saying so.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {

class ValidatedComponent : public Component {
    BV_COMPONENT(ValidatedComponent, Component)
public:
    void Awake() final;

    // True once its OnAwake has been called.
    [[nodiscard]] bool IsSetUp() const { return _state == State::SetUp; }

protected:
    // The component's own set-up, after its preparation.
    virtual void OnAwake() {}

private:
    enum class State { NotPrepared, Preparing, SetUp };
    static void Prepare(ValidatedComponent& component);
    State _state = State::NotPrepared;
};

} // namespace engine
