#pragma once
// AccrualRaiting: a running total of rating points; nothing reads it.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class AccrualRaiting : public engine::Component {
    BV_COMPONENT(AccrualRaiting, engine::Component)
public:
    int amount_all_raiting = 0;
    void Accrual(int quantity) { amount_all_raiting += quantity; }
    void DistributionRaiting() {}
};

} // namespace game
