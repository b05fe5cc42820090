#pragma once
// Feeds SDL events into an Input. It opens game controllers as SDL reports them (the SDL
// game-controller mapping gives every supported pad the same button layout) and closes them on
// removal. The SDL headers stay out of here: SDL_Event is only declared.
#include "engine/input/input.hpp"

#include <filesystem>
#include <vector>

union SDL_Event;

namespace engine {

class SdlInputAdapter {
public:
    /// `input` must outlive the adapter. Controllers need SDL's game-controller subsystem to
    /// be initialised by the caller; without it a pad is reported and ignored.
    explicit SdlInputAdapter(Input& input);
    /// Closes the controllers it opened.
    ~SdlInputAdapter();
    SdlInputAdapter(const SdlInputAdapter&) = delete;
    SdlInputAdapter& operator=(const SdlInputAdapter&) = delete;

    /// Feeds one event. Kinds that are not input are ignored. Mouse events that SDL makes up
    /// from touches (and touches made up from the mouse) are dropped, so one press never
    /// arrives twice.
    void handle(const SDL_Event& event);
    /// Polls every pending SDL event and feeds it.
    void pollEvents();

    /// The window size in pixels; SDL reports touches in 0...1 of it. Resize events keep it
    /// up to date.
    void setWindowSize(int width, int height);

    /// Adds controller mappings from a file in SDL's mapping text format. Returns how many
    /// were added, or -1 with a warning when the file cannot be read.
    int addControllerMappings(const std::filesystem::path& file);
    /// Reports pointer positions in a fixed logical screen of this size with the origin at the
    /// bottom left and y up (the render layer's screen), for a window whose renderer maps its
    /// events to that logical size. Window resizes no longer change it.
    void useLogicalScreen(int width, int height);

private:
    struct OpenController {
        int id;
        void* handle;  // SDL_GameController*
    };
    void openController(int deviceIndex);
    void closeController(int id);

    Input* m_input;
    std::vector<OpenController> m_controllers;
    /// A pointer position in the reported coordinates.
    Vec2 toScreen(float x, float y) const;

    int m_width = 1;
    int m_height = 1;
    bool m_logical = false;
};

}  // namespace engine
