// Checks every level map under an asset folder: each must parse and build into a scene with
// the game's templates and components (on top of the shared level template, as the game
// builds it), and be a level one can finish: one fire and one ice character, both keys, a
// fire door and an ice door or a shared door, and camera bounds that take in the whole map,
// so that no part of it stays out of view. Every plate, lever and light sensor must name the
// gate it moves and that gate's two markers, and every gate must be moved by one of them,
// or the level stays shut. A level of the catalogue's numbering (Forest1, Frozen3, ...)
// must have its entry in text/ItemInfo.json, and every picture the built level draws (its
// biome's backdrop included) must be in sprites/. Prints one line per map (one per problem when
// it fails); exits 1 when any fails.
// Usage: level_check ASSET_DIR
#include "game/characters/character_controller.hpp"
#include "game/game_components.hpp"
#include "game/mechanisms/level_bounds.hpp"
#include "game/mechanisms/pickups_and_doors.hpp"
#include "game/session/biome_backdrop.hpp"
#include "game/session/level_catalogue.hpp"
#include "game/session/level_names.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/engine_components.hpp"
#include "engine/io/level_builder.hpp"
#include "engine/io/resources.hpp"
#include "engine/io/scene_file.hpp"
#include "engine/io/tiled_map.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/tile_chains.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "packages/camera2d/camera_follower.hpp"
#include "packages/package_components.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

template <typename T>
int countOf(const engine::Scene& scene) {
    int count = 0;
    for (const auto& object : scene.objects()) count += static_cast<int>(object->getComponents<T>().size());
    return count;
}

template <typename T>
T* firstOf(const engine::Scene& scene) {
    for (const auto& object : scene.objects()) {
        if (T* found = object->getComponent<T>()) return found;
    }
    return nullptr;
}

