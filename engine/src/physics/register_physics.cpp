/*
 * Describes the physics components to the registry: each gets a string name, its settings as
 * member pointers and, for Rigidbody2D, two operations. The enum tables above the registration
 * pair values with their text, and colliderFields adds the settings common to the five colliders
 * before each one's own. Runtime state such as velocity or pending moves is not registered here.
 */
#include "engine/physics/register_physics.hpp"

#include "engine/core/field_codec.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/capsule_collider2d.hpp"
#include "engine/physics/circle_collider2d.hpp"
#include "engine/physics/edge_collider2d.hpp"
#include "engine/physics/platform_effector2d.hpp"
#include "engine/physics/polygon_collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace engine {

// A specialization must be declared before any code that would instantiate it, so these tables
// stand ahead of the registration. The strings are independent of the enumerators: renaming one in
// C++ leaves its text as it was.
template <>
struct EnumNames<RigidbodyType2D> {
    static constexpr std::pair<std::string_view, RigidbodyType2D> names[] = {
        {"Dynamic", RigidbodyType2D::Dynamic},
        {"Kinematic", RigidbodyType2D::Kinematic},
        {"Static", RigidbodyType2D::Static},
    };
};

template <>
struct EnumNames<RigidbodySleepMode2D> {
    static constexpr std::pair<std::string_view, RigidbodySleepMode2D> names[] = {
        {"NeverSleep", RigidbodySleepMode2D::NeverSleep},
        {"StartAwake", RigidbodySleepMode2D::StartAwake},
        {"StartAsleep", RigidbodySleepMode2D::StartAsleep},
    };
};

template <>
struct EnumNames<CapsuleDirection2D> {
    static constexpr std::pair<std::string_view, CapsuleDirection2D> names[] = {
        {"Vertical", CapsuleDirection2D::Vertical},
        {"Horizontal", CapsuleDirection2D::Horizontal},
    };
};

namespace {

// The settings every collider shares, registered on the concrete type.
template <typename T>
TypeBuilder<T>& colliderFields(TypeBuilder<T>&& builder) {
    // The builder's type depends on T, so `template` is needed for `<` to open an argument list.
    // For an inherited member, &T::offset is a pointer to a member of the base class, so the field
    // type is spelled out instead of deduced. The builder may be a temporary; use the returned
    // reference within the same statement.
    return builder.template field<bool>("isTrigger", &T::isTrigger)
        .template field<Vec2>("offset", &T::offset)
        .template field<float>("friction", &T::friction)
        .template field<float>("bounciness", &T::bounciness);
}

}  // namespace

void registerPhysicsComponents(ComponentRegistry& registry) {
    // A write through a member pointer runs no setter, so a change to mass made this way does not
    // itself call applySettingsNow.
    registry.add<Rigidbody2D>("Rigidbody2D")
        .field("bodyType", &Rigidbody2D::bodyType)
        .field("mass", &Rigidbody2D::mass)
        .field("gravityScale", &Rigidbody2D::gravityScale)
        .field("fixedRotation", &Rigidbody2D::fixedRotation)
        .field("linearDrag", &Rigidbody2D::linearDrag)
        .field("angularDrag", &Rigidbody2D::angularDrag)
        .field("sleepMode", &Rigidbody2D::sleepMode)
        .operation("WakeUp", &Rigidbody2D::wakeUp)
        .operation("Sleep", &Rigidbody2D::sleep);
    colliderFields(registry.add<BoxCollider2D>("BoxCollider2D")).field("size", &BoxCollider2D::size);
    colliderFields(registry.add<CircleCollider2D>("CircleCollider2D")).field("radius", &CircleCollider2D::radius);
    colliderFields(registry.add<CapsuleCollider2D>("CapsuleCollider2D"))
        .field("size", &CapsuleCollider2D::size)
        .field("direction", &CapsuleCollider2D::direction);
    colliderFields(registry.add<PolygonCollider2D>("PolygonCollider2D")).field("points", &PolygonCollider2D::points);
    colliderFields(registry.add<EdgeCollider2D>("EdgeCollider2D")).field("points", &EdgeCollider2D::points);
    // Not a collider, so it is added without the shared collider settings.
    registry.add<PlatformEffector2D>("PlatformEffector2D")
        .field("useOneWay", &PlatformEffector2D::useOneWay)
        .field("surfaceArc", &PlatformEffector2D::surfaceArc)
        .field("rotationalOffset", &PlatformEffector2D::rotationalOffset);
}

}  // namespace engine
