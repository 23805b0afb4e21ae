#include "engine/sdl/PictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <csetjmp>
#include <cstddef>
#include <cstring>
#include <jpeglib.h>
#include <png.h>

namespace engine::sdl {

namespace {

/// Rows decoded per step: about 0.3 to 0.5 ms of a picture a screen wide here.
constexpr int kRowsPerStep = 32;
/// Compressed bytes handed to libpng at a time; small, because a cartoon picture inflates a hundredfold.
constexpr size_t kPngFeed = 1024;
/// Larger sides are a corrupt header, not a picture a game screen draws.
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

// libpng and libjpeg report an error by longjmp back to a setjmp. Every setjmp below is in a plain C
// function that works on a plain struct, and the callbacks it may jump out of are plain too, so no jump ever
// leaves a frame holding something with a destructor; the C++ readers call these and decide what to do
// with their answer.

/// What the PNG callbacks read and write: plain data only.
struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // the header, once libpng has read it (it then pauses, so the decoder can make room for the rows)
    bool headerRead = false;
    png_uint_32 width = 0, height = 0;
    bool alpha = false;
    bool interlaced = false;
    size_t rowBytes = 0;
    /// Bytes of the last feed libpng left unread at the pause, to be fed again.
    size_t unread = 0;
    // the rows: null until the decoder has room for them
    unsigned char* pixels = nullptr;
    int rowsThisStep = 0;
    int rowsSeen = 0;
    bool finished = false;
    char message[160] = {};
};

PngRead& pngRead(png_structp png) {
    return *static_cast<PngRead*>(png_get_progressive_ptr(png));
}

void pngOnError(png_structp png, png_const_charp message) {
    auto* read = static_cast<PngRead*>(png_get_error_ptr(png));
    std::strncpy(read->message, message, sizeof read->message - 1);
    png_longjmp(png, 1);
}

void pngOnWarning(png_structp, png_const_charp) {}

void pngOnInfo(png_structp png, png_infop info) {
    PngRead& read = pngRead(png);
    int depth = 0, color = 0;
    png_get_IHDR(png, info, &read.width, &read.height, &depth, &color, nullptr, nullptr, nullptr);
    bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    read.alpha = (color & PNG_COLOR_MASK_ALPHA) != 0 || transparency;
    // Whatever the file holds becomes 8-bit R G B A.
    if (depth == 16) png_set_strip_16(png);
    if (color == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (color == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (transparency) png_set_tRNS_to_alpha(png);
    if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!read.alpha) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    read.interlaced = png_set_interlace_handling(png) > 1;
    png_read_update_info(png, info);
    read.rowBytes = png_get_rowbytes(png, info);
    read.headerRead = true;
    read.unread = png_process_data_pause(png, 0);
}

void pngOnRow(png_structp png, png_bytep row, png_uint_32 y, int /*pass*/) {
    PngRead& read = pngRead(png);
    if (!row || !read.pixels || y >= read.height) return;
    // Interlaced files come in passes; combining keeps what earlier passes wrote.
    png_progressive_combine_row(png, read.pixels + static_cast<size_t>(y) * read.rowBytes, row);
    ++read.rowsThisStep;
    ++read.rowsSeen;
}

void pngOnEnd(png_structp png, png_infop) {
    pngRead(png).finished = true;
}

/// Hands `size` bytes to libpng; false when it reported an error (its message is in `read->message`).
bool pngFeed(PngRead* read, unsigned char* data, size_t size) {
    if (setjmp(png_jmpbuf(read->png))) return false;
    png_process_data(read->png, read->info, data, size);
    return true;
}

class PngFormat final : public PictureDecoder::Format {
public:
    explicit PngFormat(const std::vector<unsigned char>& bytes) : bytes_(bytes) {
        read_.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read_, &pngOnError, &pngOnWarning);
        if (read_.png) read_.info = png_create_info_struct(read_.png);
        if (read_.png) png_set_progressive_read_fn(read_.png, &read_, &pngOnInfo, &pngOnRow, &pngOnEnd);
    }
    ~PngFormat() override {
        if (read_.png) png_destroy_read_struct(&read_.png, read_.info ? &read_.info : nullptr, nullptr);
    }

    bool step(PictureDecoder& out) override {
        if (!read_.png || !read_.info) {
            out.fail("out of memory");
            return false;
        }
        read_.rowsThisStep = 0;
        while (!read_.finished && fed_ < bytes_.size() && read_.rowsThisStep < kRowsPerStep) {
            size_t n = std::min(kPngFeed, bytes_.size() - fed_);
            read_.unread = 0;
            if (!pngFeed(&read_, const_cast<unsigned char*>(bytes_.data() + fed_), n)) {
                out.fail(read_.message[0] ? read_.message : "broken PNG data");
                return false;
            }
            fed_ += n - read_.unread;
            if (read_.headerRead && !read_.pixels && !makeRoom(out)) return false;
        }
        if (read_.finished) return false;
        if (fed_ >= bytes_.size()) {
            // Every row there but no end marker: the picture is whole, as other readers would take it.
            if (!read_.interlaced && out.height() > 0 && read_.rowsSeen == out.height()) return false;
            out.fail("the file ends before the picture does");
            return false;
        }
        return true;
    }

private:
    bool makeRoom(PictureDecoder& out) {
        if (read_.rowBytes != static_cast<size_t>(read_.width) * 4 ||
            !out.begin(static_cast<int>(read_.width), static_cast<int>(read_.height), read_.alpha)) {
            out.fail("unsupported picture size or layout");
            return false;
        }
        read_.pixels = out.rowAt(0);
        return true;
    }

    const std::vector<unsigned char>& bytes_;
    PngRead read_;
    size_t fed_ = 0;
};

/// What libjpeg's calls and its error handler work on: plain data only.
struct JpegRead {
    jpeg_decompress_struct decoder;
    jpeg_error_mgr errors;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegOnError(j_common_ptr info) {
    // The error manager is the JpegRead's, so the struct is found from it.
    auto* read = reinterpret_cast<JpegRead*>(reinterpret_cast<char*>(info->err) - offsetof(JpegRead, errors));
    read->errors.format_message(info, read->message);
    std::longjmp(read->jump, 1);
}

// Each libjpeg call that may fail, behind its own setjmp; false when libjpeg reported an error (its message
// is in `read->message`).

bool jpegCreate(JpegRead* read, const unsigned char* data, size_t size) {
    read->decoder.err = jpeg_std_error(&read->errors);
    read->errors.error_exit = &jpegOnError;
    read->errors.output_message = [](j_common_ptr) {};
    if (setjmp(read->jump)) return false;
    jpeg_create_decompress(&read->decoder);
    jpeg_mem_src(&read->decoder, data, static_cast<unsigned long>(size));
    return true;
}

bool jpegReadHeader(JpegRead* read) {
    if (setjmp(read->jump)) return false;
    jpeg_read_header(&read->decoder, TRUE);
    return true;
}

bool jpegStart(JpegRead* read) {
    if (setjmp(read->jump)) return false;
    read->decoder.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&read->decoder);
    return true;
}

/// Up to `rows` more rows into `pixels` (whole RGBA rows of the output's width).
bool jpegReadRows(JpegRead* read, unsigned char* pixels, int rows) {
    if (setjmp(read->jump)) return false;
    const size_t rowBytes = static_cast<size_t>(read->decoder.output_width) * 4;
    for (int i = 0; i < rows && read->decoder.output_scanline < read->decoder.output_height; ++i) {
        JSAMPROW row = pixels + static_cast<size_t>(read->decoder.output_scanline) * rowBytes;
        jpeg_read_scanlines(&read->decoder, &row, 1);
    }
    return true;
}

bool jpegFinish(JpegRead* read) {
    if (setjmp(read->jump)) return false;
    jpeg_finish_decompress(&read->decoder);
    return true;
}

class JpegFormat final : public PictureDecoder::Format {
public:
    explicit JpegFormat(const std::vector<unsigned char>& bytes)
        : created_(jpegCreate(&read_, bytes.data(), bytes.size())) {}
    ~JpegFormat() override { jpeg_destroy_decompress(&read_.decoder); }

    bool step(PictureDecoder& out) override {
        if (!created_) return fail(out);
        if (!started_) {
            if (!jpegReadHeader(&read_)) return fail(out);
            // A header claiming a huge picture is refused before libjpeg allocates its buffers (a progressive
            // file's take the whole picture's size in coefficients).
            if (!PictureDecoder::saneSize(static_cast<long>(read_.decoder.image_width),
                                          static_cast<long>(read_.decoder.image_height))) {
                out.refuseSize();
                return false;
            }
            if (!jpegStart(&read_)) return fail(out);
            started_ = true;
            if (read_.decoder.output_components != 4 ||
                !out.begin(static_cast<int>(read_.decoder.output_width),
                           static_cast<int>(read_.decoder.output_height), false)) {
                out.fail("unsupported picture size or layout");
                return false;
            }
            return true;
        }
        if (!jpegReadRows(&read_, out.rowAt(0), kRowsPerStep)) return fail(out);
        if (read_.decoder.output_scanline < read_.decoder.output_height) return true;
        if (!jpegFinish(&read_)) return fail(out);
        return false;
    }

private:
    bool fail(PictureDecoder& out) {
        out.fail(read_.message);
        return false;
    }

    JpegRead read_{};
    bool created_;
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
