/*
 * Keeps a tree of 2D transforms whose world matrices are cached and rebuilt only when asked for.
 * Setters store local values and call markDirty, which flags the whole subtree; localToWorld later
 * climbs to the parent and multiplies back down, and the world getters read its result. World
 * setters and setParent go the other way, using the parent's inverse to find local values. Depth
 * travels beside the matrix as a plain sum of z values.
 */
#include "engine/core/transform.hpp"

#include "engine/core/game_object.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

// The right operand acts on a point first, so a world matrix is parent * local and not the
// reverse.
Affine2 Affine2::operator*(const Affine2& r) const {
    return {a * r.a + c * r.b, b * r.a + d * r.b, a * r.c + c * r.d, b * r.c + d * r.d,
            a * r.tx + c * r.ty + tx, b * r.tx + d * r.ty + ty};
}

Affine2 Affine2::inverse() const {
    float det = determinant();
    // A map squashed flat, for example by a zero scale, has no inverse; a default Affine2 comes
    // back instead of a division by zero.
    if (std::fabs(det) < 1e-20f) return {};
    float inv = 1.0f / det;
    Affine2 result{d * inv, -b * inv, -c * inv, a * inv, 0.0f, 0.0f};
    // The offset has to be undone after the linear part, so it is the old offset sent through the
    // inverted linear part and negated.
    result.tx = -(result.a * tx + result.c * ty);
    result.ty = -(result.b * tx + result.d * ty);
    return result;
}

Affine2 Affine2::compose(Vec2 position, float rotationDegrees, Vec2 scale) {
    float radians = rotationDegrees * kDegToRad;
    float cosine = std::cos(radians);
    float sine = std::sin(radians);
    return {cosine * scale.x, sine * scale.x, -sine * scale.y, cosine * scale.y, position.x, position.y};
}

namespace {

struct Decomposed {
    float rotation;
    Vec2 scale;
};

// Splits a linear map into rotation and scale, putting a mirror on the axis the caller says
// was mirrored before, so a character facing left (negative x scale) stays that way when it
// is re-parented.
Decomposed decompose(const Affine2& m, bool preferMirrorOnY) {
    float lengthX = std::hypot(m.a, m.b);
    float det = m.determinant();
    // With no x axis left there is no angle to read, so rotation is reported as 0 and only the y
    // length survives.
    if (lengthX < 1e-12f) return {0.0f, {0.0f, std::hypot(m.c, m.d)}};
    if (det >= 0.0f || preferMirrorOnY) {
        float rotation = std::atan2(m.b, m.a) * kRadToDeg;
        // For a rotated scale the determinant is x scale times y scale, so dividing by the x
        // length yields y with its sign: scale (2, -3) has determinant -6 and gives -6 / 2 = -3.
        return {rotation, {lengthX, det / lengthX}};
    }
    // The mirror goes on x here, so the x axis is turned round before its angle is read. Scale
    // (-2, 3) without rotation has a = -2 and determinant -6: the angle is 0, x is -2 and y is -6
    // / -2 = 3.
    float rotation = std::atan2(-m.b, -m.a) * kRadToDeg;
    return {rotation, {-lengthX, det / -lengthX}};
}

}  // namespace

namespace {

// Bit for bit, so that a NaN written again still counts as a change.
bool sameBits(Vec3 a, Vec3 b) {
    return std::memcmp(&a, &b, sizeof(Vec3)) == 0;
}

}  // namespace

void Transform::setLocalPosition(Vec3 position) {
    if (m_watchPlacement && !sameBits(position, m_localPosition)) ++s_watchStamp;
    m_localPosition = position;
    markDirty();
}

void Transform::setLocalRotation(float degrees) {
    m_localRotation = degrees;
    markDirty();
}

void Transform::setLocalScale(Vec3 scale) {
    if (m_watchPlacement && !sameBits(scale, m_localScale)) ++s_watchStamp;
    m_localScale = scale;
    markDirty();
}

const Affine2& Transform::localToWorld() const {
    if (m_worldDirty) {
        Affine2 local = Affine2::compose(m_localPosition.xy(), m_localRotation, m_localScale.xy());
        if (m_parent) {
            // The parent's localToWorld must run before its m_worldZ is read on the next line,
            // because that call is what brings the depth up to date.
            m_world = m_parent->localToWorld() * local;
            m_worldZ = m_parent->m_worldZ + m_localPosition.z;
        } else {
            m_world = local;
            m_worldZ = m_localPosition.z;
        }
        m_worldDirty = false;
    }
    return m_world;
}

Vec3 Transform::position() const {
    const Affine2& world = localToWorld();
    return {world.tx, world.ty, m_worldZ};
}

