#pragma once
#include "engine/core/registry.hpp"

namespace engine {

/// Registers every component type of the audio layer (AudioSource) for scene files and
/// named calls.
void registerAudioComponents(ComponentRegistry& registry);

}  // namespace engine
