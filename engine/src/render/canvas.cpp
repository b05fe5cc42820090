#include "render/canvas.hpp"

#include "engine/core/mathf.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::render_detail {
namespace {

std::uint8_t channel(float value) {
    if (!(value > 0.0f)) return 0;  // also NaN
    if (value >= 1.0f) return 255;
    return static_cast<std::uint8_t>(std::lround(value * 255.0f));
}

float fraction(float value) {
    if (!std::isfinite(value)) return 0.0f;
    float f = value - std::floor(value);
    return f >= 1.0f ? 0.0f : f;
}

struct Span {
    float s0, s1;  // part of the sprite, 0..1
    float a0, a1;  // part of the image it shows, 0..1
};

// The pieces of a wrapped axis: the sprite shows the image from `offset` to its end, then
// from its start up to `offset`.
int wrapSpans(float offset, Span (&spans)[2]) {
    float o = fraction(offset);
    if (o <= 1e-6f) {
        spans[0] = {0.0f, 1.0f, 0.0f, 1.0f};
        return 1;
    }
    spans[0] = {0.0f, 1.0f - o, o, 1.0f};
    spans[1] = {1.0f - o, 1.0f, 0.0f, o};
    return 2;
}

SDL_Vertex vertex(Vec2 at, SDL_Color color, float u, float v) {
    return SDL_Vertex{{at.x, at.y}, color, {u, v}};
}

// Rectangles whose edges lie along the pixel grid draw with hard edges; turned ones with
// smooth edges.
Blitter::Edges edgesFor(Vec2 across) {
    float length = across.length();
    bool aligned = std::abs(across.x) <= 1e-3f * length || std::abs(across.y) <= 1e-3f * length;
    return aligned ? Blitter::Edges::Hard : Blitter::Edges::Smooth;
}

// The pixels whose centres lie in `rect`, as whole rows and columns. Far-off values are
// clamped before conversion.
PixelRect pixelsOf(Rect rect) {
    auto edge = [](float value) {
        float clamped = std::clamp(value - 0.5f, -1.0e8f, 1.0e8f);
        return static_cast<int>(std::ceil(clamped));
    };
    if (!std::isfinite(rect.x) || !std::isfinite(rect.y) || !std::isfinite(rect.width) ||
        !std::isfinite(rect.height)) {
        return {};
    }
    int x0 = edge(rect.x);
    int y0 = edge(rect.y);
    int x1 = edge(rect.x + rect.width);
    int y1 = edge(rect.y + rect.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

SDL_Color toSdl(Color color) {
    return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

void Canvas::begin(SDL_Renderer* renderer, int width, int height) {
    m_renderer = renderer;
    m_blitter = nullptr;
    m_transforms = nullptr;
    m_width = width;
    m_height = height;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

void Canvas::begin(Blitter& blitter, TransformCache* copies) {
    m_renderer = nullptr;
    m_blitter = &blitter;
    m_transforms = copies;
    m_width = blitter.target().width();
    m_height = blitter.target().height();
    blitter.clearClip();
}

void Canvas::clear(Color color) {
    color.a = 1.0f;
    if (m_log) m_log->add(DrawLog::Kind::Clear, color);
    if (m_blitter) {
        m_blitter->clear(Tint::of(color).pixel());
        return;
    }
    SDL_Color tint = toSdl(color);
    SDL_SetRenderDrawColor(m_renderer, tint.r, tint.g, tint.b, 255);
    SDL_RenderClear(m_renderer);
}

void Canvas::setClip(const PixelRect* rect) {
    if (rect && rect->empty()) rect = nullptr;  // as SDL does: an empty rectangle clips nothing
    if (m_log) {
        if (rect) {
            m_log->add(DrawLog::Kind::Clip).clip = *rect;
        } else {
            m_log->add(DrawLog::Kind::ClearClip);
        }
    }
    if (m_blitter) {
        if (rect) {
            m_blitter->setClip(*rect);
        } else {
            m_blitter->clearClip();
        }
        return;
    }
    if (rect) {
        SDL_Rect pixels{rect->x, rect->y, rect->width, rect->height};
        SDL_RenderSetClipRect(m_renderer, &pixels);
    } else {
        SDL_RenderSetClipRect(m_renderer, nullptr);
    }
}

void Canvas::logQuad(const TextureEntry& image, const Vec2 (&corners)[4], UvRect uv, Color color) {
    DrawLog::Item& item = m_log->add(DrawLog::Kind::Quad, color);
    item.image = &image;
    item.uv = uv;
    std::copy(std::begin(corners), std::end(corners), std::begin(item.corners));
}

void Canvas::sprite(TextureEntry& image, const Affine2& toPixel, Rect local, bool flipX, bool flipY, Vec2 offset,
                    Color color) {
    if (image.placeholder) offset = {};  // a one-pixel stand-in has nothing to scroll
    Span columns[2];
    Span rows[2];
    int columnCount = wrapSpans(offset.x, columns);
    // Offsets count up from the bottom of the image; texture rows count down from the top.
    int rowCount = wrapSpans(offset.y, rows);
    auto at = [&](float s, float t) {
        if (flipX) s = 1.0f - s;
        if (flipY) t = 1.0f - t;
        return toPixel.apply({local.x + s * local.width, local.y + t * local.height});
    };
    const bool wrapped = columnCount > 1 || rowCount > 1;
    for (int c = 0; c < columnCount; ++c) {
        for (int r = 0; r < rowCount; ++r) {
            const Span& x = columns[c];
            const Span& y = rows[r];
            Vec2 corners[4] = {at(x.s0, y.s0), at(x.s1, y.s0), at(x.s1, y.s1), at(x.s0, y.s1)};
            UvRect uv{x.a0, 1.0f - y.a1, x.a1, 1.0f - y.a0};
            if (m_blitter && wrapped) {
                if (m_log) logQuad(image, corners, uv, color);
            } else {
                quad(image, corners, uv, color);
            }
        }
    }
    if (!m_blitter || !wrapped || !image.bitmap || color.a <= 0.0f) return;
    // In software a wrapped image is one quad whose samples wrap around: pieces drawn side by
    // side would show a seam where their edges share a pixel.
    TextureMapping mapping;
    mapping.origin = at(0.0f, 0.0f);
    mapping.across = at(1.0f, 0.0f) - mapping.origin;
    mapping.up = at(0.0f, 1.0f) - mapping.origin;
    mapping.x1 = static_cast<float>(image.bitmap->width());
    mapping.y1 = static_cast<float>(image.bitmap->height());
    mapping.wrap = true;
    mapping.offset = {fraction(offset.x), fraction(offset.y)};
    m_blitter->drawQuad(*image.bitmap, mapping, Tint::of(color), edgesFor(mapping.across));
}

void Canvas::quad(TextureEntry& image, const Vec2 (&corners)[4], UvRect uv, Color color) {
    if (m_log) logQuad(image, corners, uv, color);
    if (!image.drawable() || color.a <= 0.0f) return;
    if (m_blitter && !image.bitmap) return;
    Vec2 across = corners[1] - corners[0];
    Vec2 up = corners[3] - corners[0];
    float width = across.length();
    float height = up.length();
    if (!(width >= 1e-3f) || !(height >= 1e-3f)) return;  // also NaN
    SDL_Color tint = toSdl(color);

    int textureWidth = 0;
    int textureHeight = 0;
    if (m_blitter) {
        textureWidth = image.bitmap->width();
        textureHeight = image.bitmap->height();
    } else {
        SDL_QueryTexture(image.texture, nullptr, nullptr, &textureWidth, &textureHeight);
    }

    if (std::abs(across.dot(up)) <= 1e-3f * width * height) {
        // A rectangle (maybe rotated or mirrored): the renderer's own copy is the fast path.
        int x0 = static_cast<int>(std::lround(uv.u0 * static_cast<float>(textureWidth)));
        int x1 = static_cast<int>(std::lround(uv.u1 * static_cast<float>(textureWidth)));
        int y0 = static_cast<int>(std::lround(uv.v0 * static_cast<float>(textureHeight)));
        int y1 = static_cast<int>(std::lround(uv.v1 * static_cast<float>(textureHeight)));
        if (x1 <= x0 || y1 <= y0) return;
        SDL_Rect source{x0, y0, x1 - x0, y1 - y0};
        Vec2 centre = (corners[0] + corners[2]) * 0.5f;
        double angle = std::atan2(across.y, across.x) * static_cast<double>(kRadToDeg);
        int flip = across.cross(up) > 0.0f ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
        // Half turns are two mirrors, which the renderer does without rotating pixels.
        if (std::abs(std::abs(angle) - 180.0) < 0.01) {
            angle = 0.0;
            flip ^= SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL;
        }
        if (std::abs(angle) < 0.01) angle = 0.0;
        if (m_blitter) {
            // Sizes far past any target only need to stay in range: the copy cache refuses them.
            auto pixels = [](float size) { return static_cast<int>(std::lround(std::min(size, 1.0e9f))); };
            softwareRectangle(image, corners, {x0, y0, x1 - x0, y1 - y0}, centre, pixels(width), pixels(height),
                              angle, flip, color);
            return;
        }
        SDL_FRect target{centre.x - width * 0.5f, centre.y - height * 0.5f, width, height};
        SDL_SetTextureColorMod(image.texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(image.texture, tint.a);
        SDL_RenderCopyExF(m_renderer, image.texture, &source, &target, angle, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
        return;
    }
    // Sheared by a parent's uneven scale.
    if (m_blitter) {
        TextureMapping mapping;
        mapping.origin = corners[0];
        mapping.across = across;
        mapping.up = up;
        mapping.x0 = uv.u0 * static_cast<float>(textureWidth);
        mapping.x1 = uv.u1 * static_cast<float>(textureWidth);
        mapping.y0 = uv.v0 * static_cast<float>(textureHeight);
        mapping.y1 = uv.v1 * static_cast<float>(textureHeight);
        m_blitter->drawQuad(*image.bitmap, mapping, Tint::of(color), Blitter::Edges::Smooth);
        return;
    }
    // Two textured triangles.
    m_vertices.clear();
    m_indices.assign({0, 1, 2, 0, 2, 3});
    m_vertices.push_back(vertex(corners[0], tint, uv.u0, uv.v1));
    m_vertices.push_back(vertex(corners[1], tint, uv.u1, uv.v1));
    m_vertices.push_back(vertex(corners[2], tint, uv.u1, uv.v0));
    m_vertices.push_back(vertex(corners[3], tint, uv.u0, uv.v0));
    SDL_SetTextureColorMod(image.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(image.texture, 255);
    geometry(image.texture);
}

void Canvas::softwareRectangle(TextureEntry& image, const Vec2 (&corners)[4], PixelRect source, Vec2 centre,
                               int pixelWidth, int pixelHeight, double angle, int flip, Color color) {
    const Bitmap& bitmap = *image.bitmap;
    const Tint tint = Tint::of(color);
    if (angle == 0.0 && flip == SDL_FLIP_NONE && source.width == pixelWidth && source.height == pixelHeight) {
        // Drawn at its own size: the image's own pixels and runs.
        int x = static_cast<int>(std::lround(centre.x - static_cast<float>(pixelWidth) * 0.5f));
        int y = static_cast<int>(std::lround(centre.y - static_cast<float>(pixelHeight) * 0.5f));
        m_blitter->blit(bitmap, source, x, y, tint);
        return;
    }
    if (m_transforms && pixelWidth > 0 && pixelHeight > 0) {
        int hundredths = static_cast<int>(std::lround(angle * 100.0));
        TransformCache::Key key{image.serial, source, pixelWidth, pixelHeight, hundredths, flip};
        if (const Bitmap* copy = m_transforms->find(bitmap, key)) {
            int x = static_cast<int>(std::lround(centre.x - static_cast<float>(copy->width()) * 0.5f));
            int y = static_cast<int>(std::lround(centre.y - static_cast<float>(copy->height()) * 0.5f));
            m_blitter->blit(*copy, x, y, tint);
            return;
        }
    }
    // Not copied (yet): mapped straight into the frame.
    TextureMapping mapping;
    mapping.origin = corners[0];
    mapping.across = corners[1] - corners[0];
    mapping.up = corners[3] - corners[0];
    mapping.x0 = static_cast<float>(source.x);
    mapping.y0 = static_cast<float>(source.y);
    mapping.x1 = static_cast<float>(source.x + source.width);
    mapping.y1 = static_cast<float>(source.y + source.height);
    m_blitter->drawQuad(bitmap, mapping, tint, edgesFor(mapping.across));
}

void Canvas::geometry(SDL_Texture* texture) {
    if (m_vertices.empty() || m_indices.empty()) return;
    SDL_RenderGeometry(m_renderer, texture, m_vertices.data(), static_cast<int>(m_vertices.size()), m_indices.data(),
                       static_cast<int>(m_indices.size()));
}

void Canvas::polyline(std::span<const Vec2> points, float width, Color color, bool loop) {
    if (color.a <= 0.0f || !(width > 0.0f)) return;
    m_points.clear();
    for (Vec2 point : points) {
        if (!std::isfinite(point.x) || !std::isfinite(point.y)) return;
        if (m_points.empty() || (point - m_points.back()).squaredLength() > 1e-6f) m_points.push_back(point);
    }
    if (loop && m_points.size() > 2 && (m_points.front() - m_points.back()).squaredLength() <= 1e-6f) {
        m_points.pop_back();
    }
    const std::size_t count = m_points.size();
    if (count < 2) return;
    loop = loop && count > 2;
    const float half = std::max(width, 1.0f) * 0.5f;
    SDL_Color tint = toSdl(color);
    auto normalOf = [&](std::size_t from) {
        Vec2 direction = (m_points[(from + 1) % count] - m_points[from]).normalized();
        return Vec2{-direction.y, direction.x};
    };
    m_vertices.clear();
    for (std::size_t i = 0; i < count; ++i) {
        bool hasPrevious = loop || i > 0;
        bool hasNext = loop || i + 1 < count;
        Vec2 before = hasPrevious ? normalOf((i + count - 1) % count) : normalOf(i);
        Vec2 after = hasNext ? normalOf(i) : before;
        Vec2 miter = (before + after).normalized();
        if (miter.squaredLength() == 0.0f) miter = after;  // a full turn back
        // The mitre keeps the width across the join; very sharp joins are cut short.
        float length = half / std::max(miter.dot(after), 0.5f);
        m_vertices.push_back(vertex(m_points[i] + miter * length, tint, 0.0f, 0.0f));
        m_vertices.push_back(vertex(m_points[i] - miter * length, tint, 0.0f, 0.0f));
    }
    // Each segment's quad goes out as one rectangle per pixel row (or column): rectangles
    // fill many times faster than long thin triangles rasterise. In software the blitter
    // fills the same rows straight away.
    m_rects.clear();
    const bool toRectangles = !m_blitter || m_log;
    std::size_t segments = loop ? count : count - 1;
    for (std::size_t s = 0; s < segments; ++s) {
        std::size_t a = 2 * s;
        std::size_t b = 2 * ((s + 1) % count);
        auto at = [&](std::size_t index) { return Vec2{m_vertices[index].position.x, m_vertices[index].position.y}; };
        const Vec2 corners[4] = {at(a), at(a + 1), at(b + 1), at(b)};
        if (toRectangles) addSpans(corners);
        if (m_blitter) m_blitter->fillQuad(corners, Tint::of(color));
    }
    if (m_blitter && !m_log) return;
    if (m_rects.empty()) return;
    if (m_log) {
        DrawLog::Item& item = m_log->add(DrawLog::Kind::Rows, color);
        item.first = m_log->rows.size();
        item.count = m_rects.size();
        m_log->rows.insert(m_log->rows.end(), m_rects.begin(), m_rects.end());
    }
    if (m_blitter) return;
    m_sdlRects.clear();
    for (const PixelRect& rect : m_rects) m_sdlRects.push_back({rect.x, rect.y, rect.width, rect.height});
    SDL_SetRenderDrawColor(m_renderer, tint.r, tint.g, tint.b, tint.a);
    SDL_RenderFillRects(m_renderer, m_sdlRects.data(), static_cast<int>(m_sdlRects.size()));
}

void Canvas::addSpans(const Vec2 (&corners)[4]) {
    // Steep quads go out as columns, flat ones as rows: fewer, longer rectangles either way.
    // (A recording in software keeps the rows the blitter fills.)
    Vec2 along = (corners[3] - corners[0]) + (corners[2] - corners[1]);
    bool columns = !m_blitter && std::abs(along.y) > std::abs(along.x);
    // With columns the same code runs on swapped axes.
    auto major = [columns](Vec2 p) { return columns ? p.x : p.y; };
    auto minor = [columns](Vec2 p) { return columns ? p.y : p.x; };
    const int majorLimit = columns ? m_width : m_height;
    const int minorLimit = columns ? m_height : m_width;

    // A pixel is in when its centre is, with half-open edges so that quads sharing an edge
    // never cover a pixel twice (translucent lines stay even at their joins).
    float low = major(corners[0]);
    float high = low;
    for (const Vec2& corner : corners) {
        low = std::min(low, major(corner));
        high = std::max(high, major(corner));
    }
    // Clamped as floats first: far-off points must not overflow the conversion.
    auto pixel = [](float at, int limit) {
        return static_cast<int>(std::ceil(std::clamp(at - 0.5f, 0.0f, static_cast<float>(limit))));
    };
    int first = pixel(low, majorLimit);
    int last = pixel(high, majorLimit) - 1;
    // Each edge as where it starts and how far it moves across per step along.
    struct Edge {
        float majorA, majorB, minorA, slope;
    };
    Edge edges[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 a = corners[i];
        Vec2 b = corners[(i + 1) % 4];
        float span = major(b) - major(a);
        edges[i] = {major(a), major(b), minor(a), span != 0.0f ? (minor(b) - minor(a)) / span : 0.0f};
    }
    for (int line = first; line <= last; ++line) {
        float centre = static_cast<float>(line) + 0.5f;
        float from = std::numeric_limits<float>::max();
        float to = std::numeric_limits<float>::lowest();
        // Without branches: which edges cross this line changes from line to line.
        for (const Edge& edge : edges) {
            bool crosses = (edge.majorA <= centre) != (edge.majorB <= centre);
            float crossing = edge.minorA + (centre - edge.majorA) * edge.slope;
            from = crosses ? std::min(from, crossing) : from;
            to = crosses ? std::max(to, crossing) : to;
        }
        int start = pixel(from, minorLimit);
        int end = pixel(to, minorLimit);
        if (end <= start) continue;
        m_rects.push_back(columns ? PixelRect{line, start, 1, end - start} : PixelRect{start, line, end - start, 1});
    }
}

void Canvas::fillRect(Rect pixels, Color color) {
    if (m_log) m_log->add(DrawLog::Kind::FillRect, color).rect = pixels;
    if (color.a <= 0.0f) return;
    if (m_blitter) {
        m_blitter->fillRect(pixelsOf(pixels), Tint::of(color));
        return;
    }
    SDL_Color tint = toSdl(color);
    SDL_SetRenderDrawColor(m_renderer, tint.r, tint.g, tint.b, tint.a);
    SDL_FRect rect{pixels.x, pixels.y, pixels.width, pixels.height};
    SDL_RenderFillRectF(m_renderer, &rect);
}

void Canvas::fill(TextureEntry& image, const Affine2& unitToPixel, FillMethod method, FillOrigin origin, float amount,
                  bool clockwise, Color color) {
    if (!image.drawable() || !(amount > 0.0f)) return;
    amount = std::min(amount, 1.0f);
    auto corner = [&](float s, float t) { return unitToPixel.apply({s, t}); };
    if (method != FillMethod::Radial || amount >= 1.0f) {
        float s0 = 0.0f, s1 = 1.0f, t0 = 0.0f, t1 = 1.0f;
        if (method == FillMethod::Horizontal) {
            if (origin == FillOrigin::Right) s0 = 1.0f - amount; else s1 = amount;
        } else if (method == FillMethod::Vertical) {
            if (origin == FillOrigin::Top) t0 = 1.0f - amount; else t1 = amount;
        }
        Vec2 corners[4] = {corner(s0, t0), corner(s1, t0), corner(s1, t1), corner(s0, t1)};
        quad(image, corners, {s0, 1.0f - t1, s1, 1.0f - t0}, color);
        return;
    }
    // A pie: a fan from the centre through the rim points of the swept angles, with the
    // square's corners in between so the edge stays straight.
    float start = 90.0f;
    if (origin == FillOrigin::Right) start = 0.0f;
    if (origin == FillOrigin::Bottom) start = 270.0f;
    if (origin == FillOrigin::Left) start = 180.0f;
    float sweep = amount * 360.0f * (clockwise ? -1.0f : 1.0f);
    float end = start + sweep;
    float angles[8];
    int angleCount = 0;
    angles[angleCount++] = start;
    float low = std::min(start, end);
    float high = std::max(start, end);
    // The square's corners sit at 45 + 90k degrees; walk them in the sweep's direction.
    for (int step = 0; step <= 16; ++step) {
        int k = clockwise ? 8 - step : step - 8;
        float cornerAngle = 45.0f + 90.0f * static_cast<float>(k);
        if (cornerAngle > low && cornerAngle < high && angleCount < 7) angles[angleCount++] = cornerAngle;
    }
    angles[angleCount++] = end;

    SDL_Color tint = toSdl(color);
    m_vertices.clear();
    m_indices.clear();
    auto add = [&](float s, float t) { m_vertices.push_back(vertex(corner(s, t), tint, s, 1.0f - t)); };
    add(0.5f, 0.5f);
    for (int i = 0; i < angleCount; ++i) {
        float radians = angles[i] * kDegToRad;
        float dx = std::cos(radians);
        float dy = std::sin(radians);
        float reach = 0.5f / std::max(std::abs(dx), std::abs(dy));
        add(std::clamp(0.5f + dx * reach, 0.0f, 1.0f), std::clamp(0.5f + dy * reach, 0.0f, 1.0f));
        if (i > 0) m_indices.insert(m_indices.end(), {0, i, i + 1});
    }
    if (m_log) {
        DrawLog::Item& item = m_log->add(DrawLog::Kind::Triangles, color);
        item.image = &image;
        item.first = m_log->vertices.size();
        item.count = m_indices.size();
        for (int index : m_indices) {
            const SDL_Vertex& at = m_vertices[static_cast<std::size_t>(index)];
            m_log->vertices.push_back({{at.position.x, at.position.y}, {at.tex_coord.x, at.tex_coord.y}});
        }
    }
    if (m_blitter) {
        if (!image.bitmap) return;
        // The fan's rim is the outline of the pie: one polygon, so no inner edges to seam.
        m_points.clear();
        for (const SDL_Vertex& at : m_vertices) m_points.push_back({at.position.x, at.position.y});
        TextureMapping mapping;
        mapping.origin = corner(0.0f, 0.0f);
        mapping.across = corner(1.0f, 0.0f) - mapping.origin;
        mapping.up = corner(0.0f, 1.0f) - mapping.origin;
        mapping.x1 = static_cast<float>(image.bitmap->width());
        mapping.y1 = static_cast<float>(image.bitmap->height());
        m_blitter->drawPolygon(*image.bitmap, mapping, m_points, Tint::of(color));
        return;
    }
    SDL_SetTextureColorMod(image.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(image.texture, 255);
    geometry(image.texture);
}

}  // namespace engine::render_detail
