#include "engine/sdl/PixelRaster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

// SSE2 is baseline on x86-64; ENGINE_RASTER_PLAIN builds the plain code alone, to check that both agree.
#if defined(__SSE2__) && !defined(ENGINE_RASTER_PLAIN)
#define RASTER_SSE2 1
#include <emmintrin.h>
#else
#define RASTER_SSE2 0
#endif

// Pixels are 0xAARRGGBB words. Most arithmetic works on two channels at once: a word masked with 0x00FF00FF
// holds red and blue (or, shifted down by 8, alpha and green) in two 16-bit lanes, so one multiply weighs
// both and the lanes never carry into each other as long as each stays below 65536.

namespace engine::sdl::raster {
namespace {

constexpr uint32_t kLanes = 0x00FF00FFu;

/// round(x / 255) for 0 <= x <= 65 279 (any product of two bytes, or a byte mix whose weights add to 255).
inline uint32_t div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

/// div255 in both lanes of a lane pair.
inline uint32_t div255Lanes(uint32_t x) {
    x += 0x00800080u;
    return ((x + ((x >> 8) & kLanes)) >> 8) & kLanes;
}

/// Integer division rounded down and up, for b > 0.
inline int64_t floorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
inline int64_t ceilDiv(int64_t a, int64_t b) {
    return -floorDiv(-a, b);
}

inline uint32_t byteAt(uint32_t p, int shift) {
    return (p >> shift) & 0xFFu;
}
inline uint32_t pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

/// `s` weighted by `a` (0..255) over `d` weighted by 255 - a, all four channels, rounded.
inline uint32_t mix(uint32_t s, uint32_t d, uint32_t a) {
    const uint32_t na = 255 - a;
    const uint32_t rb = (s & kLanes) * a + (d & kLanes) * na;
    const uint32_t ag = ((s >> 8) & kLanes) * a + ((d >> 8) & kLanes) * na;
    return div255Lanes(rb) | div255Lanes(ag) << 8;
}

/// Lane pairs of values up to 510 clamped to 255 (a set bit 8 turns the lane's low byte to 0xFF).
inline uint32_t saturateLanes(uint32_t x) {
    const uint32_t over = x & 0x01000100u;
    return (x | (over - (over >> 8))) & kLanes;
}

// --- blending: one struct per mode, apply(source, destination) gives the new destination -------------------

struct BlendNone {
    uint32_t apply(uint32_t s, uint32_t) const { return s; }
};

/// rgb = s.rgb*s.a + d.rgb*(1-s.a), a = s.a + d.a*(1-s.a): a mix of s with its alpha set to 1 by s.a.
struct BlendOver {
    uint32_t apply(uint32_t s, uint32_t d) const {
        const uint32_t a = s >> 24;
        if (a == 255) return s; // most of a picture: no arithmetic at all
        if (a == 0) return d;   // its transparent surround
        return mix(s | 0xFF000000u, d, a);
    }
};

/// rgb = s.rgb*s.a + d.rgb (clamped), a = d.a.
struct BlendAdd {
    uint32_t apply(uint32_t s, uint32_t d) const {
        const uint32_t a = s >> 24;
        if (a == 0) return d;
        const uint32_t rb = saturateLanes((d & kLanes) + div255Lanes((s & kLanes) * a));
        const uint32_t g = std::min(255u, byteAt(d, 8) + div255(byteAt(s, 8) * a));
        return (d & 0xFF000000u) | rb | g << 8;
    }
};

/// rgb = s.rgb*d.rgb, a = d.a.
struct BlendMod {
    uint32_t apply(uint32_t s, uint32_t d) const {
        return (d & 0xFF000000u) | div255(byteAt(s, 16) * byteAt(d, 16)) << 16 |
               div255(byteAt(s, 8) * byteAt(d, 8)) << 8 | div255(byteAt(s, 0) * byteAt(d, 0));
    }
};

/// rgb = s.rgb*d.rgb + d.rgb*(1-s.a) (clamped), a = d.a.
struct BlendMul {
    static uint32_t channel(uint32_t s, uint32_t d, uint32_t na) {
        return std::min(255u, (s * d + d * na + 127) / 255);
    }
    uint32_t apply(uint32_t s, uint32_t d) const {
        const uint32_t na = 255 - (s >> 24);
        return (d & 0xFF000000u) | channel(byteAt(s, 16), byteAt(d, 16), na) << 16 |
               channel(byteAt(s, 8), byteAt(d, 8), na) << 8 | channel(byteAt(s, 0), byteAt(d, 0), na);
    }
};

/// The mode the game composes for premultiplied pictures: rgb = s.rgb + d.rgb*(1-s.a), a = s.a + d.a*(1-s.a),
/// the same sum in all four channels (clamped).
struct BlendPremultiplied {
    static SDL_BlendMode mode() {
        return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                          SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                          SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    }
    uint32_t apply(uint32_t s, uint32_t d) const {
        const uint32_t na = 255 - (s >> 24);
        const uint32_t rb = saturateLanes((s & kLanes) + div255Lanes((d & kLanes) * na));
        const uint32_t ag = saturateLanes(((s >> 8) & kLanes) + div255Lanes(((d >> 8) & kLanes) * na));
        return rb | ag << 8;
    }
};

/// A mode made with SDL_ComposeCustomBlendMode, channel by channel as GL blends: each side times its factor,
/// combined by the operation (minimum and maximum take no factors in GL), clamped.
struct BlendCustom {
    SDL_BlendFactor srcColor, dstColor, srcAlpha, dstAlpha;
    SDL_BlendOperation colorOp, alphaOp;

    /// SDL keeps the factors and operations of a composed mode in its bits (an operation in each low nibble
    /// of the two halves, the factors above it) and offers no call to read them back, so they are read here
    /// and checked by composing them again; a mode that does not survive that blends as BLEND.
    explicit BlendCustom(SDL_BlendMode mode) {
        const auto bits = uint32_t(mode);
        auto field = [bits](int shift) { return int((bits >> shift) & 0xF); };
        auto isOp = [](int v) { return v >= SDL_BLENDOPERATION_ADD && v <= SDL_BLENDOPERATION_MAXIMUM; };
        auto isFactor = [](int v) {
            return v >= SDL_BLENDFACTOR_ZERO && v <= SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
        };
        if (isOp(field(0)) && isFactor(field(4)) && isFactor(field(8)) && isOp(field(16)) &&
            isFactor(field(20)) && isFactor(field(24))) {
            colorOp = SDL_BlendOperation(field(0));
            srcColor = SDL_BlendFactor(field(4));
            dstColor = SDL_BlendFactor(field(8));
            alphaOp = SDL_BlendOperation(field(16));
            srcAlpha = SDL_BlendFactor(field(20));
            dstAlpha = SDL_BlendFactor(field(24));
            if (SDL_ComposeCustomBlendMode(srcColor, dstColor, colorOp, srcAlpha, dstAlpha, alphaOp) == mode)
                return;
        }
        srcColor = SDL_BLENDFACTOR_SRC_ALPHA;
        srcAlpha = SDL_BLENDFACTOR_ONE;
        dstColor = dstAlpha = SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
        colorOp = alphaOp = SDL_BLENDOPERATION_ADD;
    }

