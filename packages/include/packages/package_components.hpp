#pragma once
// Every component type of the packages, registered under its scene-file name.
namespace engine {
class ComponentRegistry;
}

namespace packages {

void registerPackageComponents(engine::ComponentRegistry& registry);

}  // namespace packages
