#pragma once
// The contact sheet: one PNG with a labelled thumbnail of every level map in the build list
// (the scenes that have a levels/<name>.tmj), each seen whole through the level's zoom button
// once its fade-in is over, scaled down and laid out in rows in build order. For looking over
// all levels at once.
#include "engine/render/image.hpp"

#include <filesystem>
#include <string>

namespace engine {
class Engine;
class KeyValueStore;
class RenderSystem;
class Resources;
}  // namespace engine

namespace app {

struct ContactSheetLayout {
    int columns = 5;
    int thumbWidth = 320;   // a quarter of the 1280 x 720 screen
    int thumbHeight = 180;
    int gap = 8;
    engine::Rgba8 background{24, 28, 40, 255};
};

/// `image` scaled down to `width` x `height` by averaging the source pixels each target pixel
/// covers; an empty image or a size below 1 gives an empty image.
engine::Image scaleDown(const engine::Image& image, int width, int height);

/// Copies `tile` into `sheet` with its top-left corner at column `x`, row `y`; what falls
/// outside the sheet is left out.
void blit(engine::Image& sheet, const engine::Image& tile, int x, int y);

/// A sheet of `count` thumbnails in `layout`'s grid, filled with the background colour.
engine::Image emptySheet(int count, const ContactSheetLayout& layout);
/// The top-left corner of thumbnail `index` on the sheet.
void thumbnailCorner(int index, const ContactSheetLayout& layout, int& x, int& y);

/// Loads every level of the build list in turn into `engine` (whose renderer must draw into
/// a software target), draws its opening view with the scene name written along the bottom,
/// and writes the sheet to `file`. The levels read and write `store` as they do in play, so
/// pass a scratch store to keep saved progress untouched. False with `error` when a level
/// does not load, no level exists, or the file cannot be written.
bool writeContactSheet(engine::Engine& engine, engine::RenderSystem& renderer, engine::KeyValueStore& store,
                       const engine::Resources& resources, const std::filesystem::path& file, std::string& error,
                       const ContactSheetLayout& layout = {});

}  // namespace app
