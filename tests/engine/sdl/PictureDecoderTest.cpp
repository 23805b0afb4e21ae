// Pictures decoded a few rows at a time come out exactly as SDL_image decodes the whole file, bad bytes fail
// with a reason, and a loaded texture holds only the visible part of its picture.
#include "engine/sdl/PictureDecoder.h"
#include "engine/sdl/TextureLoad.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::sdl::PictureDecoder;
using engine::sdl::TextureLoad;
using testing::HasSubstr;
using testing::StartsWith;
using Bytes = std::vector<unsigned char>;

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * w + x) * 4; }
};

/// Repeatable noise, so that a misplaced row or channel shows and the files hardly compress.
unsigned noise(unsigned x, unsigned y, unsigned c) {
    unsigned v = x * 0x9e3779b1u ^ (y + 0x7f4a7c15u) * 0x85ebca6bu ^ (c + 1) * 0xc2b2ae35u;
    v ^= v >> 15, v *= 0x2c1b3c6du, v ^= v >> 12;
    return v;
}

void appendToBytes(png_structp png, png_bytep data, size_t n) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

/// A PNG whose samples (one per channel per pixel, at the file's bit depth) are given row by row.
Bytes writePng(int w, int h, int color, int depth, bool interlaced,
               const std::vector<std::vector<unsigned>>& rows, const std::vector<png_color>& palette = {},
               const std::vector<png_byte>& paletteAlpha = {},
               const png_color_16* transparentColour = nullptr) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, &appendToBytes, nullptr);
    png_set_IHDR(png, info, w, h, depth, color, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!paletteAlpha.empty())
        png_set_tRNS(png, info, paletteAlpha.data(), static_cast<int>(paletteAlpha.size()), nullptr);
    if (transparentColour) png_set_tRNS(png, info, nullptr, 0, transparentColour);
    png_write_info(png, info);
    std::vector<std::vector<png_byte>> packed;
    for (const auto& samples : rows) {
        std::vector<png_byte> row;
        int bits = 0;
        for (unsigned s : samples) {
            if (depth == 16) {
                row.push_back(static_cast<png_byte>(s >> 8));
                row.push_back(static_cast<png_byte>(s));
            } else {
                if (bits % 8 == 0) row.push_back(0);
                row.back() |= static_cast<png_byte>(s << (8 - depth - bits % 8));
                bits += depth;
            }
        }
        packed.push_back(std::move(row));
    }
    std::vector<png_bytep> pointers;
    for (auto& row : packed)
        pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes rgbaPng(const Picture& p) {
    std::vector<std::vector<unsigned>> rows(p.h);
    for (int y = 0; y < p.h; ++y)
        rows[y].assign(p.at(0, y), p.at(0, y) + p.w * 4);
    return writePng(p.w, p.h, PNG_COLOR_TYPE_RGBA, 8, false, rows);
}

Bytes rgbPng(const Picture& p) {
    std::vector<std::vector<unsigned>> rows(p.h);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            rows[y].insert(rows[y].end(), p.at(x, y), p.at(x, y) + 3);
    return writePng(p.w, p.h, PNG_COLOR_TYPE_RGB, 8, false, rows);
}

/// A JPEG of the picture's colour (its alpha dropped) in the given colour space.
Bytes writeJpeg(const Picture& p, J_COLOR_SPACE space) {
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr errors{};
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    unsigned char* memory = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&jpeg, &memory, &size);
    jpeg.image_width = p.w, jpeg.image_height = p.h;
    jpeg.input_components = space == JCS_GRAYSCALE ? 1 : space == JCS_CMYK ? 4 : 3;
    jpeg.in_color_space = space;
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, 85, TRUE);
    jpeg_start_compress(&jpeg, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(p.w) * jpeg.input_components);
    for (int y = 0; y < p.h; ++y) {
        for (int x = 0; x < p.w; ++x)
            for (int c = 0; c < jpeg.input_components; ++c)
                row[x * jpeg.input_components + c] =
                    c < 3 ? p.at(x, y)[c] : static_cast<unsigned char>(x * 7);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&jpeg, rows, 1);
    }
    jpeg_finish_compress(&jpeg);
    Bytes out(memory, memory + size);
    std::free(memory);
    jpeg_destroy_compress(&jpeg);
    return out;
}