    /// The factor for the channel at `shift` (alpha at 24), as 0..255.
    static int factor(SDL_BlendFactor f, uint32_t s, uint32_t d, int shift) {
        switch (f) {
        case SDL_BLENDFACTOR_ZERO:
            return 0;
        case SDL_BLENDFACTOR_ONE:
            return 255;
        case SDL_BLENDFACTOR_SRC_COLOR:
            return int(byteAt(s, shift));
        case SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR:
            return 255 - int(byteAt(s, shift));
        case SDL_BLENDFACTOR_SRC_ALPHA:
            return int(s >> 24);
        case SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA:
            return 255 - int(s >> 24);
        case SDL_BLENDFACTOR_DST_COLOR:
            return int(byteAt(d, shift));
        case SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR:
            return 255 - int(byteAt(d, shift));
        case SDL_BLENDFACTOR_DST_ALPHA:
            return int(d >> 24);
        case SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA:
            return 255 - int(d >> 24);
        }
        return 0;
    }
    static uint32_t channel(SDL_BlendOperation op, SDL_BlendFactor fs, SDL_BlendFactor fd, uint32_t s,
                            uint32_t d, int shift) {
        const int sc = int(byteAt(s, shift)), dc = int(byteAt(d, shift));
        int v = 0;
        switch (op) {
        case SDL_BLENDOPERATION_MINIMUM:
            return uint32_t(std::min(sc, dc));
        case SDL_BLENDOPERATION_MAXIMUM:
            return uint32_t(std::max(sc, dc));
        case SDL_BLENDOPERATION_SUBTRACT:
            v = sc * factor(fs, s, d, shift) - dc * factor(fd, s, d, shift);
            break;
        case SDL_BLENDOPERATION_REV_SUBTRACT:
            v = dc * factor(fd, s, d, shift) - sc * factor(fs, s, d, shift);
            break;
        default:
            v = sc * factor(fs, s, d, shift) + dc * factor(fd, s, d, shift);
            break;
        }
        return uint32_t(std::clamp((v + 127) / 255, 0, 255));
    }
    uint32_t apply(uint32_t s, uint32_t d) const {
        return channel(alphaOp, srcAlpha, dstAlpha, s, d, 24) << 24 |
               channel(colorOp, srcColor, dstColor, s, d, 16) << 16 |
               channel(colorOp, srcColor, dstColor, s, d, 8) << 8 |
               channel(colorOp, srcColor, dstColor, s, d, 0);
    }
};

// --- spans: one row's run of pixels inside a triangle or rectangle, with what varies along it -------------
//
// A span is drawn in chunks of up to kChunk pixels: first the chunk's source pixels (texels, filtered and
// tinted) into a small buffer, then the buffer blended onto the row. Sampling and blending stay two small
// loops each with one job, and the buffer is in L1 between them. SSE2 (baseline on x86-64) does four or two
// pixels at a time where it pays; the plain code beside it computes exactly the same numbers.

struct Texture {
    const uint32_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
};

/// Fixed point of the per-pixel steps: texel coordinates with 32 fractional bits (no drift over a row of any
/// length), colour channels with 16.
constexpr double kTexelOne = 4294967296.0;
constexpr double kColourOne = 65536.0;
constexpr int kChunk = 64;

struct Span {
    uint32_t* out = nullptr;
    int count = 0;
    int64_t u = 0, v = 0, du = 0, dv = 0; // in texels, the texel centres at +0.5
    int32_t c[4] = {}, dc[4] = {};        // a, r, g, b in 0..255
    uint32_t flat = 0xFFFFFFFFu;          // the one colour of a triangle whose vertices share it
};

inline int clampIndex(int64_t i, int size) {
    return int(std::clamp<int64_t>(i, 0, size - 1));
}

/// The texel coordinate steps back half a texel to the centres for bilinear weights, and half a weight step
/// forward so that the 8-bit weights are the nearest ones rather than cut down.
constexpr int64_t kLinearShift = (int64_t(1) << 31) - (int64_t(1) << 23);

/// The pixels [first, end) of a run of `n` whose texels all lie inside the texture, so that they skip
/// clamping. The coordinates are affine along the run, so the part is one piece, found by division: for a
/// picture drawn whole only its outermost pixels, which reach past the edge texels' centres, are left out.
/// `margin` is 1 for bilinear, which also reads the next texel right and below.
struct InsidePart {
    int first = 0, end = 0;
    InsidePart() = default; // nothing inside
    InsidePart(const Texture& t, const Span& s, int n, int64_t shift, int margin) : end(n) {
        limit(s.u - shift, s.du, t.width - margin, n);
        limit(s.v - shift, s.dv, t.height - margin, n);
        if (end < first) first = end = 0;
    }
    /// Narrows the part to where c0 + dc * i stays in [0, size << 32). Most runs lie inside whole, which
    /// their two ends tell without a division.
    void limit(int64_t c0, int64_t dc, int size, int n) {
        const int64_t top = (int64_t(size) << 32) - 1;
        int64_t travel = 0, c1 = 0;
        if (size <= 0 || __builtin_mul_overflow(dc, int64_t(n - 1), &travel) ||
            __builtin_add_overflow(c0, travel, &c1)) {
            end = first; // nothing unclamped
            return;
        }
        int64_t lo = 0, hi = n - 1;
        if (dc > 0) {
            if (c0 < 0) lo = ceilDiv(-c0, dc);
            if (c1 > top) hi = floorDiv(top - c0, dc);
        } else if (dc < 0) {
            if (c0 > top) lo = ceilDiv(c0 - top, -dc);
            if (c1 < 0) hi = floorDiv(c0, -dc);
        } else if (c0 < 0 || c0 > top) {
            hi = -1;
        }
        first = int(std::max<int64_t>(first, std::max<int64_t>(lo, 0)));
        end = int(std::min<int64_t>(end, std::min<int64_t>(hi + 1, n)));
    }
};

/// `p` and `q` weighted 256 - f and f (f in 0..255), all four channels, rounded.
inline uint32_t lerp(uint32_t p, uint32_t q, uint32_t f) {
    const uint32_t nf = 256 - f;
    const uint32_t rb = (((p & kLanes) * nf + (q & kLanes) * f + 0x00800080u) >> 8) & kLanes;
    const uint32_t ag = ((((p >> 8) & kLanes) * nf + ((q >> 8) & kLanes) * f + 0x00800080u) >> 8) & kLanes;
    return rb | ag << 8;
}

/// The texel times a colour, per channel, rounded.
inline uint32_t modulate(uint32_t t, uint32_t c) {
    return pack(div255((t >> 24) * (c >> 24)), div255(byteAt(t, 16) * byteAt(c, 16)),
                div255(byteAt(t, 8) * byteAt(c, 8)), div255(byteAt(t, 0) * byteAt(c, 0)));
}

inline uint32_t colourByte(int32_t c) {
    return uint32_t(std::clamp((c + 0x8000) >> 16, 0, 255));
}

/// The colour interpolated along the span at its current pixel, and a step on.
inline uint32_t smoothColour(Span& s) {
    const uint32_t c = pack(colourByte(s.c[0]), colourByte(s.c[1]), colourByte(s.c[2]), colourByte(s.c[3]));
    for (int k = 0; k < 4; ++k)
        s.c[k] += s.dc[k];
    return c;
}

#if RASTER_SSE2
// Two pixels in one register as eight 16-bit lanes (b, g, r, a, b, g, r, a).
inline __m128i widenLow(__m128i p) {
    return _mm_unpacklo_epi8(p, _mm_setzero_si128());
}
inline __m128i widenHigh(__m128i p) {
    return _mm_unpackhi_epi8(p, _mm_setzero_si128());
}
/// div255 in every 16-bit lane: (t * 257) >> 16 with t = x + 128 is the same rounding.
inline __m128i div255x(__m128i x) {
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}
/// A colour word in both pixels' lanes.
inline __m128i colourLanes(uint32_t c) {
    const __m128i one = widenLow(_mm_cvtsi32_si128(int(c)));
    return _mm_unpacklo_epi64(one, one);
}
/// Each pixel's alpha in all four of its lanes.
inline __m128i alphaLanes(__m128i p16) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(p16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}
#endif

#if RASTER_SSE2
/// The bilinear weights of each 8-bit fraction f as lane vectors, looked up instead of built per pixel:
/// 256 - f in all lanes, f in all lanes, and 256 - f in a left texel's four lanes with f in the right's.
struct alignas(64) Weights { // 64 bytes, so that finding one is a shift
    uint16_t first[8], second[8], across[8];
};
constexpr std::array<Weights, 256> makeWeights() {
    std::array<Weights, 256> table{};
    for (int f = 0; f < 256; ++f)
        for (int lane = 0; lane < 8; ++lane) {
            table[size_t(f)].first[lane] = uint16_t(256 - f);
            table[size_t(f)].second[lane] = uint16_t(f);
            table[size_t(f)].across[lane] = uint16_t(lane < 4 ? 256 - f : f);
        }
    return table;
}
constexpr std::array<Weights, 256> kWeights = makeWeights();
inline __m128i load(const uint16_t* lanes) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
}
#endif

/// Texels times a flat colour, in place.
void tintFlat(uint32_t* p, int n, uint32_t colour) {
    int i = 0;
#if RASTER_SSE2
    const __m128i c = colourLanes(colour);
    for (; i + 4 <= n; i += 4) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i lo = div255x(_mm_mullo_epi16(widenLow(t), c));
        const __m128i hi = div255x(_mm_mullo_epi16(widenHigh(t), c));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i)
        p[i] = modulate(p[i], colour);
}

