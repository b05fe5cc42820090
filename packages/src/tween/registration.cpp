/*
 * Enters TweenRunner in the component registry by name, with no fields.
 */
#include "packages/tween/registration.hpp"

#include "packages/tween/tween_runner.hpp"

namespace packages {

void registerTweenComponents(engine::ComponentRegistry& registry) { registry.add<TweenRunner>("TweenRunner"); }

}  // namespace packages