/// A picture whose every byte, alpha included, is noise.
Picture noisePicture(int w, int h) {
    Picture p{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                p.rgba[(static_cast<size_t>(y) * w + x) * 4 + c] = static_cast<uint8_t>(noise(x, y, c));
    return p;
}

/// What SDL_image makes of the whole file, in the decoder's pixel layout.
std::optional<Picture> decodeWithSdlImage(const Bytes& bytes) {
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!loaded) return std::nullopt;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return std::nullopt;
    Picture p{rgba->w, rgba->h, {}};
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        p.rgba.insert(p.rgba.end(), row, row + rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    return p;
}

/// Steps the decoder to the end; the number of steps that asked for more.
int decodeAll(PictureDecoder& decoder) {
    int steps = 0;
    while (decoder.step())
        if (++steps > 100000) {
            ADD_FAILURE() << "the decoder never finishes";
            break;
        }
    return steps;
}

/// The first pixel where the two differ, for a readable failure instead of a byte dump.
std::string firstDifference(const std::vector<uint8_t>& actual, const Picture& expected) {
    if (actual.size() != expected.rgba.size())
        return std::to_string(actual.size()) + " bytes instead of " + std::to_string(expected.rgba.size());
    for (size_t i = 0; i < actual.size(); ++i)
        if (actual[i] != expected.rgba[i]) {
            size_t pixel = i / 4;
            return "pixel (" + std::to_string(pixel % expected.w) + ", " +
                   std::to_string(pixel / expected.w) + ") channel " + std::to_string(i % 4) + ": " +
                   std::to_string(actual[i]) + " instead of " + std::to_string(expected.rgba[i]);
        }
    return "";
}

struct PngKind {
    const char* name;
    int color;
    int depth;
    bool interlaced;
    /// A tRNS chunk: alpha for the palette entries, or a colour that stands for transparent.
    bool transparency;
    bool hasAlpha;
};

/// Noise in the file's own format, and the 8-bit RGBA picture it stands for.
std::pair<Bytes, Picture> noisePng(const PngKind& kind, int w, int h) {
    // Translucent entries make SDL_image expand the palette to RGBA rather than use a colour key.
    const std::vector<png_color> palette = {{250, 10, 10},  {10, 250, 10}, {10, 10, 250},   {200, 200, 30},
                                            {30, 200, 200}, {0, 0, 0},     {255, 255, 255}, {90, 60, 30}};
    const std::vector<png_byte> paletteAlpha = {0, 64, 128, 255, 255, 200, 1, 255};
    const bool indexed = kind.color == PNG_COLOR_TYPE_PALETTE;
    const int channels = indexed || kind.color == PNG_COLOR_TYPE_GRAY ? 1
                         : kind.color == PNG_COLOR_TYPE_GRAY_ALPHA    ? 2
                         : kind.color == PNG_COLOR_TYPE_RGB           ? 3
                                                                      : 4;
    const unsigned top = (1u << std::min(kind.depth, 8)) - 1;
    Picture p{w, h, {}};
    std::vector<std::vector<unsigned>> rows(h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t rgba[4] = {0, 0, 0, 255};
            if (indexed) {
                unsigned index = noise(x, y, 0) % palette.size();
                rows[y].push_back(index);
                rgba[0] = palette[index].red, rgba[1] = palette[index].green, rgba[2] = palette[index].blue;
                if (kind.transparency) rgba[3] = paletteAlpha[index];
            } else {
                for (int c = 0; c < channels; ++c) {
                    unsigned level = noise(x, y, c) % (top + 1);
                    auto value = static_cast<uint8_t>(level * 255 / top);
                    // A 16-bit sample of v * 257 is v whether a reader drops the low byte or rounds.
                    rows[y].push_back(kind.depth == 16 ? value * 257u : level);
                    bool alphaChannel = (channels == 2 && c == 1) || c == 3;
                    if (alphaChannel)
                        rgba[3] = value;
                    else if (channels <= 2)
                        rgba[0] = rgba[1] = rgba[2] = value;
                    else
                        rgba[c] = value;
                }
            }
            p.rgba.insert(p.rgba.end(), rgba, rgba + 4);
        }
    // The first pixel's colour is the transparent one, so at least that pixel shows it.
    png_color_16 key{};
    const bool keyed = kind.transparency && !indexed;
    if (keyed) {
        const std::vector<unsigned>& first = rows[0];
        key.gray = static_cast<png_uint_16>(first[0]);
        key.red = static_cast<png_uint_16>(first[0]);
        if (channels == 3)
            key.green = static_cast<png_uint_16>(first[1]), key.blue = static_cast<png_uint_16>(first[2]);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (std::equal(first.begin(), first.begin() + channels, rows[y].begin() + x * channels))
                    p.rgba[(static_cast<size_t>(y) * w + x) * 4 + 3] = 0;
    }
    Bytes bytes = writePng(
        w, h, kind.color, kind.depth, kind.interlaced, rows, indexed ? palette : std::vector<png_color>{},
        indexed && kind.transparency ? paletteAlpha : std::vector<png_byte>{}, keyed ? &key : nullptr);
    return {bytes, p};
}

TEST(PictureDecoder, PngOfEveryKindDecodesToItsPixelsAndToWhatSdlImageDecodes) {
    const PngKind kinds[] = {
        {"RGBA 8-bit", PNG_COLOR_TYPE_RGBA, 8, false, false, true},
        {"RGB 8-bit", PNG_COLOR_TYPE_RGB, 8, false, false, false},
        {"RGB with a transparent colour", PNG_COLOR_TYPE_RGB, 8, false, true, true},
        {"palette with translucent entries", PNG_COLOR_TYPE_PALETTE, 4, false, true, true},
        {"palette without transparency", PNG_COLOR_TYPE_PALETTE, 8, false, false, false},
        {"gray 8-bit", PNG_COLOR_TYPE_GRAY, 8, false, false, false},
        {"gray 2-bit", PNG_COLOR_TYPE_GRAY, 2, false, false, false},
        {"gray 2-bit with a transparent level", PNG_COLOR_TYPE_GRAY, 2, false, true, true},
        {"gray and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false, true},
        {"RGBA 16-bit", PNG_COLOR_TYPE_RGBA, 16, false, false, true},
        {"RGB 16-bit", PNG_COLOR_TYPE_RGB, 16, false, false, false},
        {"gray 16-bit with a transparent level", PNG_COLOR_TYPE_GRAY, 16, false, true, true},
        {"RGBA interlaced", PNG_COLOR_TYPE_RGBA, 8, true, false, true},
        {"RGB interlaced", PNG_COLOR_TYPE_RGB, 8, true, false, false},
    };
    for (const PngKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // Odd sizes leave partial bytes at the end of packed rows and partial blocks in the interlace passes.
        auto [bytes, source] = noisePng(kind, 37, 75);
        PictureDecoder decoder(bytes);
        decoder.step();
        // SDL_image would give the same pixels, but all in one step.
        EXPECT_EQ(decoder.width(), source.w) << "not read piecewise";
        decodeAll(decoder);
        ASSERT_FALSE(decoder.failed()) << decoder.error();
        EXPECT_EQ(decoder.width(), source.w);
        EXPECT_EQ(decoder.height(), source.h);
        EXPECT_EQ(decoder.hasAlpha(), kind.hasAlpha);
        EXPECT_EQ(firstDifference(decoder.pixels(), source), "");
        // SDL_image 2.6 turns a gray picture with a transparent level into a 16-bit RGB surface of nonsense,
        // so there the file's own pixels are the only reference.
        if (kind.color == PNG_COLOR_TYPE_GRAY && kind.transparency) continue;
        auto whole = decodeWithSdlImage(bytes);
        ASSERT_TRUE(whole) << IMG_GetError();
        EXPECT_EQ(firstDifference(decoder.pixels(), *whole), "");
    }
}

TEST(PictureDecoder, JpegDecodesToWhatSdlImageDecodes) {
    // Both readers run the same libjpeg-turbo with its defaults (the accurate integer transform, smooth
    // chroma upsampling), so the pixels must agree to the bit.
    const struct {
        const char* name;
        J_COLOR_SPACE space;
        bool piecewise;
    } cases[] = {
        {"colour", JCS_RGB, true},
        {"gray", JCS_GRAYSCALE, true},
        // libjpeg cannot turn CMYK into RGBA, so this one is SDL_image's own decode behind the same
        // interface.
        {"CMYK", JCS_CMYK, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = writeJpeg(noisePicture(45, 70), c.space);
        PictureDecoder decoder(bytes);
        int steps = decodeAll(decoder);
        ASSERT_FALSE(decoder.failed()) << decoder.error();
        if (c.piecewise) {
            EXPECT_GT(steps, 1);
            EXPECT_FALSE(decoder.hasAlpha());
        }
        auto whole = decodeWithSdlImage(bytes);
        ASSERT_TRUE(whole) << IMG_GetError();
        EXPECT_EQ(decoder.width(), whole->w);
        EXPECT_EQ(decoder.height(), whole->h);
        EXPECT_EQ(firstDifference(decoder.pixels(), *whole), "");
    }
}

TEST(PictureDecoder, ATallPictureIsSpreadOverStepsAndWholeOnlyWhenStepSaysSo) {
    Picture source = noisePicture(64, 400);
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {{"PNG", rgbaPng(source)}, {"JPEG", writeJpeg(source, JCS_RGB)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto whole = decodeWithSdlImage(c.bytes);
        ASSERT_TRUE(whole);
        PictureDecoder decoder(c.bytes);
        int steps = 0;
        bool wholeEarly = false;
        while (decoder.step()) {
            ++steps;
            wholeEarly = wholeEarly || decoder.pixels() == whole->rgba;
            ASSERT_LT(steps, 10000);
        }
        EXPECT_GE(steps, 3);
        EXPECT_FALSE(wholeEarly);
        EXPECT_EQ(firstDifference(decoder.pixels(), *whole), "");
        EXPECT_FALSE(decoder.step()) << "a finished decoder stays finished";
        EXPECT_EQ(firstDifference(decoder.pixels(), *whole), "");
    }
}

void appendChunk(Bytes& png, const char* type, const Bytes& data) {
    auto be32 = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(static_cast<unsigned char>(v >> shift));
    };
    be32(static_cast<uint32_t>(data.size()));
    size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    be32(static_cast<uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(png.size() - start))));
}

/// A well-formed PNG header claiming the size, followed by a few rows of image data.
Bytes pngClaiming(uint32_t w, uint32_t h) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.push_back(static_cast<unsigned char>(v >> shift));
    header.insert(header.end(), {8, PNG_COLOR_TYPE_RGBA, 0, 0, 0});
    appendChunk(png, "IHDR", header);
    Bytes raw(4096, 0), packed(compressBound(raw.size()));
    uLongf size = packed.size();
    compress(packed.data(), &size, raw.data(), raw.size());
    packed.resize(size);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", {});
    return png;
}