#if RASTER_SSE2
/// The colour interpolated along a span with its four channels in the lanes of one register (b, g, r, a, as
/// in a pixel), stepped together; saturating packs clamp as colourByte() does.
struct SmoothLanes {
    __m128i c, dc;
    explicit SmoothLanes(const Span& s)
        : c(_mm_set_epi32(s.c[0], s.c[1], s.c[2], s.c[3])),
          dc(_mm_set_epi32(s.dc[0], s.dc[1], s.dc[2], s.dc[3])) {}
    /// The next two pixels' colours as 16-bit lanes (without `both`, the next one's twice, a step on).
    __m128i nextPair(bool both = true) {
        const __m128i half = _mm_set1_epi32(0x8000);
        const __m128i first = _mm_srai_epi32(_mm_add_epi32(c, half), 16);
        c = _mm_add_epi32(c, dc);
        const __m128i second = both ? _mm_srai_epi32(_mm_add_epi32(c, half), 16) : first;
        if (both) c = _mm_add_epi32(c, dc);
        return _mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(first, second), _mm_setzero_si128()),
                             _mm_set1_epi16(255));
    }
    void store(Span& s) const {
        alignas(16) int32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), c);
        for (int k = 0; k < 4; ++k)
            s.c[k] = lanes[3 - k];
    }
};
#endif

/// The colour interpolated along the span for `n` pixels, into `p` (`onTexels` false) or times the texels
/// already in `p`.
void tintSmooth(uint32_t* p, int n, Span& s, bool onTexels = true) {
    int i = 0;
#if RASTER_SSE2
    SmoothLanes colours(s);
    for (; i + 2 <= n; i += 2) {
        __m128i pair = colours.nextPair();
        if (onTexels)
            pair = div255x(
                _mm_mullo_epi16(widenLow(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i))), pair));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(pair, pair));
    }
    colours.store(s);
#endif
    for (; i < n; ++i)
        p[i] = onTexels ? modulate(p[i], smoothColour(s)) : smoothColour(s);
}

/// GL_NEAREST with GL_CLAMP_TO_EDGE: the texel each pixel's coordinate falls in. A run along one texel row
/// at one texel a pixel (a picture drawn 1:1) is that row itself, with nothing copied.
template <bool clamped> const uint32_t* nearest(const Texture& t, Span& s, int n, uint32_t* buffer) {
    if (!clamped && s.dv == 0 && s.du == (int64_t(1) << 32)) {
        const uint32_t* row = t.pixels + ptrdiff_t(s.v >> 32) * t.pitch + ptrdiff_t(s.u >> 32);
        s.u += s.du * n;
        return row;
    }
    for (int i = 0; i < n; ++i, s.u += s.du, s.v += s.dv) {
        if constexpr (clamped)
            buffer[i] = t.pixels[ptrdiff_t(clampIndex(s.v >> 32, t.height)) * t.pitch +
                                 clampIndex(s.u >> 32, t.width)];
        else
            buffer[i] = t.pixels[ptrdiff_t(s.v >> 32) * t.pitch + ptrdiff_t(s.u >> 32)];
    }
    return buffer;
}

