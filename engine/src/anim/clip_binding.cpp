/*
 * Connects the targets of an AnimationClip to live objects below a root and writes sampled curve
 * values to them. bind looks up each target once and keeps handles in m_targets, parallel to the
 * clip's own target list. apply then goes through both lists for a given time, looking a target up
 * again only when something it had found has since been destroyed. Missing objects or components
 * cause a warning, and the rest of the clip still plays.
 */
#include "engine/anim/clip_binding.hpp"

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace engine {

namespace {
// As Transform::find, but passing over objects whose destroy is pending: a binding to one
// would go stale at the end of the frame while a live namesake goes unanimated.
GameObject* findLive(GameObject& root, std::string_view path) {
    // An empty path names the root itself. For "body/arm" the loop first looks for "body" among
    // the root's children, then for "arm" among the children of that one. The first live namesake
    // is taken at each level, and there is no return to a later sibling if the rest of the path
    // fails below it.
    GameObject* current = &root;
    while (current && !path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        GameObject* next = nullptr;
        for (Transform* child : current->transform().children()) {
            GameObject& candidate = child->gameObject();
            if (!candidate.destroyRequested() && candidate.name() == name) {
                next = &candidate;
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return current;
}
}  // namespace

// Stores only the address of the clip, so the clip must outlive the binding or reset must be
// called first. `owner` is the text that opens the warnings. Binding again replaces the earlier
// targets.
void ClipBinding::bind(const AnimationClip& clip, GameObject& root, std::string owner) {
    m_clip = &clip;
    m_root = &root;
    m_owner = std::move(owner);
    m_targets.assign(clip.targets().size(), Target{});
    for (std::size_t i = 0; i < m_targets.size(); ++i) resolve(i);
}

void ClipBinding::reset() {
    m_clip = nullptr;
    m_root.reset();
    m_targets.clear();
}

void ClipBinding::resolve(std::size_t index) {
    const ClipTarget& source = m_clip->targets()[index];
    Target& target = m_targets[index];
    // Cleared first, so that a failed lookup leaves unset handles. isStale then reports false for
    // this target and the warning below is not repeated on each apply.
    target = Target{};
    GameObject* root = m_root.get();
    if (!root) return;
    GameObject* object = findLive(*root, source.path);
    if (!object) {
        log::warn("{}: clip '{}' animates '{}', which does not exist", m_owner, m_clip->name(), source.path);
        return;
    }
    target.object = object;
    if (source.animatesColor) {
        target.color = object->getComponent<ColorTarget>();
        if (target.color) {
            // ColorTarget is an interface without a handle of its own, so the cast crosses over to
            // the Component that implements it. The handle to that component is what tells isStale
            // that target.color no longer points to anything.
            target.colorOwner = dynamic_cast<Component*>(target.color);
        } else {
            log::warn("{}: clip '{}' animates the colour of '{}', which has no colour target", m_owner,
                      m_clip->name(), object->name());
        }
    }
    if (source.animatesSprite) {
        target.sprite = object->getComponent<SpriteTarget>();
        if (target.sprite) {
            target.spriteOwner = dynamic_cast<Component*>(target.sprite);
        } else {
            log::warn("{}: clip '{}' animates the sprite of '{}', which has no sprite target", m_owner,
                      m_clip->name(), object->name());
        }
    }
}

bool ClipBinding::isStale(const Target& target) {
    // A handle that was set and reads null now: its object or component has been destroyed.
    // Targets never found have unset handles and are not looked for again.
    return (target.object.wasAssigned() && !target.object) ||
           (target.colorOwner.wasAssigned() && !target.colorOwner) ||
           (target.spriteOwner.wasAssigned() && !target.spriteOwner);
}

void ClipBinding::apply(float time) {
    if (!m_clip) return;
    const std::vector<ClipTarget>& sources = m_clip->targets();
    for (std::size_t i = 0; i < m_targets.size(); ++i) {
        // The stale check has to come before applyTarget, which uses the plain color and sprite
        // pointers without testing their owners.
        if (isStale(m_targets[i])) resolve(i);
        applyTarget(sources[i], m_targets[i], time);
    }
}

// Starts from the object's present values and lets each curve replace one channel, so channels
// without a curve are kept. With a lone PositionX curve giving 3, an object at (1, 2, 0) moves to
// (3, 2, 0).
void ClipBinding::applyTarget(const ClipTarget& source, Target& target, float time) {
    GameObject* object = target.object.get();
    if (!object) return;
    Transform& transform = object->transform();
    const Vec3 oldPosition = transform.localPosition();
    const float oldRotation = transform.localRotation();
    const Vec3 oldScale = transform.localScale();
    Vec3 position = oldPosition;
    float rotation = oldRotation;
    Vec3 scale = oldScale;
    const Color oldColor = target.color ? target.color->animatedColor() : Color{};
    Color color = oldColor;
    // -1 means that the clip has no Active curve, and the object's active state is then left
    // alone.
    int active = -1;

    for (const AnimationCurve& curve : source.curves) {
        switch (curve.property) {
        case ClipProperty::PositionX: position.x = curve.evaluate(time); break;
        case ClipProperty::PositionY: position.y = curve.evaluate(time); break;
        case ClipProperty::PositionZ: position.z = curve.evaluate(time); break;
        case ClipProperty::Rotation: rotation = curve.evaluate(time); break;
        case ClipProperty::ScaleX: scale.x = curve.evaluate(time); break;
        case ClipProperty::ScaleY: scale.y = curve.evaluate(time); break;
        case ClipProperty::ScaleZ: scale.z = curve.evaluate(time); break;
        case ClipProperty::ColorR: color.r = curve.evaluate(time); break;
        case ClipProperty::ColorG: color.g = curve.evaluate(time); break;
        case ClipProperty::ColorB: color.b = curve.evaluate(time); break;
        case ClipProperty::ColorA: color.a = curve.evaluate(time); break;
        case ClipProperty::Active: active = curve.evaluate(time) >= 0.5f ? 1 : 0; break;
        case ClipProperty::Sprite:
            // Sprites are set right here on each call, without the comparison with old values that
            // the other properties get below.
            if (target.sprite) target.sprite->setAnimatedSprite(curve.spriteAt(time));
            break;
        }
    }
    // Unchanged values are not written, so a held pose does not flag the transform as
    // moved (the physics layer would push it into the simulation every frame).
    if (!(position == oldPosition)) transform.setLocalPosition(position);
    if (rotation != oldRotation) transform.setLocalRotation(rotation);
    if (!(scale == oldScale)) transform.setLocalScale(scale);
    if (target.color && !(color == oldColor)) target.color->setAnimatedColor(color);
    // Last: activation runs enable/disable calls that may change anything.
    if (active >= 0) object->setActive(active == 1);
}

}  // namespace engine