void Transform::setPosition(Vec3 position) {
    if (!m_parent) {
        setLocalPosition(position);
        return;
    }
    const Affine2& parentWorld = m_parent->localToWorld();
    Vec2 local = parentWorld.inverse().apply(position.xy());
    // Depth is only ever added along the chain, so it is undone by subtraction and is unaffected
    // by the parent's scale.
    setLocalPosition({local.x, local.y, position.z - m_parent->position().z});
}

float Transform::rotation() const {
    const Affine2& world = localToWorld();
    return decompose(world, m_localScale.y < 0.0f && m_localScale.x >= 0.0f).rotation;
}

void Transform::setRotation(float degrees) {
    float parentRotation = m_parent ? m_parent->rotation() : 0.0f;
    bool parentMirrored = m_parent && m_parent->localToWorld().determinant() < 0.0f;
    // Under a mirrored parent a positive local turn appears as a negative world turn, so the
    // subtraction swaps sides. With the parent at 30 and a wanted 10, the local angle is 30 - 10 =
    // 20.
    setLocalRotation(parentMirrored ? parentRotation - degrees : degrees - parentRotation);
}

Vec3 Transform::lossyScale() const {
    Decomposed parts = decompose(localToWorld(), m_localScale.y < 0.0f && m_localScale.x >= 0.0f);
    float parentZ = m_parent ? m_parent->lossyScale().z : 1.0f;
    return {parts.scale.x, parts.scale.y, m_localScale.z * parentZ};
}

Vec2 Transform::transformDirection(Vec2 local) const {
    // Directions rotate but do not scale, as with an unscaled frame of this object.
    float radians = rotation() * kDegToRad;
    float cosine = std::cos(radians);
    float sine = std::sin(radians);
    return {cosine * local.x - sine * local.y, sine * local.x + cosine * local.y};
}

bool Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) return true;
    // Refusing itself or a descendant as parent keeps the tree free of cycles, which root,
    // isChildOf and markDirty need in order to finish.
    if (parent && (parent == this || parent->isChildOf(*this))) return false;
    // Copied before detaching: a dirty matrix computed afterwards would leave out the old parent.
    Affine2 world = localToWorld();
    float worldZ = m_worldZ;
    bool mirrorOnY = m_localScale.y < 0.0f && m_localScale.x >= 0.0f;
    // This covers a watched new parent; detachFromParent looks at the old one.
    if (m_watched || (parent && parent->m_watched)) ++s_watchStamp;
    detachFromParent();
    m_parent = parent;
    if (parent) parent->m_children.push_back(this);
    if (worldPositionStays) {
        Affine2 local = parent ? parent->localToWorld().inverse() * world : world;
        Decomposed parts = decompose(local, mirrorOnY);
        m_localPosition = {local.tx, local.ty, parent ? worldZ - parent->position().z : worldZ};
        m_localRotation = parts.rotation;
        m_localScale = {parts.scale.x, parts.scale.y, m_localScale.z};
    }
    markDirty();
    m_owner->parentChanged();
    return true;
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return m_children[static_cast<std::size_t>(index)];
}

int Transform::siblingIndex() const {
    if (!m_parent) return 0;
    auto& siblings = m_parent->m_children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::setAsLastSibling() {
    if (!m_parent) return;
    if (m_watched || m_parent->m_watched) ++s_watchStamp;
    auto& siblings = m_parent->m_children;
    std::erase(siblings, this);
    siblings.push_back(this);
}

Transform* Transform::find(std::string_view path) const {
    const Transform* current = this;
    // Each path part is matched against direct children only, and the first child with that name
    // wins. There is no backtracking, so "a/b" fails if the first "a" has no "b" even when a later
    // "a" does.
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* candidate : current->m_children) {
            if (candidate->gameObject().name() == name) {
                next = candidate;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* walk = m_parent; walk; walk = walk->m_parent) {
        if (walk == &ancestor) return true;
    }
    return false;
}

Transform& Transform::root() {
    Transform* walk = this;
    while (walk->m_parent) walk = walk->m_parent;
    return *walk;
}

void Transform::markDirty() {
    ++s_changeStamp;
    m_hasChanged = true;
    m_worldDirty = true;
    // The walk does not stop at nodes that are already dirty, so each descendant also gets its
    // m_hasChanged flag and stamp on every change.
    for (Transform* child : m_children) child->markDirty();
}

void Transform::detachFromParent() {
    if (!m_parent) return;
    if (m_watched || m_parent->m_watched) ++s_watchStamp;
    // The cached matrix is left as it was; setParent calls markDirty once the new parent and local
    // values are in place.
    std::erase(m_parent->m_children, this);
    m_parent = nullptr;
}

}  // namespace engine