#if RASTER_SSE2
/// Bilinear two pixels a turn, as the plain loop in linear() computes. Where all texels lie inside the
/// texture the two of a row next to each other are one 64-bit load; a `clamped` run clamps each index. Along
/// one texel row (`level`: a picture scaled but not turned) the rows and their weights are found once. With
/// `over` the pixels are alpha blended onto `out`, the row; else they are stored in `out`, which has room for
/// an even count. Returns how many pixels it did: all.
template <bool level, bool smooth, bool over, bool clamped = false>
int linearPairs(const Texture& t, Span& s, int n, uint32_t colour, uint32_t* out) {
    static_assert(!(level && clamped), "a clamped run finds its rows pixel by pixel");
    // Locals, not the span's fields: the stores to `out` would otherwise make the compiler reload them.
    const uint32_t* const pixels = t.pixels;
    const ptrdiff_t pitch = t.pitch;
    int64_t su = s.u - kLinearShift, sv = s.v - kLinearShift;
    const int64_t du = s.du, dv = s.dv;
    const __m128i tint = colourLanes(colour), round = _mm_set1_epi16(128);
    const __m128i alphaOne = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0), full = _mm_set1_epi16(255);
    const bool white = !smooth && colour == 0xFFFFFFFFu;
    SmoothLanes colours(s);
    const uint32_t* levelRow = level ? pixels + ptrdiff_t(sv >> 32) * pitch : nullptr;
    const __m128i levelTop = load(kWeights[(sv >> 24) & 0xFF].first);
    const __m128i levelBottom = load(kWeights[(sv >> 24) & 0xFF].second);
    // One pixel's four texels: its row pair's two loads.
    struct Texels {
        __m128i top, bottom;
    };
    auto fetch = [&](int64_t u, int64_t v) {
        if constexpr (clamped) { // at the texture's edge the two texels of a row may be one and the same
            const int x0 = clampIndex(u >> 32, t.width), x1 = clampIndex((u >> 32) + 1, t.width);
            const uint32_t* row0 = pixels + ptrdiff_t(clampIndex(v >> 32, t.height)) * pitch;
            const uint32_t* row1 = pixels + ptrdiff_t(clampIndex((v >> 32) + 1, t.height)) * pitch;
            auto two = [](uint32_t a, uint32_t b) {
                return _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(a)), _mm_cvtsi32_si128(int(b)));
            };
            return Texels{two(row0[x0], row0[x1]), two(row1[x0], row1[x1])};
        } else {
            const uint32_t* row =
                (level ? levelRow : pixels + ptrdiff_t(v >> 32) * pitch) + ptrdiff_t(u >> 32);
            return Texels{_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row)),
                          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + pitch))};
        }
    };
    // Its two texel columns, each mixed down its two rows, then weighted across.
    auto down = [&](const Texels& x, int64_t u, int64_t v) {
        const __m128i wTop = level ? levelTop : load(kWeights[(v >> 24) & 0xFF].first);
        const __m128i wBottom = level ? levelBottom : load(kWeights[(v >> 24) & 0xFF].second);
        const __m128i mixed = _mm_add_epi16(_mm_mullo_epi16(widenLow(x.top), wTop),
                                            _mm_mullo_epi16(widenLow(x.bottom), wBottom));
        const __m128i columns = _mm_srli_epi16(_mm_add_epi16(mixed, round), 8); // left texel, right texel
        return _mm_mullo_epi16(columns, load(kWeights[(u >> 24) & 0xFF].across));
    };
    int i = 0;
    for (; i < n; i += 2) {
        // An odd last pixel goes through as a pair with itself (its neighbour might lie outside the texture);
        // both words are stored, which the chunk buffer has room for.
        const bool both = i + 1 < n;
        const int64_t du2 = both ? du : 0, dv2 = both ? dv : 0;
        const Texels ta = fetch(su, sv), tb = fetch(su + du2, sv + dv2);
        const __m128i pairTint = smooth ? colours.nextPair(both) : tint;
        const int64_t u = su, v = sv;
        su += du + du2;
        sv += dv + dv2;
        // The game's pictures are mostly clear texels, all stored as 0: eight of them filter to 0 in any
        // mode, with no arithmetic.
        const __m128i any = _mm_or_si128(_mm_or_si128(ta.top, ta.bottom), _mm_or_si128(tb.top, tb.bottom));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(any, _mm_setzero_si128())) == 0xFFFF) {
            if (!over) _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_setzero_si128());
            continue; // over the row, clear pixels leave it as it is
        }
        const __m128i a = down(ta, u, v), b = down(tb, u + du2, v + dv2);
        const __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b));
        __m128i pair = _mm_srli_epi16(_mm_add_epi16(sum, round), 8);
        if (!white) pair = div255x(_mm_mullo_epi16(pair, pairTint));
        if constexpr (over) {
            // Blended straight onto the row, as blendRun(BlendOver) would: one store and load fewer a pixel.
            const __m128i d = both ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(out + i))
                                   : _mm_cvtsi32_si128(int(out[i]));
            const __m128i alpha = alphaLanes(pair);
            pair = div255x(_mm_add_epi16(_mm_mullo_epi16(_mm_or_si128(pair, alphaOne), alpha),
                                         _mm_mullo_epi16(widenLow(d), _mm_sub_epi16(full, alpha))));
            const __m128i packed = _mm_packus_epi16(pair, pair);
            if (both)
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), packed);
            else
                out[i] = uint32_t(_mm_cvtsi128_si32(packed));
        } else {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(pair, pair));
        }
    }
    i = n;
    s.u = su + kLinearShift;
    s.v = sv + kLinearShift;
    if (smooth) colours.store(s);
    return i;
}
#endif

/// GL_LINEAR with GL_CLAMP_TO_EDGE: the four texels around each coordinate (centres at i + 0.5) weighted
/// by 8-bit fractions, first down the columns then across, straight alpha filtered as it is, times `colour`
/// (white: no tint).
template <bool clamped, bool smooth, bool over = false>
void linear(const Texture& t, Span& s, int n, uint32_t colour, uint32_t* out) {
    int i = 0;
#if RASTER_SSE2
    if constexpr (clamped)
        i = linearPairs<false, smooth, over, true>(t, s, n, colour, out);
    else if (s.dv == 0)
        i = linearPairs<true, smooth, over>(t, s, n, colour, out);
    else
        i = linearPairs<false, smooth, over>(t, s, n, colour, out);
#endif
    for (; i < n; ++i, s.u += s.du, s.v += s.dv) {
        const int64_t su = s.u - kLinearShift, sv = s.v - kLinearShift;
        int x0 = int(su >> 32), y0 = int(sv >> 32), x1 = x0 + 1, y1 = y0 + 1;
        if constexpr (clamped) {
            x0 = clampIndex(su >> 32, t.width), x1 = clampIndex((su >> 32) + 1, t.width);
            y0 = clampIndex(sv >> 32, t.height), y1 = clampIndex((sv >> 32) + 1, t.height);
        }
        const uint32_t fx = uint32_t(su >> 24) & 0xFFu, fy = uint32_t(sv >> 24) & 0xFFu;
        const uint32_t* row0 = t.pixels + ptrdiff_t(y0) * t.pitch;
        const uint32_t* row1 = t.pixels + ptrdiff_t(y1) * t.pitch;
        const uint32_t texel = lerp(lerp(row0[x0], row1[x0], fy), lerp(row0[x1], row1[x1], fy), fx);
        uint32_t tinted = texel;
        if constexpr (smooth)
            tinted = modulate(texel, smoothColour(s));
        else if (colour != 0xFFFFFFFFu)
            tinted = modulate(texel, colour);
        out[i] = over ? BlendOver{}.apply(tinted, out[i]) : tinted;
    }
}

