/*
 * Adds the walking enemy, spider, trap, shuttle, platform and pin components to the registry,
 * giving each type and its listed fields a string name. The strings are independent of the C++
 * names, so renaming a class or member must leave them as they are for data that uses them to keep
 * matching.
 */
#include "game/mechanisms/movers.hpp"

#include "game/mechanisms/carrying_platform.hpp"
#include "game/mechanisms/fan_pin.hpp"
#include "game/mechanisms/fixed_pin.hpp"
#include "game/mechanisms/shuttle.hpp"
#include "game/mechanisms/spider.hpp"
#include "game/mechanisms/trap_body.hpp"
#include "game/mechanisms/trap_trigger.hpp"
#include "game/mechanisms/walking_enemy.hpp"

#include "engine/core/field_codec.hpp"
#include "engine/core/registry.hpp"

namespace game {

void registerMovers(engine::ComponentRegistry& registry) {
    registry.add<WalkingEnemy>("enemeMove")
        .field("pos1", &WalkingEnemy::pos1)
        .field("pos2", &WalkingEnemy::pos2)
        .field("pos", &WalkingEnemy::pos)
        .field("speed", &WalkingEnemy::speed);
    registry.add<Spider>("SpiderMove").field("pos1", &Spider::pos1).field("pos2", &Spider::pos2).field("pos", &Spider::pos);
    // TrapTrigger and TrapBody work as a pair: the body looks up a TrapTrigger on its enemy object
    // and reads fall from it.
    registry.add<TrapTrigger>("TriggerEF").field("fall", &TrapTrigger::fall).field("enemyFall1", &TrapTrigger::enemyFall1);
    registry.add<TrapBody>("enemyFall").field("enemy", &TrapBody::enemy);
    registry.add<Shuttle>("aroundMe")
        .field("z", &Shuttle::z)
        .field("pos1", &Shuttle::pos1)
        .field("pos2", &Shuttle::pos2)
        .field("pos", &Shuttle::pos)
        .field("speed", &Shuttle::speed);
    registry.add<CarryingPlatform>("PlatformMove");
    registry.add<FanPin>("ChongChongTransform").field("temp", &FanPin::temp);
    registry.add<FixedPin>("ChongChong2Transform").field("point", &FixedPin::point);
}

}  // namespace game
