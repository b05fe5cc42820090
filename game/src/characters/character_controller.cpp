#include "game/characters/character_controller.hpp"

#include "game/characters/revive_noti_mgr.hpp"
#include "game/core/audio_manager.hpp"
#include "game/core/event_bus.hpp"
#include "game/core/tags.hpp"
#include "game/core/ui_manager.hpp"
#include "game/session/game_config.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/mathf.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/collision2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "packages/joystick/virtual_joystick.hpp"

#include <algorithm>
#include <cmath>

namespace game {

const CharacterRules FireController::kRules{Element::Fire, "watter", "KeyFire", "Fire", "watter",
                                            "FireDie",     "FireIdle", "FireVic", 40.0f};
const CharacterRules IceController::kRules{Element::Ice, "Fire", "KeyIce", "watter", "Fire",
                                           "IceDie",     "IceIdle", "IceVic", 0.0f};

namespace {

constexpr float kDeathLift = 0.1f;
constexpr float kReviveReach = 5000.0f;
constexpr double kPetReviveSeconds = 1.5;
constexpr double kControlBackSeconds = 1.0;
// Slopes: how far below the feet the ground is still followed (it drops away under a body
// running down a slope), and which surfaces count as sloped and walkable.
constexpr float kSlopeReach = 0.5f;
constexpr float kFlatNormalX = 0.02f;
constexpr float kWalkableNormalY = 0.5f;
// A contact whose normal is this close to horizontal is a wall.
constexpr float kWallNormalX = 0.9f;

bool isSloped(engine::Vec2 normal) {
    return normal.y >= kWalkableNormalY && std::fabs(normal.x) >= kFlatNormalX;
}

void shot(const char* name) {
    if (AudioManager* audio = AudioManager::tryInstance()) audio->shot(name);
}

}  // namespace

// What a collision record says about standing on the other object.
struct CharacterController::Footing {
    int points = 0;
    bool onePointBelow = false;     // exactly one point, below the character
    bool oneStanding = false;       // ... and its normal not exactly horizontal
    bool twoLevelBelow = false;     // exactly two points at one height, below
    engine::Vec2 firstPoint;
};

CharacterController::Footing CharacterController::footingOf(const engine::Collision2D& collision) const {
    Footing footing;
    auto contacts = collision.contacts();
    footing.points = static_cast<int>(contacts.size());
    const float y = transform().position().y;
    if (footing.points >= 1) footing.firstPoint = contacts[0].point;
    if (footing.points == 1) {
        footing.onePointBelow = contacts[0].point.y < y;
        footing.oneStanding = footing.onePointBelow && std::fabs(contacts[0].normal.x) != 1.0f;
    } else if (footing.points == 2) {
        footing.twoLevelBelow = contacts[0].point.y == contacts[1].point.y && contacts[0].point.y < y;
    }
    return footing;
}

engine::Rigidbody2D* CharacterController::body() const {
    return m_body.get();
}

engine::Animator* CharacterController::animator() const {
    return m_animator.get();
}

bool CharacterController::isControlled() const {
    CharacterReferee* referee = CharacterReferee::current();
    if (!referee) return false;
    return referee->fireControlled() == (m_rules->element == Element::Fire);
}

void FireController::awake() {
    if (!SingletonSlot<FireController>::claim(this)) engine().destroy(this);
}

void IceController::awake() {
    if (!SingletonSlot<IceController>::claim(this)) engine().destroy(this);
}

void CharacterController::start() {
    m_body = getComponent<engine::Rigidbody2D>();
    m_collider = getComponent<engine::Collider2D>();
    m_animator = getComponent<engine::Animator>();
    runSpeed = normalSpeed;
    if (m_rules->element == Element::Fire && m_rules->initialRunSpeed != 0.0f && normalSpeed == 0.0f) {
        runSpeed = m_rules->initialRunSpeed;
    }
    // A revive before any standing contact comes back to where the level started.
    revivePosition = transform().position();
}

void CharacterController::update() {
    packages::VirtualJoystick& joystick = packages::VirtualJoystick::of(engine());
    if (isControlled() && gameObject().activeInHierarchy() && canMove) {
        m_horizontalMove = joystick.getAxisRaw("Horizontal") * runSpeed;
        if (!m_jump) m_jump = joystick.getAxisRaw("Jump") >= 1.0f;
    } else {
        m_horizontalMove = 0.0f;
        m_jump = false;
    }
    if (engine::Animator* animator = m_animator.get()) {
        animator->setFloat("rby", m_body ? m_body->velocity().y : 0.0f);
        animator->setInt("move", static_cast<int>(m_horizontalMove));
        animator->setBool("ground", grounded);
    }
}

void CharacterController::fixedUpdate() {
    if (!isControlled() || !gameObject().activeInHierarchy()) {
        m_around = {};
        m_onSlope = false;
        return;
    }
    move(m_horizontalMove * engine().time().fixedDeltaTime(), m_jump);
    m_around = {};  // this step's contacts report afresh
    m_jump = false;
    grounded = false;
    if (!groundCheck) return;
    engine::Vec2 centre = groundCheck->transform().position().xy();
    // Triggers (keys, doors, the surface of a pool) are nothing to stand on: counting them
    // would let a character jump again in mid-air as it passes through one.
    engine::QueryFilter solidOnly{whatIsGround, false, false};
    engine::PhysicsWorld::of(engine()).overlapCircleAll(centre, groundedRadius, solidOnly, m_probeHits);
    for (engine::Collider2D* found : m_probeHits) {
        if (&found->gameObject() != &gameObject()) grounded = true;
    }
}

void CharacterController::noteContacts(const engine::Collision2D& collision) {
    if (!collision.enabled()) return;
    const bool fixed = collision.rigidbody() == nullptr;
    const float y = transform().position().y;
    for (const engine::ContactPoint2D& contact : collision.contacts()) {
        if (std::fabs(contact.normal.x) >= kWallNormalX) {
            Wall& side = contact.normal.x < 0.0f ? m_around.wallRight : m_around.wallLeft;
            side = std::max(side, fixed ? Wall::Fixed : Wall::Movable);
        }
        // Fixed ground only: a box or the other character below is no slope to run along.
        if (!fixed || contact.point.y >= y || !isSloped(contact.normal)) continue;
        std::optional<engine::Vec2>& kept = contact.normal.x < 0.0f ? m_around.slopeRisingRight : m_around.slopeRisingLeft;
        if (!kept || std::fabs(contact.normal.x) > std::fabs(kept->x)) kept = contact.normal;
    }
}

std::optional<engine::Vec2> CharacterController::slopeUnderFeet(float direction) {
    // Climbing: the slope it touches, also the face it runs into at the foot of a ramp. Once
    // it no longer touches one it has reached the top, even while its centre is still over it.
    const std::optional<engine::Vec2>& climb = direction > 0.0f ? m_around.slopeRisingRight : m_around.slopeRisingLeft;
    if (direction != 0.0f && climb) return climb;
    if (direction == 0.0f && (m_around.slopeRisingRight || m_around.slopeRisingLeft)) {
        return m_around.slopeRisingRight ? m_around.slopeRisingRight : m_around.slopeRisingLeft;
    }
    // Going down: the ground just below, which drops away under a character running over the
    // top of a ramp. A slope found there rising ahead is one it has just climbed off.
    if (!groundCheck) return std::nullopt;
    engine::Vec2 from = transform().position().xy();
    float reach = from.y - groundCheck->transform().position().y + kSlopeReach;
    if (!(reach > 0.0f)) return std::nullopt;
    engine::QueryFilter solidOnly{whatIsGround, false, false};
    engine::RaycastHit2D hit = engine::PhysicsWorld::of(engine()).raycast(from, {0.0f, -1.0f}, reach, solidOnly);
    // Only fixed ground: a body below (a box, the other character) is no slope to follow.
    if (!hit || hit.collider->attachedRigidbody() || &hit.collider->gameObject() == &gameObject()) return std::nullopt;
    if (!isSloped(hit.normal) || hit.normal.x * direction < 0.0f) return std::nullopt;
    return hit.normal;
}

void CharacterController::move(float amount, bool jumpRequested) {
    engine::Rigidbody2D* rigidbody = m_body.get();
    if (!rigidbody) return;
    engine::Vec2 velocity = rigidbody->velocity();
    // On a slope the vertical speed is the slope's share of the horizontal one, set outright:
    // the character runs along the ground instead of sliding down it or hopping off it, and
    // where a climb levels out it stops rising rather than taking off.
    const float direction = amount > 0.0f ? 1.0f : amount < 0.0f ? -1.0f : 0.0f;
    std::optional<engine::Vec2> slope = canMove && grounded ? slopeUnderFeet(direction) : std::nullopt;
    float groundRise = 0.0f;
    if (canMove && (grounded || airControl)) {
        float drive = amount * 10.0f;
        // Running into a wall only presses against it, and the wall's friction then holds the
        // character, killing a jump along it. So it never drives into fixed walls, nor into a
        // box or the other character once off the ground or leaving it (on the ground it
        // pushes them).
        const bool airborne = !grounded || velocity.y > 0.5f || (jumpRequested && canJump);
        const Wall ahead = drive > 0.0f ? m_around.wallRight : drive < 0.0f ? m_around.wallLeft : Wall::None;
        if (ahead == Wall::Fixed || (ahead == Wall::Movable && airborne)) drive = 0.0f;
        engine::Vec3 target{drive, velocity.y};
        bool followGround = false;
        if (slope) {
            target.y = -target.x * slope->x / slope->y;
            followGround = true;
        } else if (m_onSlope && grounded && velocity.y > 0.0f) {
            target.y = 0.0f;
            followGround = true;
        }
        engine::Vec3 next = engine::mathf::smoothDamp(engine::Vec3(velocity), target, m_smoothing, movementSmoothing,
                                                      engine().time().deltaTime());
        if (followGround) {
            next.y = target.y;
            m_smoothing.y = 0.0f;
            groundRise = target.y;
        }
        rigidbody->setVelocity(next.xy());
        if ((amount > 0.0f && !facingRight) || (amount < 0.0f && facingRight)) flip();
    }
    m_onSlope = slope.has_value();
    // The jump test measures the vertical speed against the ground's own, so a jump works
    // running up or down a slope and rises as high as from flat ground.
    if (grounded && jumpRequested && canJump && rigidbody->velocity().y - groundRise < 0.5f) {
        grounded = false;
        if (slope) rigidbody->setVelocity({rigidbody->velocity().x, 0.0f});
        rigidbody->addForce({0.0f, jumpForce}, engine::ForceMode2D::Force);
        shot("JumpIce");
        detach();
    }
}

void CharacterController::flip() {
    facingRight = !facingRight;
    engine::Vec3 scale = transform().localScale();
    scale.x = -scale.x;
    transform().setLocalScale(scale);
}

void CharacterController::ride(engine::GameObject& surface) {
    if (m_riding.get() == &surface) return;
    transform().setParent(&surface.transform(), true);
    m_riding = &surface;
}

void CharacterController::detach() {
    if (transform().parent()) transform().setParent(nullptr, true);
    m_riding = nullptr;
}

void CharacterController::onSnow() {
    canJump = false;
    runSpeed = m_rules->element == Element::Fire ? maxSpeed : minSpeed;
}

void CharacterController::offSnow() {
    canJump = true;
    runSpeed = normalSpeed;
}

void CharacterController::rememberRevivePosition(const engine::Collision2D& collision, engine::Vec2 point) {
    auto marked = [](const engine::GameObject& object) {
        for (const auto& component : object.components()) {
            if (dynamic_cast<const NoRevivePosition*>(component.get())) return true;
        }
        return false;
    };
    if (marked(*collision.gameObject())) return;
    // The touched collider may sit on a child of the marked object, which carries the body.
    if (engine::Rigidbody2D* carrier = collision.rigidbody(); carrier && marked(carrier->gameObject())) return;
    revivePosition = {point.x, point.y + 1.0f, 0.0f};
}

void CharacterController::onCollisionEnter(const engine::Collision2D& collision) {
    noteContacts(collision);
    engine::GameObject* other = collision.gameObject();
    if (!other) return;
    const std::string& tag = other->tag();
    Footing footing = footingOf(collision);
    const bool fire = m_rules->element == Element::Fire;
    if (collision.enabled() && tag != tags::kBox) {
        bool standing = footing.oneStanding || footing.twoLevelBelow;
        if (standing) {
            if (fire) grounded = true;
            if (tag != tags::kSnow && tag != tags::kFinish && tag != m_rules->noRideTag) ride(*other);
        }
    }
    if (tag == tags::kSnow || tag == tags::kFrozen) onSnow();
    if (fire && tag == tags::kBox && footing.onePointBelow) grounded = true;
}

void CharacterController::onCollisionStay(const engine::Collision2D& collision) {
    noteContacts(collision);
    engine::GameObject* other = collision.gameObject();
    if (!other) return;
    const std::string& tag = other->tag();
    const bool fire = m_rules->element == Element::Fire;
    if (collision.enabled() && tag != tags::kBox && tag != tags::kBlack && tag != tags::kGift &&
        tag != m_rules->ignoredStayTag) {
        Footing footing = footingOf(collision);
        const float verticalSpeed = m_body ? m_body->velocity().y : 0.0f;
        const bool settled = verticalSpeed <= 0.1f;
        const bool rideable = tag != tags::kSnow && tag != tags::kFinish && tag != tags::kWater;
        if (footing.onePointBelow) {
            rememberRevivePosition(collision, footing.firstPoint);
            bool standing = settled && footing.oneStanding;
            if (fire && standing) grounded = true;
            if (!fire && standing && rideable) ride(*other);
        } else if (footing.twoLevelBelow && settled) {
            rememberRevivePosition(collision, footing.firstPoint);
            if (fire) grounded = true;
            if (!fire && rideable) ride(*other);
        }
    }
    if (tag == tags::kSnow || tag == tags::kFrozen) onSnow();
    if (fire && tag == tags::kBox && footingOf(collision).onePointBelow) grounded = true;
}

void CharacterController::onCollisionExit(const engine::Collision2D& collision) {
    engine::GameObject* other = collision.gameObject();
    if (!other) return;
    if (m_rules->element == Element::Fire && collision.enabled() && m_riding.get() == other) detach();
    if (other->tag() == tags::kSnow || other->tag() == tags::kFrozen) offSnow();
}

void CharacterController::onTriggerEnter(engine::Collider2D& other) {
    const std::string& tag = other.gameObject().tag();
    if (tag == m_rules->killTag || tag == tags::kBlack) die();
    if (tag == m_rules->keyTag) hasKey = true;
    if (m_rules->element == Element::Ice && tag == tags::kIceWater) offSnow();
}

void CharacterController::die() {
    if (dead) return;  // a second kill while dead changes nothing
    dead = true;
    m_deathHandled = false;
    if (glow) glow->setActive(false);
    if (engine::Animator* animator = m_animator.get()) {
        animator->setEnabled(true);
        animator->play(m_rules->dieState, -1, 0.0f);
        animator->setBool("isDie", true);
    }
    canMove = false;
    canJump = false;
    if (m_collider) m_collider->setEnabled(false);
    shot("Die");
    if (engine::Rigidbody2D* rigidbody = m_body.get()) {
        rigidbody->setVelocity({0.0f, kDeathLift});
        rigidbody->setBodyType(engine::RigidbodyType2D::Kinematic);
    }
}

void CharacterController::deathAnimationEnded() {
    // A looping or re-entered death clip acts once per death.
    if (!dead || m_deathHandled) return;
    m_deathHandled = true;
    GameConfig config = GameConfig::current();
    bool fire = m_rules->element == Element::Fire;
    bool hasPet = fire ? config.hasPetFire() : config.hasPetIce();
    if (!hasPet) {
        if (CharacterReferee* referee = CharacterReferee::current()) referee->characterDied();
        return;
    }
    startRoutine(petRevive());
    if (ReviveNotiMgr* notice = ReviveNotiMgr::tryInstance()) notice->showReviveNoti(fire);
}

engine::Routine CharacterController::petRevive() {
    co_await engine::waitSeconds(kPetReviveSeconds);
    // A revive paid in the meantime keeps the pet for another time.
    if (!dead) co_return;
    revive();
    GameConfig config = GameConfig::current();
    if (m_rules->element == Element::Fire) config.setHasPetFire(false);
    else config.setHasPetIce(false);
    EventBus::instance().post(EventId::UpdateCoin, this);
}

void CharacterController::revive() {
    engine().time().setTimeScale(1.0f);
    dead = false;
    m_deathHandled = false;
    engine::log::info("Hoi sinh");
    if (UIManager* ui = UIManager::tryInstance()) ui->showPage("GamePage");
    if (engine::Animator* animator = m_animator.get()) {
        animator->setBool("isDie", false);
        animator->play(m_rules->idleState, -1, 0.0f);
    }
    engine::Vec3 at = transform().position();
    engine::Vec3 to = engine::mathf::moveTowards(at, revivePosition, kReviveReach);
    transform().setPosition(to);
    if (glow) glow->setActive(true);
    if (m_collider) m_collider->setEnabled(true);
    if (engine::Rigidbody2D* rigidbody = m_body.get()) {
        rigidbody->setVelocity({});
        rigidbody->setBodyType(engine::RigidbodyType2D::Dynamic);
    }
    if (m_rules->element == Element::Fire) {
        startRoutine(controlBack());
    } else {
        canMove = true;
        canJump = true;
    }
    if (reviveEffect) engine().instantiate(*reviveEffect, transform().position(), transform().rotation());
    EventBus::instance().post(EventId::RevivePlayer, this);
}

engine::Routine CharacterController::controlBack() {
    co_await engine::waitSeconds(kControlBackSeconds);
    if (dead) co_return;  // killed again meanwhile: its next revive gives control back
    canJump = true;
    canMove = true;
}

void CharacterController::openDoor() {
    canMove = false;
    canJump = false;
    if (engine::Rigidbody2D* rigidbody = m_body.get()) rigidbody->setVelocity({});
}

void CharacterController::victoryAnimationEnded() {
    if (m_rules->element != Element::Fire) return;
    if (CharacterReferee* referee = CharacterReferee::current()) referee->victoryAnimationEnded();
}

namespace {
template <typename T>
void registerCharacter(engine::ComponentRegistry& registry, const char* name) {
    registry.add<T>(name)
        .field("arrow", &T::arrow)
        .field("glow", &T::glow)
        .field("petSpot", &T::petSpot)
        .field("groundCheck", &T::groundCheck)
        .field("reviveEffect", &T::reviveEffect)
        .field("whatIsGround", &T::whatIsGround)
        .field("airControl", &T::airControl)
        .field("jumpForce", &T::jumpForce)
        .field("movementSmoothing", &T::movementSmoothing)
        .field("groundedRadius", &T::groundedRadius)
        .field("normalSpeed", &T::normalSpeed)
        .field("maxSpeed", &T::maxSpeed)
        .field("minSpeed", &T::minSpeed)
        .operation("pDie", &T::deathAnimationEnded)
        .operation("pVic", &T::victoryAnimationEnded)
        .operation("hoisinh", &T::revive)
        .operation("OpenDoor", &T::openDoor);
}
}  // namespace

void registerCharacterComponents(engine::ComponentRegistry& registry) {
    registerCharacter<FireController>(registry, "FireController");
    registerCharacter<IceController>(registry, "IceController");
}

}  // namespace game