enum class Sampling { None, Nearest, Linear };

/// The texel times the vertex colour, per channel: not at all (white), by one colour, or by the colour
/// interpolated along the span.
enum class Tint { White, Flat, Smooth };

/// The source pixels of the next `n` of the span, tinted; in `buffer` or, for an untinted 1:1 picture, in
/// the texture itself.
template <Sampling sampling, Tint tint>
const uint32_t* source(const Texture& t, Span& s, int n, bool inside, uint32_t* buffer) {
    if constexpr (sampling == Sampling::None) {
        if constexpr (tint == Tint::Smooth)
            tintSmooth(buffer, n, s, false);
        else
            std::fill(buffer, buffer + n, s.flat);
        return buffer;
    } else if constexpr (sampling == Sampling::Nearest) {
        const uint32_t* texels = inside ? nearest<false>(t, s, n, buffer) : nearest<true>(t, s, n, buffer);
        if constexpr (tint == Tint::White) return texels;
        if (texels != buffer) std::memcpy(buffer, texels, size_t(n) * sizeof(uint32_t));
        if constexpr (tint == Tint::Flat)
            tintFlat(buffer, n, s.flat);
        else
            tintSmooth(buffer, n, s);
        return buffer;
    } else {
        const uint32_t colour = tint == Tint::Flat ? s.flat : 0xFFFFFFFFu;
        constexpr bool smooth = tint == Tint::Smooth;
        if (inside)
            linear<false, smooth>(t, s, n, colour, buffer);
        else
            linear<true, smooth>(t, s, n, colour, buffer);
        return buffer;
    }
}

// --- blending runs: the source pixels onto the row --------------------------------------------------------

/// Any mode, pixel by pixel.
template <class Op> void blendRun(const Op& op, const uint32_t* src, uint32_t* dst, int n) {
    for (int i = 0; i < n; ++i)
        dst[i] = op.apply(src[i], dst[i]);
}

void blendRun(const BlendNone&, const uint32_t* src, uint32_t* dst, int n) {
    std::memcpy(dst, src, size_t(n) * sizeof(uint32_t));
}

/// Alpha blending four pixels a turn; four opaque ones are stored as they are and four clear ones skipped,
/// which is most of a picture.
void blendRun(const BlendOver& op, const uint32_t* src, uint32_t* dst, int n) {
    int i = 0;
#if RASTER_SSE2
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    const __m128i alphaOne = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i full = _mm_set1_epi16(255);
    auto over = [&](__m128i s16, __m128i d16) {
        const __m128i a = alphaLanes(s16);
        return div255x(_mm_add_epi16(_mm_mullo_epi16(_mm_or_si128(s16, alphaOne), a),
                                     _mm_mullo_epi16(d16, _mm_sub_epi16(full, a))));
    };
    auto four = [&](const uint32_t* from, uint32_t* to) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i alpha = _mm_and_si128(s, alphaMask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), s);
            return;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF) return;
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to));
        const __m128i lo = over(widenLow(s), widenLow(d)), hi = over(widenHigh(s), widenHigh(d));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(lo, hi));
    };
    for (; i + 4 <= n; i += 4)
        four(src + i, dst + i);
    if (i < n) { // the last one to three through a copy, rather than pixel by pixel (short runs are common)
        uint32_t s4[4] = {}, d4[4] = {};
        std::memcpy(s4, src + i, size_t(n - i) * sizeof(uint32_t));
        std::memcpy(d4, dst + i, size_t(n - i) * sizeof(uint32_t));
        four(s4, d4);
        std::memcpy(dst + i, d4, size_t(n - i) * sizeof(uint32_t));
        return;
    }
#endif
    for (; i < n; ++i)
        dst[i] = op.apply(src[i], dst[i]);
}

/// Additive blending four pixels a turn (the particles' glow): the source times its alpha added to the
/// destination, saturated, the destination's alpha kept; four clear ones skipped.
void blendRun(const BlendAdd& op, const uint32_t* src, uint32_t* dst, int n) {
    int i = 0;
#if RASTER_SSE2
    const __m128i colourOnly = _mm_set1_epi32(0x00FFFFFF);
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_andnot_si128(colourOnly, s), _mm_setzero_si128())) ==
            0xFFFF)
            continue;
        const __m128i lo = div255x(_mm_mullo_epi16(widenLow(s), alphaLanes(widenLow(s))));
        const __m128i hi = div255x(_mm_mullo_epi16(widenHigh(s), alphaLanes(widenHigh(s))));
        const __m128i added = _mm_and_si128(_mm_packus_epi16(lo, hi), colourOnly);
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_adds_epu8(d, added));
    }
#endif
    for (; i < n; ++i)
        dst[i] = op.apply(src[i], dst[i]);
}

/// Premultiplied blending four pixels a turn: the destination times 1 - s.a, plus the source, saturated.
void blendRun(const BlendPremultiplied& op, const uint32_t* src, uint32_t* dst, int n) {
    int i = 0;
#if RASTER_SSE2
    const __m128i full = _mm_set1_epi16(255);
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i lo =
            div255x(_mm_mullo_epi16(widenLow(d), _mm_sub_epi16(full, alphaLanes(widenLow(s)))));
        const __m128i hi =
            div255x(_mm_mullo_epi16(widenHigh(d), _mm_sub_epi16(full, alphaLanes(widenHigh(s)))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_adds_epu8(s, _mm_packus_epi16(lo, hi)));
    }
#endif
    for (; i < n; ++i)
        dst[i] = op.apply(src[i], dst[i]);
}

/// One colour over a run (a fill, a colour-only triangle): its own part of the mix worked out once.
template <class Op> void blendSolid(const Op& op, uint32_t colour, uint32_t* dst, int n) {
    for (int i = 0; i < n; ++i)
        dst[i] = op.apply(colour, dst[i]);
}

