#include "engine/sdl/PictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <csetjmp>
#include <cstring>
#include <jpeglib.h>
#include <png.h>

namespace engine::sdl {

namespace {

/// Rows decoded per step: about 0.3 to 0.5 ms of a 1096-pixel-wide picture here.
constexpr int kRowsPerStep = 32;
/// Compressed bytes handed to libpng at a time; small, because a cartoon picture inflates a hundredfold.
constexpr size_t kPngFeed = 1024;
/// Larger sides are a corrupt header, not a picture of this game (the screen is 1096 x 640).
constexpr int kMaxSide = 4096;

bool startsWith(const std::vector<unsigned char>& bytes, std::initializer_list<unsigned char> magic) {
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

} // namespace

class PictureDecoder::Format {
public:
    virtual ~Format() = default;
    /// True while there is more to decode.
    virtual bool step(PictureDecoder& out) = 0;
};

namespace {

class PngFormat final : public PictureDecoder::Format {
public:
    explicit PngFormat(const std::vector<unsigned char>& bytes) : bytes_(bytes) {
        png_ =
            png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &PngFormat::onError, &PngFormat::onWarning);
        if (png_) info_ = png_create_info_struct(png_);
        if (png_)
            png_set_progressive_read_fn(png_, this, &PngFormat::onInfo, &PngFormat::onRow, &PngFormat::onEnd);
    }
    ~PngFormat() override {
        if (png_) png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
    }

    bool step(PictureDecoder& out) override {
        if (!png_ || !info_) {
            out.fail("out of memory");
            return false;
        }
        out_ = &out;
        // libpng reports errors by jumping back here; nothing below owns memory that would leak.
        if (setjmp(png_jmpbuf(png_))) {
            out.fail(message_[0] ? message_ : "broken PNG data");
            return false;
        }
        rowsThisStep_ = 0;
        while (!finished_ && fed_ < bytes_.size() && rowsThisStep_ < kRowsPerStep) {
            size_t n = std::min(kPngFeed, bytes_.size() - fed_);
            png_process_data(png_, info_, const_cast<unsigned char*>(bytes_.data() + fed_), n);
            fed_ += n;
        }
        if (finished_) return false;
        if (fed_ >= bytes_.size()) {
            // Every row there but no end marker: the picture is whole, as other readers would take it.
            if (!interlaced_ && out.height() > 0 && rowsSeen_ == out.height()) return false;
            out.fail("the file ends before the picture does");
            return false;
        }
        return true;
    }

private:
    static PngFormat& self(png_structp png) { return *static_cast<PngFormat*>(png_get_progressive_ptr(png)); }

    static void onError(png_structp png, png_const_charp message) {
        auto* me = static_cast<PngFormat*>(png_get_error_ptr(png));
        std::strncpy(me->message_, message, sizeof me->message_ - 1);
        png_longjmp(png, 1);
    }
    static void onWarning(png_structp, png_const_charp) {}

    static void onInfo(png_structp png, png_infop info) {
        PngFormat& me = self(png);
        png_uint_32 w = 0, h = 0;
        int depth = 0, color = 0;
        png_get_IHDR(png, info, &w, &h, &depth, &color, nullptr, nullptr, nullptr);
        bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
        bool alpha = (color & PNG_COLOR_MASK_ALPHA) != 0 || transparency;
        // Whatever the file holds becomes 8-bit R G B A.
        if (depth == 16) png_set_strip_16(png);
        if (color == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
        if (color == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
        if (transparency) png_set_tRNS_to_alpha(png);
        if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
        if (!alpha) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
        me.interlaced_ = png_set_interlace_handling(png) > 1;
        png_read_update_info(png, info);
        if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4 ||
            !me.out_->begin(static_cast<int>(w), static_cast<int>(h), alpha))
            png_error(png, "unsupported picture size or layout");
    }

    static void onRow(png_structp png, png_bytep row, png_uint_32 y, int /*pass*/) {
        PngFormat& me = self(png);
        if (!row || y >= static_cast<png_uint_32>(me.out_->height())) return;
        // Interlaced files come in passes; combining keeps what earlier passes wrote.
        png_progressive_combine_row(png, me.out_->rowAt(static_cast<int>(y)), row);
        ++me.rowsThisStep_;
        ++me.rowsSeen_;
    }

    static void onEnd(png_structp png, png_infop) { self(png).finished_ = true; }

    const std::vector<unsigned char>& bytes_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    PictureDecoder* out_ = nullptr;
    size_t fed_ = 0;
    int rowsThisStep_ = 0;
    int rowsSeen_ = 0;
    bool interlaced_ = false;
    bool finished_ = false;
    char message_[160] = {};
};

class JpegFormat final : public PictureDecoder::Format {
public:
    explicit JpegFormat(const std::vector<unsigned char>& bytes) {
        decoder_.err = jpeg_std_error(&errors_.manager);
        errors_.manager.error_exit = &JpegFormat::onError;
        errors_.manager.output_message = [](j_common_ptr) {};
        jpeg_create_decompress(&decoder_);
        jpeg_mem_src(&decoder_, bytes.data(), static_cast<unsigned long>(bytes.size()));
    }
    ~JpegFormat() override { jpeg_destroy_decompress(&decoder_); }