std::string number(float value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// What keeps a built level from being played through; empty when nothing does.
std::string playabilityProblem(const engine::TiledMap& map, const engine::Scene& scene) {
    if (countOf<game::FireController>(scene) != 1 || countOf<game::IceController>(scene) != 1) {
        return "needs exactly one FireCharacter and one IceCharacter (has " +
               std::to_string(countOf<game::FireController>(scene)) + " and " +
               std::to_string(countOf<game::IceController>(scene)) + ")";
    }
    const bool fireKey = countOf<game::FireKeyPickup>(scene) >= 1;
    if (!fireKey || countOf<game::IceKeyPickup>(scene) == 0) {
        return std::string("needs a KeyFire and a KeyIce (missing the ") + (fireKey ? "ice" : "fire") + " key)";
    }
    const bool ownDoors = countOf<game::FireDoor>(scene) >= 1 && countOf<game::IceDoor>(scene) >= 1;
    if (!ownDoors && countOf<game::SharedDoor>(scene) == 0) return "no way to win: needs a FireDoor and an IceDoor, or a SharedDoor";

    float left = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f;
    if (const auto* bounds = firstOf<game::LevelBounds>(scene)) {
        left = bounds->left, right = bounds->right, bottom = bounds->bottom, top = bounds->top;
    } else if (const auto* camera = firstOf<packages::NumericBoundaries>(scene)) {
        left = camera->leftBoundary, right = camera->rightBoundary, bottom = camera->bottomBoundary, top = camera->topBoundary;
    } else {
        return {};  // no camera bounds to keep the view in: the whole map can be seen
    }
    const float width = static_cast<float>(map.width);
    const float height = static_cast<float>(map.height);
    if (left > 0.0f || bottom > 0.0f || right < width || top < height) {
        return "the camera is kept inside " + number(left) + ".." + number(right) + " x " + number(bottom) + ".." +
               number(top) + " but the map is 0.." + number(width) + " x 0.." + number(height) +
               " (place a LevelBounds with the map's edges)";
    }
    return {};
}

// The objects that move a gate: each names the gate ("<Component>.Rope") and its two stops
// ("<Component>.pos1", ".pos2"), all by object id.
const std::set<std::string, std::less<>> kGateMovers{"PressurePlate", "PressurePlate3", "TimedPlate", "Lever",
                                                     "LightSensor"};
// What a mover may move: a gate, or the latch under a chain's weight.
const std::set<std::string, std::less<>> kMovable{"Gate", "Latch"};

// The object id a property names, whether it is written "Component.field" or "field".
std::optional<int> linkedId(const engine::TiledObject& object, std::string_view field) {
    for (const engine::TiledProperty& property : object.properties) {
        std::string_view name = property.name;
        std::size_t dot = name.rfind('.');
        if (dot != std::string_view::npos) name = name.substr(dot + 1);
        if (name != field) continue;
        if (property.value.is_number_integer()) return property.value.get<int>();
        return -1;  // present but not an object id
    }
    return std::nullopt;
}

std::string describe(const engine::TiledObject& object) {
    return "object " + std::to_string(object.id) + " (" + (object.type.empty() ? object.name : object.type) + ")";
}

// Gates nobody moves and movers that name no gate or no stops; one line each.
std::vector<std::string> linkProblems(const engine::TiledMap& map) {
    std::vector<std::string> problems;
    std::set<int> movedGates;
    std::set<int> leverGates, otherGates;  // a lever drives its gate every frame: it shares it with nobody
    for (const engine::TiledObject* object : map.objects()) {
        if (!kGateMovers.contains(object->type)) continue;
        std::optional<int> gate = linkedId(*object, "Rope");
        const engine::TiledObject* target = gate ? map.object(*gate) : nullptr;
        if (!gate) {
            problems.push_back(describe(*object) + ": names no gate to move (set its Rope to the gate's id)");
        } else if (!target) {
            problems.push_back(describe(*object) + ": moves gate " + std::to_string(*gate) + ", which is not in the map");
        } else if (!kMovable.contains(target->type)) {
            problems.push_back(describe(*object) + ": moves " + describe(*target) + ", which is no Gate or Latch");
        } else {
            movedGates.insert(target->id);
            (object->type == "Lever" ? leverGates : otherGates).insert(target->id);
        }
        for (const char* stop : {"pos1", "pos2"}) {
            std::optional<int> marker = linkedId(*object, stop);
            if (!marker) {
                problems.push_back(describe(*object) + ": has no " + stop + " marker for its gate");
            } else if (!map.object(*marker)) {
                problems.push_back(describe(*object) + ": its " + stop + " marker " + std::to_string(*marker) +
                                   " is not in the map");
            }
        }
    }
    for (const engine::TiledObject* object : map.objects()) {
        if (object->type == "Gate" && !movedGates.contains(object->id)) {
            problems.push_back(describe(*object) + ": no plate, lever or light sensor moves this gate, so it has no markers");
        }
        if (leverGates.contains(object->id) && otherGates.contains(object->id)) {
            problems.push_back(describe(*object) +
                               ": a lever and a plate or light sensor both move this gate; the lever holds it every frame");
        }
    }
    return problems;
}

// The catalogue entry a numbered level needs; empty for a map outside the numbering.
std::string catalogueProblem(std::string_view mapName, const game::LevelCatalogue& catalogue,
                             const std::string& catalogueError) {
    std::optional<int> level = game::levelForSceneName(mapName);
    if (!level) return {};
    if (!catalogueError.empty()) return "level " + std::to_string(*level) + " has no catalogue to be in: " + catalogueError;
    if (!catalogue.find(*level)) {
        return "level " + std::to_string(*level) + " has no entry in text/ItemInfo.json (add {\"levelID\": " +
               std::to_string(*level) + ", ...})";
    }
    return {};
}

// Pictures the built level names that the asset folder does not have; one line each.
std::vector<std::string> pictureProblems(const engine::Scene& scene, const std::filesystem::path& root) {
    std::set<std::string> wanted;
    for (const auto& object : scene.objects()) {
        for (const auto* sprite : object->getComponents<engine::SpriteRenderer>()) {
            if (!sprite->sprite().empty()) wanted.insert(sprite->sprite());
        }
        for (const auto* backdrop : object->getComponents<game::BiomeBackdrop>()) {
            std::string sprite = backdrop->spriteFor(scene.name());
            if (!sprite.empty()) wanted.insert(sprite);
        }
    }
    std::vector<std::string> problems;
    std::error_code error;
    for (const std::string& name : wanted) {
        const std::filesystem::path folder = root / "sprites";
        if (!std::filesystem::exists(folder / (name + ".svg"), error) && !std::filesystem::exists(folder / (name + ".png"), error)) {
            problems.push_back("draws the picture '" + name + "', which is not in sprites/ (no " + name + ".svg)");
        }
    }
    return problems;
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc != 2) {
        std::cerr << "usage: level_check ASSET_DIR\n";
        return 2;
    }
    fs::path root = argv[1];
    std::error_code error;
    if (!fs::is_directory(root, error)) {
        std::cerr << "level_check: no asset folder " << root.string() << "\n";
        return 2;
    }
    engine::log::setConsoleLevel(engine::LogLevel::Error);
    std::vector<fs::path> maps;
    if (fs::is_directory(root / "levels", error)) {
        for (const auto& entry : fs::directory_iterator(root / "levels", error)) {
            if (entry.path().extension() == ".tmj") maps.push_back(entry.path());
        }
    }
    std::sort(maps.begin(), maps.end());
    std::string catalogueError;
    game::LevelCatalogue catalogue;
    {
        engine::Resources resources(root);
        catalogue = game::LevelCatalogue::load(resources, catalogueError);
    }
    int failures = 0;
    for (const fs::path& path : maps) {
        engine::Engine engine;
        engine::registerEngineComponents(engine.registry());
        packages::registerPackageComponents(engine.registry());
        game::registerGameComponents(engine.registry());
        engine::PhysicsWorld::of(engine);
        engine::Resources resources(root);
        engine::SceneFileLoader loader(engine, resources);
        engine::LevelBuilder builder(engine, loader, engine::addChainColliders);
        std::string relative = "levels/" + path.filename().string();
        std::string problem;
        std::optional<std::string> text = resources.readText(relative, problem);
        std::optional<engine::TiledMap> map;
        if (text) {
            auto readTemplate = [&resources](const std::string& name, std::string& templateError) {
                return resources.readText("levels/" + name, templateError);
            };
            map = engine::parseTiledMap(*text, relative, readTemplate, problem);
        }
        engine::Scene scratch(engine, path.stem().string(), -1, engine::Scene::Kind::Regular);
        bool built = false;
        if (map) {
            // The shared level template first, as the game builds a level.
            if (fs::is_regular_file(root / "prefabs" / "Level.prefab.json")) {
                if (const engine::GameObject* shared = loader.prefab("Level", problem)) {
                    engine.instantiateInto(*shared, scratch);
                    built = builder.build(*map, relative, scratch, problem);
                }
            } else {
                built = builder.build(*map, relative, scratch, problem);
            }
        }
        std::vector<std::string> problems;
        if (!built) problems.push_back(problem);
        if (built) {
            std::string unplayable = playabilityProblem(*map, scratch);
            if (!unplayable.empty()) problems.push_back(relative + ": " + unplayable);
            for (const std::string& picture : pictureProblems(scratch, root)) problems.push_back(relative + ": " + picture);
        }
        if (map) {
            for (const std::string& link : linkProblems(*map)) problems.push_back(relative + ": " + link);
            std::string missing = catalogueProblem(path.stem().string(), catalogue, catalogueError);
            if (!missing.empty()) problems.push_back(relative + ": " + missing);
        }
        if (problems.empty()) {
            std::cout << "ok    " << relative << "\n";
        } else {
            for (const std::string& line : problems) std::cout << "FAIL  " << line << "\n";
            ++failures;
        }
    }
    std::cout << maps.size() << " maps checked, " << failures << " failed\n";
    return failures == 0 ? 0 : 1;
}
