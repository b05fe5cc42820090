/*
 * Draws the levels of the build list one after another in a single engine and joins their pictures
 * into one PNG. For each level, writeContactSheet loads the scene, steps it until the view has
 * settled, reads the frame back, shrinks it and copies it into its cell of the sheet. Images are
 * RGBA, four bytes a pixel, with rows packed from the top of the buffer without padding. The run
 * overwrites the current level and scene in the store it is given, which is why runApplication
 * passes one held in memory.
 */
#include "contact_sheet.hpp"

#include "game/session/camera_zoom.hpp"
#include "game/session/game_config.hpp"
#include "game/session/level_names.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/io/resources.hpp"
#include "engine/render/render_system.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_image.hpp"

#include <algorithm>
#include <vector>

namespace app {

// Averages the block of source pixels behind each target pixel. Integer division places the block
// edges so that neighbours meet without gap or overlap: 10 columns shrunk to 4 give 0-2, 2-5, 5-7
// and 7-10, the end not included. A side below 1 in the source or the target gives an empty image.
engine::Image scaleDown(const engine::Image& image, int width, int height) {
    engine::Image scaled;
    if (image.width < 1 || image.height < 1 || width < 1 || height < 1) return scaled;
    scaled.width = width;
    scaled.height = height;
    scaled.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    for (int row = 0; row < height; ++row) {
        int top = row * image.height / height;
        // At least one source row is taken, even when the target is larger: from 2 rows to 4, row
        // 0 would run from 0 to 0. This also keeps the pixel count, the divisor below, above zero.
        int bottom = std::max(top + 1, (row + 1) * image.height / height);
        for (int column = 0; column < width; ++column) {
            int left = column * image.width / width;
            int right = std::max(left + 1, (column + 1) * image.width / width);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int y = top; y < bottom; ++y) {
                const std::uint8_t* pixel = &image.rgba[(static_cast<std::size_t>(y) * image.width + left) * 4];
                for (int x = left; x < right; ++x, pixel += 4) {
                    for (int channel = 0; channel < 4; ++channel) sum[channel] += pixel[channel];
                }
            }
            unsigned count = static_cast<unsigned>((bottom - top) * (right - left));
            std::uint8_t* out = &scaled.rgba[(static_cast<std::size_t>(row) * width + column) * 4];
            // Adding half the count rounds to the nearest value: a sum of 7 over 4 pixels gives 9
            // / 4 = 2, where plain division gives 1. The result cannot pass 255.
            for (int channel = 0; channel < 4; ++channel) out[channel] = static_cast<std::uint8_t>((sum[channel] + count / 2) / count);
        }
    }
    return scaled;
}

// Copies the tile over the sheet without blending, alpha included, and drops what falls outside.
// At x = -3 the copy starts with tile column 3 at sheet column 0. An empty tile changes nothing.
void blit(engine::Image& sheet, const engine::Image& tile, int x, int y) {
    for (int row = std::max(0, -y); row < tile.height && y + row < sheet.height; ++row) {
        int first = std::max(0, -x);
        int last = std::min(tile.width, sheet.width - x);
        // The column range is the same for all rows, so if one has nothing to copy, none has.
        if (first >= last) return;
        std::copy_n(&tile.rgba[(static_cast<std::size_t>(row) * tile.width + first) * 4], (last - first) * 4,
                    &sheet.rgba[(static_cast<std::size_t>(y + row) * sheet.width + x + first) * 4]);
    }
}

// Sizes the sheet with a gap around and between the cells: 3 columns of 100 with a gap of 10 are 3
// * 100 + 4 * 10 = 340 wide. Rows round up, so 7 pictures in 3 columns take (7 + 2) / 3 = 3 rows.
engine::Image emptySheet(int count, const ContactSheetLayout& layout) {
    engine::Image sheet;
    // Fewer pictures than columns make the sheet narrower. The lower limit of 1 keeps the row
    // division valid for a count or column setting of zero, which gives a single column.
    int columns = std::max(1, std::min(layout.columns, count));
    int rows = (std::max(count, 1) + columns - 1) / columns;
    sheet.width = columns * layout.thumbWidth + (columns + 1) * layout.gap;
    sheet.height = rows * layout.thumbHeight + (rows + 1) * layout.gap;
    sheet.rgba.resize(static_cast<std::size_t>(sheet.width) * sheet.height * 4);
    for (std::size_t i = 0; i < sheet.rgba.size(); i += 4) {
        sheet.rgba[i] = layout.background.r;
        sheet.rgba[i + 1] = layout.background.g;
        sheet.rgba[i + 2] = layout.background.b;
        sheet.rgba[i + 3] = layout.background.a;
    }
    return sheet;
}

// Fills cells row by row from the first corner. With 3 columns, cells of 100 by 60 and a gap of
// 10, index 4 is column 1 of row 1, at x = 10 + 110 = 120 and y = 10 + 70 = 80.
void thumbnailCorner(int index, const ContactSheetLayout& layout, int& x, int& y) {
    // Uses the full column setting where emptySheet may use fewer; the two agree because a sheet
    // that was narrowed has a single row.
    int columns = std::max(1, layout.columns);
    x = layout.gap + (index % columns) * (layout.thumbWidth + layout.gap);
    y = layout.gap + (index / columns) * (layout.thumbHeight + layout.gap);
}

