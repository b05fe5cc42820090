/*
 * Turns a recorded list into flat commands once, in the constructor, so that draw() only walks
 * them in order and makes SDL calls. Rows and triangle corners go into two shared arrays, and a
 * command keeps an index and a count into them, since a pointer would dangle as the arrays grow.
 * Textures are made at first use and shared by the commands that show the same image. Each command
 * therefore sets the colour or modulation it needs and puts back a blend mode it changed. The log
 * is not read after construction.
 */
#pragma once
// A recorded draw list replayed with plain SDL calls on a software renderer: what a
// hand-written renderer would send for the same frame. Copies of scaled and turned images
// are SDL's business here, as is blending; opaque fills and unturned opaque images are
// copied without blending, as a careful hand-written renderer would.
#include "render/canvas.hpp"  // DrawLog

#include <SDL.h>

#include <cmath>
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace bench {

class RawReplay {
public:
    explicit RawReplay(const engine::render_detail::DrawLog& log) {
        using Kind = engine::render_detail::DrawLog::Kind;
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
        m_renderer = SDL_CreateSoftwareRenderer(m_surface);
        for (const auto& item : log.items) {
            Command command;
            command.kind = item.kind;
            command.color = engine::render_detail::toSdl(item.color);
            switch (item.kind) {
            case Kind::Clear:
            case Kind::ClearClip:
                break;
            case Kind::FillRect:
                command.target = {item.rect.x, item.rect.y, item.rect.width, item.rect.height};
                break;
            case Kind::Clip:
                command.clip = {item.clip.x, item.clip.y, item.clip.width, item.clip.height};
                break;
            case Kind::Rows:
                command.first = m_rects.size();
                command.count = item.count;
                for (std::size_t i = 0; i < item.count; ++i) {
                    const auto& row = log.rows[item.first + i];
                    m_rects.push_back({row.x, row.y, row.width, row.height});
                }
                break;
            case Kind::Quad:
                // A rejected quad goes straight to the next log item, so no command is stored for
                // it.
                if (!quad(item, command)) continue;
                break;
            case Kind::Triangles:
                command.texture = texture(*item.image);
                command.first = m_vertices.size();
                command.count = item.count;
                for (std::size_t i = 0; i < item.count; ++i) {
                    const auto& at = log.vertices[item.first + i];
                    // SDL_RenderGeometry takes its colour from the vertices and ignores the
                    // texture's colour and alpha modulation, so what an earlier quad set there
                    // does not matter.
                    m_vertices.push_back({{at.position.x, at.position.y}, command.color, {at.uv.x, at.uv.y}});
                }
                break;
            }
            m_commands.push_back(command);
        }
    }
    // Textures belong to the renderer and the renderer draws into the surface, so they go in that
    // order. Destroying the renderer first would free the textures before this loop reaches them.
    ~RawReplay() {
        for (auto& [image, texture] : m_textures) SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(m_renderer);
        SDL_FreeSurface(m_surface);
    }
    RawReplay(const RawReplay&) = delete;
    RawReplay& operator=(const RawReplay&) = delete;

    void draw() {
        using Kind = engine::render_detail::DrawLog::Kind;
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
        for (const Command& c : m_commands) {
            switch (c.kind) {
            case Kind::Clear:
                SDL_SetRenderDrawColor(m_renderer, c.color.r, c.color.g, c.color.b, 255);
                SDL_RenderClear(m_renderer);
                break;
            case Kind::FillRect:
                SDL_SetRenderDrawColor(m_renderer, c.color.r, c.color.g, c.color.b, c.color.a);
                if (c.color.a == 255) SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
                SDL_RenderFillRectF(m_renderer, &c.target);
                // Rows and later translucent fills count on blending being on, so it is restored
                // at once.
                if (c.color.a == 255) SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
                break;
            case Kind::Rows:
                SDL_SetRenderDrawColor(m_renderer, c.color.r, c.color.g, c.color.b, c.color.a);
                SDL_RenderFillRects(m_renderer, m_rects.data() + c.first, static_cast<int>(c.count));
                break;
            case Kind::Quad:
                // Modulation stays on the shared texture: without these two calls, an alpha of 153
                // set for one quad would carry over to the next quad with that image.
                SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
                SDL_SetTextureAlphaMod(c.texture, c.color.a);
                if (c.solid) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
                SDL_RenderCopyExF(m_renderer, c.texture, &c.source, &c.target, c.angle, nullptr, c.flip);
                if (c.solid) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
                break;
            case Kind::Triangles:
                // Without an index list, each three vertices in a row make one triangle.
                SDL_RenderGeometry(m_renderer, c.texture, m_vertices.data() + c.first, static_cast<int>(c.count),
                                   nullptr, 0);
                break;
            case Kind::Clip:
                SDL_RenderSetClipRect(m_renderer, &c.clip);
                break;
            case Kind::ClearClip:
                SDL_RenderSetClipRect(m_renderer, nullptr);
                break;
            }
        }
    }

private:
    struct Command {
        engine::render_detail::DrawLog::Kind kind;
        SDL_Color color{};
        SDL_Texture* texture = nullptr;
        SDL_Rect source{};
        SDL_FRect target{};
        SDL_Rect clip{};
        double angle = 0.0;
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        bool solid = false;
        // A range in m_rects for Rows and in m_vertices for Triangles, unused by the other kinds.
        std::size_t first = 0;
        std::size_t count = 0;
    };

    SDL_Texture* texture(const engine::render_detail::TextureEntry& image) {
        // Keyed by the entry's address, so one lookup both finds a known image and reserves the
        // place for a new one.
        auto [at, added] = m_textures.try_emplace(&image, nullptr);
        if (added) {
            at->second = SDL_CreateTextureFromSurface(m_renderer, image.surface);
            SDL_SetTextureBlendMode(at->second, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(at->second, SDL_ScaleModeLinear);
        }
        return at->second;
    }

    // A quad as one copy call: its rectangle, turn and mirroring, as SDL takes them.
    bool quad(const engine::render_detail::DrawLog::Item& item, Command& command) {
        const engine::Vec2 across = item.corners[1] - item.corners[0];
        const engine::Vec2 up = item.corners[3] - item.corners[0];
        float width = across.length();
        float height = up.length();
        // Tested before texture() is called, so a quad that is skipped creates no texture.
        if (width < 1e-3f || height < 1e-3f || item.color.a <= 0.0f) return false;
        command.texture = texture(*item.image);
        int w = item.image->surface->w;
        int h = item.image->surface->h;
        // Both edges are rounded and the size taken from their difference, so neighbouring regions
        // of an image meet without a gap. With w = 64, u from 0.25 to 0.5 gives x0 = 16, x1 = 32
        // and a width of 16.
        int x0 = static_cast<int>(std::lround(item.uv.u0 * static_cast<float>(w)));
        int x1 = static_cast<int>(std::lround(item.uv.u1 * static_cast<float>(w)));
        int y0 = static_cast<int>(std::lround(item.uv.v0 * static_cast<float>(h)));
        int y1 = static_cast<int>(std::lround(item.uv.v1 * static_cast<float>(h)));
        command.source = {x0, y0, x1 - x0, y1 - y0};
        engine::Vec2 centre = (item.corners[0] + item.corners[2]) * 0.5f;
        // SDL turns a copy about the target's centre when given no pivot, so the unturned
        // rectangle is laid around the quad's centre. Opposite corners (100, 200) and (200, 150)
        // of an unturned quad give {100, 150, 100, 50}.
        command.target = {centre.x - width * 0.5f, centre.y - height * 0.5f, width, height};
        command.angle = std::atan2(across.y, across.x) * 180.0 / 3.14159265358979323846;
        int flip = across.cross(up) > 0.0f ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
        // A half turn equals mirroring both ways, which spares SDL a rotation. The XOR lets it
        // cancel a flip already found: across (-100, 0) and up (0, -50) start as a vertical flip
        // at 180 degrees and end as a horizontal flip at 0.
        if (std::abs(std::abs(command.angle) - 180.0) < 0.01) {
            command.angle = 0.0;
            flip ^= SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL;
        }
        // Rounding noise is snapped to exactly zero because the test for solid compares with 0.0.
        if (std::abs(command.angle) < 0.01) command.angle = 0.0;
        command.flip = static_cast<SDL_RendererFlip>(flip);
        command.solid = item.image->opaque && command.color.a == 255 && command.angle == 0.0;
        return true;
    }

    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::unordered_map<const engine::render_detail::TextureEntry*, SDL_Texture*> m_textures;
    std::vector<Command> m_commands;
    std::vector<SDL_Rect> m_rects;
    std::vector<SDL_Vertex> m_vertices;
};

}  // namespace bench