/// Where the first image data chunk's bytes are half through.
size_t middleOfImageData(const Bytes& png) {
    for (size_t at = 8; at + 8 <= png.size();) {
        size_t length =
            size_t{png[at]} << 24 | size_t{png[at + 1]} << 16 | size_t{png[at + 2]} << 8 | png[at + 3];
        if (std::memcmp(&png[at + 4], "IDAT", 4) == 0) return at + 8 + length / 2;
        at += 12 + length;
    }
    return png.size();
}

struct BadInput {
    const char* name;
    Bytes bytes;
    /// What the reason must mention, when it names a cause of our own.
    const char* mentions;
};

std::vector<BadInput> badInputs() {
    Bytes png = rgbaPng(noisePicture(40, 40));
    Bytes cut(png.begin(), png.begin() + static_cast<long>(middleOfImageData(png)));
    Bytes jpeg = writeJpeg(noisePicture(16, 16), JCS_RGB);
    // The frame header's height (two bytes, after its length and precision) raised to 9000.
    for (size_t at = 2; at + 9 < jpeg.size(); ++at)
        if (jpeg[at] == 0xff && jpeg[at + 1] == 0xc0) {
            jpeg[at + 5] = 9000 >> 8, jpeg[at + 6] = 9000 & 0xff;
            break;
        }
    Bytes garbage;
    for (unsigned i = 0; i < 3000; ++i)
        garbage.push_back(static_cast<unsigned char>(noise(i, 0, 0)));
    return {
        {"PNG cut in the middle of its image data", cut, "ends before"},
        {"PNG cut inside its header", Bytes(png.begin(), png.begin() + 20), ""},
        {"garbage", garbage, ""},
        {"no bytes", {}, ""},
        {"PNG claiming 4097 pixels wide", pngClaiming(4097, 4), "size"},
        {"PNG claiming 4097 pixels tall", pngClaiming(4, 4097), "size"},
        // Big enough that allocating it whole would fail or exhaust memory.
        {"PNG claiming a million pixels square", pngClaiming(1000000, 1000000), "size"},
        {"JPEG claiming 9000 rows", jpeg, "size"},
    };
}

