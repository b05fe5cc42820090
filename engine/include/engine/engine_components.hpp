#pragma once
// Every component type of the engine layers, registered under its scene-file name.
namespace engine {

class ComponentRegistry;

void registerEngineComponents(ComponentRegistry& registry);

}  // namespace engine
