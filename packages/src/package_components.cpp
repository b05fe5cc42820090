/*
 * Registers the components of the camera, tween, lives and map packages in one registry, by
 * calling each package's own registration function in turn.
 */
#include "packages/package_components.hpp"

#include "packages/camera2d/camera_follower.hpp"
#include "packages/lives/registration.hpp"
#include "packages/mapmaker/registration.hpp"
#include "packages/tween/registration.hpp"

namespace packages {

void registerPackageComponents(engine::ComponentRegistry& registry) {
    registerCamera2dComponents(registry);
    registerTweenComponents(registry);
    registerLivesComponents(registry);
    registerMapMakerComponents(registry);
}

}  // namespace packages
