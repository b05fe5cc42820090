#pragma once
// The two playable characters. Each runs and jumps under the virtual joystick while it is the
// controlled one, stands on and rides what it touches by the contact rules of its element,
// dies on the element it cannot touch, and comes back at the last place it stood. The fire and
// the ice character are twins: one class with a table of the rules that differ.
#include "game/core/scene_singleton.hpp"

#include "engine/core/layers.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Collider2D;
class Collision2D;
class Rigidbody2D;
}  // namespace engine

namespace game {

enum class Element { Fire, Ice };

/// What a character needs of the running level: who is controlled, and where a death or the
/// end of the victory animation goes. The level's session manager installs itself here.
class CharacterReferee {
public:
    virtual ~CharacterReferee() = default;
    virtual bool fireControlled() const = 0;
    /// A character died and no pet brings it back.
    virtual void characterDied() = 0;
    /// The fire character's victory animation has ended.
    virtual void victoryAnimationEnded() = 0;

    static CharacterReferee* current() { return s_current; }
    static void install(CharacterReferee* referee) { s_current = referee; }
    static void uninstall(CharacterReferee* referee) {
        if (s_current == referee) s_current = nullptr;
    }

private:
    static inline CharacterReferee* s_current = nullptr;
};

/// Marks ground that is no place to come back to (vanishing ice): standing on it does not move
/// the revive position.
class NoRevivePosition {
public:
    virtual ~NoRevivePosition() = default;
};

/// The rules in which the two characters differ.
struct CharacterRules {
    Element element;
    const char* killTag;          // trigger tag that kills it besides "black"
    const char* keyTag;
    const char* noRideTag;        // besides "snow" and "Finish": "Fire" for fire, "watter" for ice
    const char* ignoredStayTag;   // besides "box", "black", "Gif": "watter" for fire, "Fire" for ice
    const char* dieState;
    const char* idleState;
    const char* victoryState;
    float initialRunSpeed;
};

class CharacterController : public engine::Component {
public:
    // Scene settings.
    engine::Ref<engine::GameObject> arrow;        // shown over the controlled character
    engine::Ref<engine::GameObject> glow;         // hidden while dead and in the victory scene
    engine::Ref<engine::GameObject> petSpot;      // where this character's pet waits
    engine::Ref<engine::GameObject> groundCheck;  // centre of the ground probe, at the feet
    engine::Ref<engine::GameObject> reviveEffect; // template made where the character revives
    engine::LayerMask whatIsGround = engine::LayerMask::everything();
    bool airControl = true;
    float jumpForce = 400.0f;
    float movementSmoothing = 0.05f;
    float groundedRadius = 0.2f;
    float normalSpeed = 40.0f;
    float maxSpeed = 60.0f;
    float minSpeed = 25.0f;

    // State others read.
    bool dead = false;
    bool hasKey = false;
    bool canMove = true;
    bool canJump = true;
    bool grounded = false;
    bool facingRight = true;
    float runSpeed = 0.0f;
    engine::Vec3 revivePosition{};

    explicit CharacterController(const CharacterRules& rules) : m_rules(&rules) { runSpeed = rules.initialRunSpeed; }

    const CharacterRules& rules() const { return *m_rules; }
    bool isControlled() const;
    engine::Rigidbody2D* body() const;
    engine::Animator* animator() const;

    /// Stops for good (the level is won).
    void openDoor();
    /// Comes back to life at the revive position.
    void revive();
    /// The end of the death animation (an animation event).
    void deathAnimationEnded();
    /// The end of the fire character's victory animation (an animation event).
    void victoryAnimationEnded();
    void die();

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onCollisionEnter(const engine::Collision2D& collision) override;
    void onCollisionStay(const engine::Collision2D& collision) override;
    void onCollisionExit(const engine::Collision2D& collision) override;
    void onTriggerEnter(engine::Collider2D& other) override;

private:
    struct Footing;
    Footing footingOf(const engine::Collision2D& collision) const;
    void move(float amount, bool jumpRequested);
    /// The upward normal of the walkable slope the character runs along in `direction` (-1, 0
    /// or 1), if any: climbing, a slope it touched in the last step; going down, the ground
    /// just below its feet.
    std::optional<engine::Vec2> slopeUnderFeet(float direction);
    void noteContacts(const engine::Collision2D& collision);
    void flip();
    void ride(engine::GameObject& surface);
    void detach();
    void onSnow();
    void offSnow();
    void rememberRevivePosition(const engine::Collision2D& collision, engine::Vec2 point);
    engine::Routine petRevive();
    engine::Routine controlBack();

    const CharacterRules* m_rules;
    engine::Ref<engine::Rigidbody2D> m_body;
    engine::Ref<engine::Collider2D> m_collider;
    engine::Ref<engine::Animator> m_animator;
    engine::Ref<engine::GameObject> m_riding;
    engine::Vec3 m_smoothing{};
    float m_horizontalMove = 0.0f;
    bool m_jump = false;
    bool m_onSlope = false;  // the last physics step ran along a slope
    // What the contacts of the last physics step said of the ground and the walls around the
    // character; cleared after each of its steps.
    enum class Wall : std::uint8_t { None, Movable, Fixed };
    struct Surroundings {
        std::optional<engine::Vec2> slopeRisingRight;  // the steepest sloped ground each way
        std::optional<engine::Vec2> slopeRisingLeft;
        Wall wallRight = Wall::None;
        Wall wallLeft = Wall::None;
    };
    Surroundings m_around;
    std::vector<engine::Collider2D*> m_probeHits;  // reused by the ground probe
    bool m_deathHandled = false;  // the death animation's end acts once per death
};

class FireController final : public CharacterController {
public:
    static const CharacterRules kRules;
    FireController() : CharacterController(kRules) {}
    static FireController* instance() { return SingletonSlot<FireController>::instance(); }
    static FireController* tryInstance() { return SingletonSlot<FireController>::tryInstance(); }
    void awake() override;
};

class IceController final : public CharacterController {
public:
    static const CharacterRules kRules;
    IceController() : CharacterController(kRules) {}
    static IceController* instance() { return SingletonSlot<IceController>::instance(); }
    static IceController* tryInstance() { return SingletonSlot<IceController>::tryInstance(); }
    void awake() override;
};

void registerCharacterComponents(engine::ComponentRegistry& registry);

}  // namespace game