TEST(PictureDecoder, BadBytesFailWithAReasonAndNoPixels) {
    for (const BadInput& bad : badInputs()) {
        SCOPED_TRACE(bad.name);
        PictureDecoder decoder(bad.bytes);
        decodeAll(decoder);
        EXPECT_TRUE(decoder.failed());
        EXPECT_THAT(decoder.error(), HasSubstr(bad.mentions));
        EXPECT_NE(decoder.error(), "");
        EXPECT_TRUE(decoder.pixels().empty());
        EXPECT_FALSE(decoder.step());
    }
}

TEST(PictureDecoder, APngWithEveryRowButNoEndMarkerIsWhole) {
    const Picture picture = noisePicture(40, 70);
    Bytes png = rgbaPng(picture);
    ASSERT_EQ(std::memcmp(&png[png.size() - 8], "IEND", 4), 0);
    png.resize(png.size() - 12);
    PictureDecoder decoder(png);
    decodeAll(decoder);
    ASSERT_FALSE(decoder.failed()) << decoder.error();
    EXPECT_EQ(decoder.pixels(), picture.rgba);
}

TEST(PictureDecoder, APngDecodesWhereverItsImageDataStartsInTheFile) {
    // libpng is handed the file a slice at a time and stops at the header, the rest of that slice fed again
    // once there is room for the rows; a comment chunk of each length moves the image data's start over the
    // first slice's end, so it is split there at every byte, its chunk header too.
    const Picture picture = noisePicture(40, 40);
    const Bytes png = rgbaPng(picture);
    const size_t afterHeader = 8 + 25; // the signature, then IHDR's 13 bytes in a chunk
    ASSERT_EQ(std::memcmp(&png[afterHeader + 4], "IDAT", 4), 0);
    for (size_t text = 940; text <= 1010; ++text) {
        SCOPED_TRACE("image data from byte " + std::to_string(afterHeader + 12 + text));
        const char keyword[] = "Comment"; // with its terminating zero, as the chunk wants it
        Bytes comment(text, 'x');
        std::copy(keyword, keyword + sizeof keyword, comment.begin());
        Bytes file(png.begin(), png.begin() + afterHeader);
        appendChunk(file, "tEXt", comment);
        file.insert(file.end(), png.begin() + afterHeader, png.end());
        PictureDecoder decoder(file);
        decodeAll(decoder);
        ASSERT_FALSE(decoder.failed()) << decoder.error();
        ASSERT_EQ(firstDifference(decoder.pixels(), picture), "");
    }
}