void blendSolid(const BlendNone&, uint32_t colour, uint32_t* dst, int n) {
    int i = 0;
#if RASTER_SSE2
    // Written out: the compiler leaves a plain fill of words one store a word at this optimisation level.
    const __m128i four = _mm_set1_epi32(int(colour));
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), four);
#endif
    std::fill(dst + i, dst + n, colour);
}

void blendSolid(const BlendOver& op, uint32_t colour, uint32_t* dst, int n) {
    const uint32_t a = colour >> 24;
    if (a == 255) return blendSolid(BlendNone{}, colour, dst, n);
    if (a == 0) return;
    int i = 0;
#if RASTER_SSE2
    const __m128i own = _mm_mullo_epi16(colourLanes(colour | 0xFF000000u), _mm_set1_epi16(short(a)));
    const __m128i rest = _mm_set1_epi16(short(255 - a));
    for (; i + 4 <= n; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i lo = div255x(_mm_add_epi16(own, _mm_mullo_epi16(widenLow(d), rest)));
        const __m128i hi = div255x(_mm_add_epi16(own, _mm_mullo_epi16(widenHigh(d), rest)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i)
        dst[i] = op.apply(colour, dst[i]);
}

// --- a span from start to end ----------------------------------------------------------------------------

using SpanFunction = void (*)(const Texture&, const Span&, const void* op);

template <Sampling sampling, Tint tint, class Op>
void drawSpan(const Texture& t, const Span& span, const void* o) {
    const Op& op = *static_cast<const Op*>(o);
    if constexpr (sampling == Sampling::None && tint != Tint::Smooth) {
        blendSolid(op, span.flat, span.out, span.count);
    } else {
        Span s = span;
        InsidePart inside;
        if constexpr (sampling == Sampling::Nearest) inside = InsidePart(t, s, s.count, 0, 0);
        if constexpr (sampling == Sampling::Linear) inside = InsidePart(t, s, s.count, kLinearShift, 1);
        uint32_t buffer[kChunk];
        // Clamped before the inside part, unclamped through it, clamped after.
        const int bounds[4] = {0, inside.first, inside.end, s.count};
        for (int piece = 0; piece < 3; ++piece) {
            if constexpr (sampling == Sampling::Linear && tint == Tint::Smooth &&
                          std::is_same_v<Op, BlendOver>) {
                // A shaded mesh's short runs (the page turn) sampled and blended in one pass, without the
                // chunks' second; a flat tint keeps the four-wide blend, whose opaque fours are plain stores.
                if (piece == 1) {
                    const int n = bounds[2] - bounds[1];
                    linear<false, tint == Tint::Smooth, true>(
                        t, s, n, tint == Tint::Flat ? s.flat : 0xFFFFFFFFu, s.out + bounds[1]);
                    continue;
                }
            }
            for (int done = bounds[piece]; done < bounds[piece + 1]; done += kChunk) {
                const int n = std::min(kChunk, bounds[piece + 1] - done);
                blendRun(op, source<sampling, tint>(t, s, n, piece == 1, buffer), s.out + done, n);
            }
        }
    }
}

/// The span drawer for one sampling, tint and blend mode, chosen once per draw (or per triangle for the
/// tint) so the loops over pixels have no branch on them.
struct Blender {
    SDL_BlendMode mode;
    BlendCustom custom;
    SDL_BlendMode premultiplied = BlendPremultiplied::mode();
    explicit Blender(SDL_BlendMode m) : mode(m), custom(m) {}

    const void* op() const { return &custom; } // the built-in modes carry no state

    template <Sampling sampling, Tint tint> SpanFunction forBlend() const {
        switch (mode) {
        case SDL_BLENDMODE_NONE:
            return drawSpan<sampling, tint, BlendNone>;
        case SDL_BLENDMODE_BLEND:
            return drawSpan<sampling, tint, BlendOver>;
        case SDL_BLENDMODE_ADD:
            return drawSpan<sampling, tint, BlendAdd>;
        case SDL_BLENDMODE_MOD:
            return drawSpan<sampling, tint, BlendMod>;
        case SDL_BLENDMODE_MUL:
            return drawSpan<sampling, tint, BlendMul>;
        default:
            if (mode == premultiplied) return drawSpan<sampling, tint, BlendPremultiplied>;
            return drawSpan<sampling, tint, BlendCustom>;
        }
    }
    template <Sampling sampling> SpanFunction forTint(Tint tint) const {
        switch (tint) {
        case Tint::White:
            return forBlend<sampling, Tint::White>();
        case Tint::Flat:
            return forBlend<sampling, Tint::Flat>();
        default:
            return forBlend<sampling, Tint::Smooth>();
        }
    }
    SpanFunction pick(Sampling sampling, Tint tint) const {
        switch (sampling) {
        case Sampling::Nearest:
            return forTint<Sampling::Nearest>(tint);
        case Sampling::Linear:
            return forTint<Sampling::Linear>(tint);
        default:
            return forTint<Sampling::None>(tint);
        }
    }
};

// --- rectangles -------------------------------------------------------------------------------------------

struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // half-open
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

Box intersect(const Box& a, const Box& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

Box boxOf(const SDL_Rect& r) {
    // Computed wide so that a rectangle reaching past INT_MAX is cut, not wrapped.
    auto end = [](int start, int size) {
        return int(std::clamp<int64_t>(int64_t(start) + std::max(size, 0), INT32_MIN, INT32_MAX));
    };
    return {r.x, r.y, end(r.x, r.w), end(r.y, r.h)};
}

bool usable(const PixelView& v) {
    return v.pixels && v.width > 0 && v.height > 0 && v.pitch >= v.width;
}

/// The part of `target` that may be written: the clip rectangle inside the target.
Box drawable(const PixelView& target, const SDL_Rect& clip) {
    if (!usable(target)) return {};
    return intersect(boxOf(clip), {0, 0, target.width, target.height});
}

uint32_t wordOf(SDL_Color c) {
    return pack(c.a, c.r, c.g, c.b);
}

// --- triangles --------------------------------------------------------------------------------------------

/// Positions are snapped to 1/256 of a pixel, as GL rasterisers do, so that the inside test is exact integer
/// arithmetic: two triangles sharing an edge then agree on every pixel centre along it.
constexpr int kSubpixelBits = 8;
constexpr double kSubpixel = 1 << kSubpixelBits;
/// Farther than this from the origin a vertex is left out: the edge products stay inside 64 bits.
constexpr double kMaxCoordinate = 1 << 20;

/// One edge from vertex a to b of a triangle wound so that its inside is where every edge function is >= 0.
/// E(P) = A*(Px - Xa) + B*(Py - Ya); a centre exactly on the edge belongs to the triangle only when the edge
/// is a top or left one (the top-left rule), so of two triangles sharing it exactly one draws it.
struct Edge {
    int64_t A = 0, B = 0, Xa = 0, Ya = 0, bias = 0;
    double toCrossing = 0; // 1 / (256 A): where a row crosses the edge, from a multiply
    Edge(int64_t xa, int64_t ya, int64_t xb, int64_t yb) : A(ya - yb), B(xb - xa), Xa(xa), Ya(ya) {
        const bool topLeft = A > 0 || (A == 0 && B > 0); // inside to the right, or below a flat edge
        bias = topLeft ? 0 : 1;
        if (A != 0) toCrossing = 1.0 / double(A << kSubpixelBits);
    }
    /// Starts the walk down the rows at row y.
    void start(int y) {
        const int64_t py = (int64_t(y) << kSubpixelBits) + 128;
        // Inside when step*x + q >= 0, q taking in everything but x; a row down adds B*256 to q.
        q = A * (128 - Xa) + B * (py - Ya) - bias;
        crossing = -double(q) * toCrossing;
    }
    void nextRow() {
        q += B << kSubpixelBits;
        crossing = -double(q) * toCrossing;
    }
    /// Narrows [lo, hi] (inside the target, so a few thousand at most) to the pixels x of the current row
    /// whose centres are on the inside of this edge. The crossing is estimated in floating point, clamped to
    /// the range, and then settled by the exact integer test, a step or two at most: no division per row.
    void limit(int64_t& lo, int64_t& hi) const {
        const int64_t step = A << kSubpixelBits;
        auto inside = [&](int64_t x) { return step * x + q >= 0; };
        if (A == 0) {
            if (q < 0) hi = lo - 1;
            return;
        }
        // Truncated, not floored: the settling below corrects any estimate.
        auto x = int64_t(std::clamp(crossing, double(lo - 1), double(hi + 1)));
        if (A > 0) { // inside from some x on: the first such x, or hi + 1 for none
            x = std::clamp(x, lo, hi + 1);
            while (x > lo && inside(x - 1))
                --x;
            while (x <= hi && !inside(x))
                ++x;
            lo = x;
        } else { // inside up to some x: the last such x, or lo - 1 for none
            x = std::clamp(x, lo - 1, hi);
            while (x < hi && inside(x + 1))
                ++x;
            while (x >= lo && !inside(x))
                --x;
            hi = x;
        }
    }

private:
    int64_t q = 0;
    double crossing = 0;
};

/// A value interpolated linearly over the triangle: value(x, y) = at0 + dx*x + dy*y in pixels.
struct Plane {
    double at0 = 0, dx = 0, dy = 0;
    double at(double x, double y) const { return at0 + dx * x + dy * y; }
};

struct Corner {
    double x, y;     // snapped position, pixels
    int64_t X, Y;    // the same in subpixels
    double u, v;     // texel coordinates
    uint32_t colour; // 0xAARRGGBB
};

class TriangleSetup {
public:
    TriangleSetup(const Corner& c0, const Corner& c1, const Corner& c2) : c_{c0, c1, c2} {
        const double det = (c1.x - c0.x) * (c2.y - c0.y) - (c1.y - c0.y) * (c2.x - c0.x);
        invDet_ = 1.0 / det;
    }
    Plane plane(double a0, double a1, double a2) const {
        const Corner &c0 = c_[0], &c1 = c_[1], &c2 = c_[2];
        Plane p;
        p.dx = ((a1 - a0) * (c2.y - c0.y) - (a2 - a0) * (c1.y - c0.y)) * invDet_;
        p.dy = ((a2 - a0) * (c1.x - c0.x) - (a1 - a0) * (c2.x - c0.x)) * invDet_;
        p.at0 = a0 - p.dx * c0.x - p.dy * c0.y;
        return p;
    }

private:
    Corner c_[3];
    double invDet_ = 0;
};

bool loadCorner(const SDL_Vertex& vertex, const Texture& texture, Corner& out) {
    const double x = vertex.position.x, y = vertex.position.y;
    if (!(std::fabs(x) <= kMaxCoordinate && std::fabs(y) <= kMaxCoordinate)) return false; // NaN fails too
    // Texel coordinates far outside the texture only clamp to its edge; bounded so fixed point holds them.
    constexpr double kMaxTexel = 1 << 28;
    const double u = double(vertex.tex_coord.x) * texture.width,
                 v = double(vertex.tex_coord.y) * texture.height;
    if (!std::isfinite(u) || !std::isfinite(v)) return false;
    // Rounded half away from zero (as llround, without the call).
    out.X = int64_t(x * kSubpixel + (x < 0 ? -0.5 : 0.5));
    out.Y = int64_t(y * kSubpixel + (y < 0 ? -0.5 : 0.5));
    out.x = double(out.X) / kSubpixel;
    out.y = double(out.Y) / kSubpixel;
    out.u = std::clamp(u, -kMaxTexel, kMaxTexel);
    out.v = std::clamp(v, -kMaxTexel, kMaxTexel);
    out.colour = wordOf(vertex.color);
    return true;
}

/// To fixed point: one conversion, no branch (it runs for every attribute of every row). Rounded to nearest
/// but for negative values, a unit of 2^-32 texel (2^-16 of a colour step) that no pixel can show. Bounded,
/// so that a sliver of a triangle, whose gradients can be huge, cannot overflow.
int64_t toFixed(double value, double one, double limit = 0x1p61) {
    return int64_t(std::clamp(value * one, -limit, limit) + 0.5);
}

/// The bounds of the per-pixel steps. A step this large only comes with a run of a few pixels (the values at
/// both ends of a run lie inside the triangle's), so clamping it changes nothing that shows, and a run of
/// any length then stays inside 64 (texels) and 32 (colours) bits.
constexpr double kMaxTexelStep = 0x1p44, kMaxColourStep = 0x1p23;

void drawTriangle(const Box& area, const Texture& texture, Sampling sampling, const Blender& blender,
                  PixelView target, Corner c0, Corner c1, Corner c2) {
    const int64_t area2 = (c1.X - c0.X) * (c2.Y - c0.Y) - (c1.Y - c0.Y) * (c2.X - c0.X);
    if (area2 == 0) return;
    if (area2 < 0) std::swap(c1, c2);
    Edge edges[3] = {{c0.X, c0.Y, c1.X, c1.Y}, {c1.X, c1.Y, c2.X, c2.Y}, {c2.X, c2.Y, c0.X, c0.Y}};

    // Rows whose centres can be inside: from the lowest to the highest vertex.
    const int64_t minY = std::min({c0.Y, c1.Y, c2.Y}), maxY = std::max({c0.Y, c1.Y, c2.Y});
    const int yFirst = int(std::max<int64_t>(area.y0, -floorDiv(128 - minY, 1 << kSubpixelBits)));
    const int yLast = int(std::min<int64_t>(area.y1 - 1, floorDiv(maxY - 128, 1 << kSubpixelBits)));
    if (yFirst > yLast) return;

    const Tint tint = (c0.colour == c1.colour && c1.colour == c2.colour)
                          ? (c0.colour == 0xFFFFFFFFu ? Tint::White : Tint::Flat)
                          : Tint::Smooth;
    const SpanFunction draw = blender.pick(sampling, tint);
    const TriangleSetup setup(c0, c1, c2);
    Plane u, v, colour[4];
    if (sampling != Sampling::None) {
        u = setup.plane(c0.u, c1.u, c2.u);
        v = setup.plane(c0.v, c1.v, c2.v);
    }
    if (tint == Tint::Smooth) {
        for (int k = 0; k < 4; ++k) {
            const int shift = 24 - 8 * k; // a, r, g, b
            colour[k] =
                setup.plane(byteAt(c0.colour, shift), byteAt(c1.colour, shift), byteAt(c2.colour, shift));
        }
    }

    Span span;
    span.flat = c0.colour;
    span.du = toFixed(u.dx, kTexelOne, kMaxTexelStep);
    span.dv = toFixed(v.dx, kTexelOne, kMaxTexelStep);
    for (int k = 0; k < 4; ++k)
        span.dc[k] = int32_t(toFixed(colour[k].dx, kColourOne, kMaxColourStep));
    for (Edge& e : edges)
        e.start(yFirst);
    for (int y = yFirst; y <= yLast; ++y) {
        int64_t lo = area.x0, hi = area.x1 - 1;
        for (Edge& e : edges) {
            e.limit(lo, hi);
            e.nextRow();
        }
        if (lo > hi) continue;
        const double px = double(lo) + 0.5, py = double(y) + 0.5;
        span.out = target.pixels + ptrdiff_t(y) * target.pitch + lo;
        span.count = int(hi - lo + 1);
        if (sampling != Sampling::None) {
            span.u = toFixed(u.at(px, py), kTexelOne);
            span.v = toFixed(v.at(px, py), kTexelOne);
        }
        if (tint == Tint::Smooth) {
            for (int k = 0; k < 4; ++k)
                span.c[k] = int32_t(toFixed(colour[k].at(px, py), kColourOne, 0x1p30));
        }
        draw(texture, span, blender.op());
    }
}

/// A row of pixels with each colour channel times light/255, the alpha kept. In place is fine.
void lightRow(const uint32_t* in, uint32_t* out, int n, uint32_t light) {
    int x = 0;
#if RASTER_SSE2
    // Alpha lanes times 255: div255 gives them back unchanged.
    const __m128i scale = _mm_set_epi16(255, short(light), short(light), short(light), 255, short(light),
                                        short(light), short(light));
    for (; x + 4 <= n; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        const __m128i lo = div255x(_mm_mullo_epi16(widenLow(p), scale));
        const __m128i hi = div255x(_mm_mullo_epi16(widenHigh(p), scale));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < n; ++x) {
        const uint32_t p = in[x];
        out[x] = (p & 0xFF000000u) | div255Lanes((p & kLanes) * light) | div255(byteAt(p, 8) * light) << 8;
    }
}

} // namespace

void fill(PixelView target, const SDL_Rect& clip, SDL_Color color, SDL_BlendMode blend) {
    const Box area = drawable(target, clip);
    if (area.empty()) return;
    const Blender blender(blend);
    const SpanFunction draw = blender.pick(Sampling::None, Tint::Flat);
    Span span;
    span.flat = wordOf(color);
    span.count = area.x1 - area.x0;
    for (int y = area.y0; y < area.y1; ++y) {
        span.out = target.pixels + ptrdiff_t(y) * target.pitch + area.x0;
        draw(Texture{}, span, blender.op());
    }
}

void copy(PixelView target, const SDL_Rect& clip, const SDL_Rect& dst, PixelView source, int srcX, int srcY,
          Uint8 light) {
    if (!usable(source)) return;
    Box area = intersect(drawable(target, clip), boxOf(dst));
    // Only where the source has pixels: the source's bounds moved to where they land in the target.
    const int64_t dx = int64_t(dst.x) - srcX, dy = int64_t(dst.y) - srcY;
    const Box sourceInTarget{int(std::clamp<int64_t>(dx, INT32_MIN, INT32_MAX)),
                             int(std::clamp<int64_t>(dy, INT32_MIN, INT32_MAX)),
                             int(std::clamp<int64_t>(dx + source.width, INT32_MIN, INT32_MAX)),
                             int(std::clamp<int64_t>(dy + source.height, INT32_MIN, INT32_MAX))};
    area = intersect(area, sourceInTarget);
    if (area.empty()) return;
    const int count = area.x1 - area.x0;
    // Rows in the order that reads each source row before it is overwritten when both are one image.
    const bool upward = target.pixels == source.pixels && dy > 0;
    for (int i = 0; i < area.y1 - area.y0; ++i) {
        const int y = upward ? area.y1 - 1 - i : area.y0 + i;
        uint32_t* out = target.pixels + ptrdiff_t(y) * target.pitch + area.x0;
        const uint32_t* in = source.pixels + ptrdiff_t(y - dy) * source.pitch + (area.x0 - dx);
        if (light == 255) {
            std::memmove(out, in, size_t(count) * sizeof(uint32_t));
            continue;
        }
        lightRow(in, out, count, light);
    }
}

void triangles(PixelView target, const SDL_Rect& clip, const PixelView* texture, bool linear,
               SDL_BlendMode blend, const SDL_Vertex* vertices, int vertexCount, const int* indices,
               int indexCount) {
    const Box area = drawable(target, clip);
    if (area.empty() || !vertices || vertexCount <= 0) return;
    Texture tex;
    Sampling sampling = Sampling::None;
    if (texture) {
        if (!usable(*texture)) return;
        tex = {texture->pixels, texture->width, texture->height, texture->pitch};
        sampling = linear ? Sampling::Linear : Sampling::Nearest;
    }
    const int count = indices ? indexCount : vertexCount;
    if (indices) {
        for (int i = 0; i < indexCount; ++i)
            if (indices[i] < 0 || indices[i] >= vertexCount) return; // as SDL: the whole draw is refused
    }
    const Blender blender(blend);
    for (int i = 0; i + 2 < count; i += 3) {
        Corner c[3];
        bool ok = true;
        for (int k = 0; k < 3 && ok; ++k)
            ok = loadCorner(vertices[indices ? indices[i + k] : i + k], tex, c[k]);
        if (ok) drawTriangle(area, tex, sampling, blender, target, c[0], c[1], c[2]);
    }
}

} // namespace engine::sdl::raster