    bool step(PictureDecoder& out) override {
        // libjpeg reports errors by jumping back here; nothing below owns memory that would leak.
        if (setjmp(errors_.jump)) {
            out.fail(errors_.message);
            return false;
        }
        if (!started_) {
            jpeg_read_header(&decoder_, TRUE);
            // A header claiming a huge picture is refused before libjpeg allocates its buffers (a progressive
            // file's take the whole picture's size in coefficients).
            if (!PictureDecoder::saneSize(static_cast<long>(decoder_.image_width),
                                          static_cast<long>(decoder_.image_height))) {
                out.refuseSize();
                return false;
            }
            decoder_.out_color_space = JCS_EXT_RGBA;
            jpeg_start_decompress(&decoder_);
            started_ = true;
            if (decoder_.output_components != 4 ||
                !out.begin(static_cast<int>(decoder_.output_width), static_cast<int>(decoder_.output_height),
                           false)) {
                out.fail("unsupported picture size or layout");
                return false;
            }
            return true;
        }
        for (int i = 0; i < kRowsPerStep && decoder_.output_scanline < decoder_.output_height; ++i) {
            JSAMPROW row = out.rowAt(static_cast<int>(decoder_.output_scanline));
            jpeg_read_scanlines(&decoder_, &row, 1);
        }
        if (decoder_.output_scanline < decoder_.output_height) return true;
        jpeg_finish_decompress(&decoder_);
        return false;
    }

private:
    struct Errors {
        jpeg_error_mgr manager;
        std::jmp_buf jump;
        char message[JMSG_LENGTH_MAX];
    };
    static void onError(j_common_ptr info) {
        auto* errors = reinterpret_cast<Errors*>(info->err);
        errors->manager.format_message(info, errors->message);
        std::longjmp(errors->jump, 1);
    }

    jpeg_decompress_struct decoder_{};
    Errors errors_{};
    bool started_ = false;
};

/// Any other format SDL_image reads, in one go; `jpegOnly` keeps to its JPEG reader rather than letting it
/// guess the format from the bytes.
class WholeFormat final : public PictureDecoder::Format {
public:
    WholeFormat(const std::vector<unsigned char>& bytes, bool jpegOnly)
        : bytes_(bytes), jpegOnly_(jpegOnly) {}

    bool step(PictureDecoder& out) override {
        SDL_RWops* in = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
        SDL_Surface* loaded = nullptr;
        if (jpegOnly_) {
            loaded = IMG_LoadJPG_RW(in);
            SDL_RWclose(in);
        } else {
            loaded = IMG_Load_RW(in, 1);
        }
        if (!loaded) {
            out.fail(IMG_GetError());
            return false;
        }
        bool alpha = loaded->format->Amask != 0 || SDL_HasColorKey(loaded);
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!rgba) {
            out.fail(SDL_GetError());
            return false;
        }
        if (out.begin(rgba->w, rgba->h, alpha)) {
            for (int y = 0; y < rgba->h; ++y)
                std::memcpy(out.rowAt(y), static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch,
                            static_cast<size_t>(rgba->w) * 4);
        } else {
            out.fail("unsupported picture size");
        }
        SDL_FreeSurface(rgba);
        return false;
    }

private:
    const std::vector<unsigned char>& bytes_;
    bool jpegOnly_;
};

} // namespace

PictureDecoder::PictureDecoder(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {
    if (startsWith(bytes_, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'})) {
        // No fallback: SDL_image reads PNG with the same libpng, so it would refuse what ours refuses; and on
        // some broken files its reader runs on past the end for a very long time.
        format_ = std::make_unique<PngFormat>(bytes_);
    } else if (startsWith(bytes_, {0xff, 0xd8, 0xff})) {
        format_ = std::make_unique<JpegFormat>(bytes_);
        jpegFallbackLeft_ = true;
    } else {
        format_ = std::make_unique<WholeFormat>(bytes_, false);
    }
}

PictureDecoder::~PictureDecoder() = default;

bool PictureDecoder::saneSize(long width, long height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
}

void PictureDecoder::refuseSize() {
    fail("unsupported picture size");
    // SDL_image would refuse the size too, but only after allocating it (a corrupt header's terabytes).
    jpegFallbackLeft_ = false;
}

bool PictureDecoder::begin(int width, int height, bool hasAlpha) {
    if (!saneSize(width, height)) {
        jpegFallbackLeft_ = false;
        return false;
    }
    width_ = width, height_ = height, hasAlpha_ = hasAlpha;
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    begun_ = true;
    return true;
}

void PictureDecoder::fail(std::string why) {
    error_ = why.empty() ? "cannot decode" : std::move(why);
}

bool PictureDecoder::step() {
    if (done_) return false;
    bool more = format_->step(*this);
    if (failed() && !begun_ && jpegFallbackLeft_) {
        // A JPEG our piecewise reader refuses before its first row (an unusual colour space, say) may still
        // be one SDL_image's JPEG reader reads; never a guess at some other format.
        error_.clear();
        format_ = std::make_unique<WholeFormat>(bytes_, true);
        jpegFallbackLeft_ = false;
        return true;
    }
    if (failed()) pixels_.clear();
    done_ = !more || failed();
    return !done_;
}

} // namespace engine::sdl