namespace {

// A level opens with a fade from black; once it is over the zoom button shows the whole level,
// and the picture is taken when the camera has eased out to it.
constexpr int kSettleFrames = 40;
constexpr int kOverviewFrames = 100;

// The scene name on a dark band along the bottom of the screen, big enough to read at a
// quarter of the size.
void addLabel(engine::Scene& scene, const std::string& name) {
    engine::GameObject& root = scene.createObject("Contact sheet label");
    // The high order puts the label over canvases with a lower one.
    root.addComponent<engine::Canvas>().sortingOrder = 1000;
    root.addComponent<engine::RectTransform>();
    engine::GameObject& band = scene.createObject("Band", &root);
    auto& bandRect = band.addComponent<engine::RectTransform>();
    // Both anchors lie on the bottom edge and span its width, so the size below adds nothing to
    // the width and sets the height alone.
    bandRect.anchorMin = {0.0f, 0.0f};
    bandRect.anchorMax = {1.0f, 0.0f};
    bandRect.pivot = {0.5f, 0.0f};
    bandRect.sizeDelta = {0.0f, 104.0f};
    auto& shade = band.addComponent<engine::UiImage>();
    shade.color = {0.04f, 0.05f, 0.1f, 0.78f};
    shade.raycastTarget = false;
    engine::GameObject& caption = scene.createObject("Caption", &band);
    auto& captionRect = caption.addComponent<engine::RectTransform>();
    captionRect.anchorMin = {0.0f, 0.0f};
    captionRect.anchorMax = {1.0f, 1.0f};
    // Relative to the band: the caption is 40 units narrower and just as high.
    captionRect.sizeDelta = {-40.0f, 0.0f};
    auto& text = caption.addComponent<engine::Text>();
    text.text = name;
    text.fontSize = 84;
    text.alignment = engine::TextAnchor::MiddleLeft;
    text.wrap = false;
    text.color = {1.0f, 1.0f, 1.0f, 1.0f};
    text.outlineWidth = 3.0f;
    text.raycastTarget = false;
}

}  // namespace

// Returns false with the reason in error at the first level that fails. The file is written only
// after the last level, so such a failure leaves no partial sheet.
bool writeContactSheet(engine::Engine& engine, engine::RenderSystem& renderer, engine::KeyValueStore& store,
                       const engine::Resources& resources, const std::filesystem::path& file, std::string& error,
                       const ContactSheetLayout& layout) {
    // A sheet that could not be saved is found out before every level is drawn.
    std::error_code folderError;
    // Empty for a bare file name, which means the current folder and needs no check.
    std::filesystem::path folder = file.parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, folderError)) {
        error = "cannot write " + file.string() + ": no folder " + folder.string();
        return false;
    }
    std::vector<std::string> levels;
    for (int index = 0; index < engine.sceneCount(); ++index) {
        std::string name(engine.sceneNameAt(index));
        std::error_code missing;
        // Scenes without a map are skipped, and the thumbnails keep the order of the build list.
        if (std::filesystem::is_regular_file(resources.pathOf("levels/" + name + ".tmj"), missing)) levels.push_back(name);
    }
    if (levels.empty()) {
        error = "the build list has no level with a map under levels/";
        return false;
    }
    engine::Image sheet = emptySheet(static_cast<int>(levels.size()), layout);
    engine::Input& input = engine::Input::of(engine);
    game::GameConfig config(store);
    for (std::size_t index = 0; index < levels.size(); ++index) {
        const std::string& name = levels[index];
        // The level session reads which level it is from the progress, as when it is played.
        if (std::optional<int> level = game::levelForSceneName(name)) {
            config.setCurrentLevel(*level);
            config.setCurrentLevelId(*level);
        }
        config.setCurrentScene(name);
        engine.loadScene(name);
        input.beginFrame();
        engine.step();  // the level loads at the end of this frame
        // After a failed load the active scene has another name, and going on would label and draw
        // the wrong scene.
        if (engine.activeScene().name() != name) {
            error = "level '" + name + "' did not load (see the log above)";
            return false;
        }
        // Has to wait for the load, because until then the active scene is still the one before.
        addLabel(engine.activeScene(), name);
        for (int frame = 0; frame < kSettleFrames; ++frame) {
            input.beginFrame();
            engine.step();
        }
        // A level without a camera zoom is drawn with the view it has after the settling frames.
        if (game::CameraZoom* zoom = engine.findObjectOfType<game::CameraZoom>()) {
            zoom->onButtonCameraSizeClick();
            for (int frame = 0; frame < kOverviewFrames; ++frame) {
                input.beginFrame();
                engine.step();
            }
        }
        renderer.drawFrame();
        std::optional<engine::Image> frame = renderer.readPixels();
        if (!frame || frame->width < 1) {
            error = "level '" + name + "' could not be drawn";
            return false;
        }
        int x = 0, y = 0;
        thumbnailCorner(static_cast<int>(index), layout, x, y);
        // Width and height are scaled separately, so a frame of another shape is squeezed to fit
        // the cell and not cropped. From 1920 by 1080 to 480 by 270, each pixel averages a block
        // of 4 by 4.
        blit(sheet, scaleDown(*frame, layout.thumbWidth, layout.thumbHeight), x, y);
    }
    if (!engine::savePng(sheet, file, error)) return false;
    engine::log::info("Contact sheet: {} levels in {}", levels.size(), file.string());
    return true;
}

}  // namespace app