/// A software renderer drawing into a surface, so textures can be read back exactly.
class TextureLoadTest : public testing::Test {
protected:
    void SetUp() override {
        target_ = SDL_CreateRGBSurfaceWithFormat(0, 256, 512, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(target_, nullptr) << SDL_GetError();
        renderer_ = SDL_CreateSoftwareRenderer(target_);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (target_) SDL_FreeSurface(target_);
    }

    /// The texture's texels as they are, alpha untouched.
    Picture readBack(SDL_Texture* texture) {
        Picture p;
        SDL_QueryTexture(texture, nullptr, nullptr, &p.w, &p.h);
        p.rgba.resize(static_cast<size_t>(p.w) * p.h * 4);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_Rect all{0, 0, p.w, p.h};
        EXPECT_EQ(SDL_RenderCopy(renderer_, texture, nullptr, &all), 0) << SDL_GetError();
        EXPECT_EQ(SDL_RenderReadPixels(renderer_, &all, SDL_PIXELFORMAT_RGBA32, p.rgba.data(), p.w * 4), 0)
            << SDL_GetError();
        return p;
    }

    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

struct Block {
    int x, y, w, h;
    uint8_t alpha;
};

/// A transparent picture with noise-coloured blocks of the given opacity painted on it.
Picture paint(int w, int h, std::initializer_list<Block> blocks) {
    Picture p = noisePicture(w, h);
    for (int i = 3; i < static_cast<int>(p.rgba.size()); i += 4)
        p.rgba[i] = 0;
    for (const Block& b : blocks)
        for (int y = b.y; y < b.y + b.h; ++y)
            for (int x = b.x; x < b.x + b.w; ++x)
                p.rgba[(static_cast<size_t>(y) * w + x) * 4 + 3] = b.alpha;
    return p;
}

Picture crop(const Picture& p, SDL_Rect r) {
    Picture out{r.w, r.h, {}};
    for (int y = r.y; y < r.y + r.h; ++y)
        out.rgba.insert(out.rgba.end(), p.at(r.x, y), p.at(r.x + r.w, y));
    return out;
}

TEST_F(TextureLoadTest, KeepsOnlyTheVisibleRectangleAndAOneTexelMarginWithinThePicture) {
    enum class As { RgbaPng, RgbPng, Jpeg };
    const struct {
        const char* name;
        Picture picture;
        As as;
        SDL_Rect kept;
        bool opaque;
    } cases[] = {
        {"a block in the middle", paint(40, 30, {{10, 5, 10, 10, 255}}), As::RgbaPng, {9, 4, 12, 12}, false},
        {"a block at the top left corner",
         paint(40, 30, {{0, 0, 8, 6, 255}}),
         As::RgbaPng,
         {0, 0, 9, 7},
         false},
        {"a block at the bottom right corner",
         paint(40, 30, {{30, 20, 10, 10, 255}}),
         As::RgbaPng,
         {29, 19, 11, 11},
         false},
        {"two faint pixels far apart",
         paint(40, 30, {{5, 7, 1, 1, 1}, {33, 25, 1, 1, 1}}),
         As::RgbaPng,
         {4, 6, 31, 21},
         false},
        {"a taller block than one upload band",
         paint(20, 300, {{2, 3, 16, 290, 255}}),
         As::RgbaPng,
         {1, 2, 18, 292},
         false},
        {"all opaque with an alpha channel",
         paint(40, 30, {{0, 0, 40, 30, 255}}),
         As::RgbaPng,
         {0, 0, 40, 30},
         true},
        {"all opaque but one translucent pixel",
         paint(40, 30, {{0, 0, 40, 30, 255}, {17, 12, 1, 1, 254}}),
         As::RgbaPng,
         {0, 0, 40, 30},
         false},
        {"no alpha channel", paint(40, 30, {{0, 0, 40, 30, 255}}), As::RgbPng, {0, 0, 40, 30}, true},
        {"a JPEG", paint(40, 30, {{0, 0, 40, 30, 255}}), As::Jpeg, {0, 0, 40, 30}, true},
        // Nothing to show: one texel of the picture, which is transparent, stands in for it.
        {"fully transparent", paint(40, 30, {}), As::RgbaPng, {0, 0, 1, 1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = c.as == As::RgbaPng  ? rgbaPng(c.picture)
                      : c.as == As::RgbPng ? rgbPng(c.picture)
                                           : writeJpeg(c.picture, JCS_RGB);
        // A lossy picture is whatever SDL_image makes of it, which the decoder matches exactly (tested
        // above).
        Picture whole = c.as == As::Jpeg ? decodeWithSdlImage(bytes).value() : c.picture;
        TextureLoad load(renderer_, bytes);
        load.finish();
        ASSERT_FALSE(load.failed()) << load.error();
        engine::sdl::LoadedPicture pic = load.take();
        ASSERT_NE(pic.texture, nullptr);
        EXPECT_EQ(pic.opaque, c.opaque);
        const float w = static_cast<float>(whole.w), h = static_cast<float>(whole.h);
        EXPECT_FLOAT_EQ(pic.u0, c.kept.x / w);
        EXPECT_FLOAT_EQ(pic.v0, c.kept.y / h);
        EXPECT_FLOAT_EQ(pic.u1, (c.kept.x + c.kept.w) / w);
        EXPECT_FLOAT_EQ(pic.v1, (c.kept.y + c.kept.h) / h);
        Picture texels = readBack(pic.texture);
        EXPECT_EQ(texels.w, c.kept.w);
        EXPECT_EQ(texels.h, c.kept.h);
        EXPECT_EQ(firstDifference(texels.rgba, crop(whole, c.kept)), "");
        SDL_DestroyTexture(pic.texture);
    }
}

TEST_F(TextureLoadTest, IsSpreadOverStepsAndGivesNothingUntilDone) {
    TextureLoad load(renderer_, rgbaPng(paint(64, 400, {{5, 5, 50, 380, 255}})));
    int steps = 0;
    while (load.step()) {
        ++steps;
        engine::sdl::LoadedPicture early = load.take();
        ASSERT_EQ(early.texture, nullptr) << "after step " << steps;
        ASSERT_LT(steps, 10000);
    }
    EXPECT_GE(steps, 3);
    engine::sdl::LoadedPicture pic = load.take();
    ASSERT_NE(pic.texture, nullptr) << load.error();
    EXPECT_EQ(load.take().texture, nullptr) << "the texture is handed over once";
    SDL_DestroyTexture(pic.texture);
}

TEST_F(TextureLoadTest, BadBytesFailAsNotAPicture) {
    for (const BadInput& bad : badInputs()) {
        SCOPED_TRACE(bad.name);
        TextureLoad load(renderer_, bad.bytes);
        load.finish();
        EXPECT_TRUE(load.failed());
        EXPECT_THAT(load.error(), StartsWith("not a picture ("));
        EXPECT_THAT(load.error(), HasSubstr(bad.mentions));
        EXPECT_EQ(load.take().texture, nullptr);
    }
}

} // namespace
