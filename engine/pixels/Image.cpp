// PNG (libpng's simplified interface) and JPEG (libjpeg) reading and writing for Image.
#include "pixels/Image.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "core/FileUtils.h"
#include "core/Log.h"
#include "pixels/ResourceFiles.h"

namespace engine {

namespace {

// Decodes PNG and JPEG bytes into RGBA pixels held by Image, and encodes those pixels again for
// saving. A load picks its decoder from the leading signature bytes, and a decoder fills in size,
// pixels, alpha flag and format only once the whole picture has been read. libpng reports failure
// by return value, while libjpeg leaves through a long jump, so its calls sit in helpers that work
// on structs owned by their callers. Saving runs the other way: extension, encoder, then an atomic
// file replacement and a notification.
bool hasExtension(const std::string& path, const char* ext) {
    std::size_t n = std::strlen(ext);
    // Also keeps path.size() - n from wrapping below zero. For "a.png" and ".png" the comparison
    // starts at index 1.
    if (path.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = path[path.size() - n + i];
        // Only the path's letter is lowered, so `ext` must be passed in lower case: ".PNG" matches
        // ".png", not the reverse.
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != ext[i]) return false;
    }
    return true;
}

// libjpeg reports errors through a callback that must not return: jump back instead.
struct JpegError {
    // Must stay the first member: libjpeg holds a pointer to it, and jpegErrorExit casts that
    // pointer back to the whole JpegError.
    jpeg_error_mgr mgr;
    // Set by setjmp in jpegDecode or jpegEncode, and valid only while that function is still
    // running.
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// The text is formatted before the jump because the landing code destroys cinfo.
void jpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    // The 1 makes setjmp return a second time with a non-zero value, which selects its error
    // branch.
    std::longjmp(err->jump, 1);
}

// Warnings (level -1: premature end of data, corrupt data skipped) mean a damaged file: libjpeg
// would otherwise fill the missing part with grey and report success. Trace messages are ignored.
void jpegWarningIsError(j_common_ptr cinfo, int level) {
    if (level < 0) jpegErrorExit(cinfo);
}

// A picture that cannot be loaded is reported once per path and fault: screens ask for the
// same missing picture again and again, and one line says all there is to say.
bool firstReport(const std::string& path, const std::string& reason) {
    // Lives as long as the program. The newline keeps path and reason apart in the joined key, and
    // insert().second is false for a pair seen before.
    static std::set<std::string> reported;
    return reported.insert(path + '\n' + reason).second;
}

}  // namespace

Image::Image() = default;
Image::~Image() = default;

// Red lands in the lowest byte: R=1, G=2, B=3, A=4 gives 0x04030201. Outside the picture, and so
// for any position in an empty one, the result is 0, the same as a fully transparent black pixel.
uint32_t Image::getPixelRGBA(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    const uint8_t* p = &_data[(std::size_t(y) * _width + x) * 4];
    // Widening before the shift matters: an alpha of 128 or more moved up by 24 would otherwise
    // reach the sign bit of int.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool Image::initWithImageFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string reason;
    _filePath = path;
    if (!render_detail::readFile(path, bytes, reason)) {
        if (firstReport(path, reason)) log("Image: cannot load \"%s\": %s", path.c_str(), reason.c_str());
        return false;
    }
    std::string error;
    bool ok = false;
    // The length test comes first because the signature check reads 8 bytes.
    if (bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0) {
        ok = decodePNG(bytes.data(), bytes.size(), error);
    } else if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        ok = decodeJPEG(bytes.data(), bytes.size(), error);
    } else {
        error = bytes.empty() ? "empty file" : "not a PNG or JPEG picture";
    }
    // An Image may be loaded again while holding a picture; clearing here keeps a failed decode
    // from leaving the old pixels behind.
    if (!ok) {
        if (firstReport(path, error)) log("Image: cannot load \"%s\": %s", path.c_str(), error.c_str());
        _data.clear();
        _width = _height = 0;
    }
    return ok;
}

// Logs every failure, unlike initWithImageFile, as there is no path to recognise a repeat by.
bool Image::initWithImageData(const uint8_t* data, std::size_t length) {
    std::string error;
    if (!decode(data, length, error)) {
        log("Image: cannot decode picture data: %s", error.c_str());
        return false;
    }
    return true;
}

bool Image::decode(const uint8_t* data, std::size_t length, std::string& error) {
    bool ok = false;
    if (!data || length == 0) {
        error = "no data";
    } else if (length >= 8 && png_sig_cmp(data, 0, 8) == 0) {
        ok = decodePNG(data, length, error);
    } else if (length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        ok = decodeJPEG(data, length, error);
    } else {
        error = "not a PNG or JPEG picture";
    }
    if (!ok) {
        _data.clear();
        _width = _height = 0;
    }
    return ok;
}

// Arguments are checked before any member changes, so a refused call keeps the current picture.
// `rgba` must hold width × height × 4 bytes; they are copied, and the caller keeps its buffer.
bool Image::initWithRawData(const uint8_t* rgba, int width, int height, bool hasAlpha) {
    if (!rgba || width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension) return false;
    _width = width;
    _height = height;
    _data.assign(rgba, rgba + std::size_t(width) * height * 4);
    _hasAlpha = hasAlpha;
    _fileType = Format::RAW_DATA;
    return true;
}

bool Image::decodePNG(const uint8_t* data, std::size_t length, std::string& error) {
    png_image image;
    // The simplified interface expects a zeroed struct with only the version set before reading
    // begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, length)) {
        error = image.message[0] ? image.message : "corrupt PNG";
        png_image_free(&image);
        return false;
    }
    // Checked from the header alone, before pixel memory is allocated. 8192 × 2048 is exactly
    // kMaxPixels and passes; 8192 × 2049 does not. The side tests come first, so the product stays
    // small enough for a 32-bit long.
    if (image.width == 0 || image.height == 0 || image.width > unsigned(kMaxDimension) ||
        image.height > unsigned(kMaxDimension) || long(image.width) * long(image.height) > kMaxPixels) {
        error = "picture size out of range";
        png_image_free(&image);
        return false;
    }
    // Must be read before the next line, which requests RGBA output and so sets the alpha flag for
    // every picture.
    bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    // PNG_IMAGE_SIZE depends on the format, so the buffer is sized after RGBA is chosen.
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // No background is needed as alpha is kept, a stride of 0 means tightly packed rows, and there
    // is no colour map.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        error = image.message[0] ? image.message : "corrupt PNG";
        png_image_free(&image);
        return false;
    }
    _width = int(image.width);
    _height = int(image.height);
    _data = std::move(pixels);
    _hasAlpha = alpha;
    _fileType = Format::PNG;
    png_image_free(&image);
    return true;
}

namespace {

// The libjpeg work lives in functions whose only locals are plain C data, with every C++
// object owned by the caller, so the error jump back skips nothing that needs destroying.
struct JpegDecoded {
    // `pixels` is the RGBA result and `row` one RGB scanline. The scratch row is here too because
    // a jump out of jpegDecode would skip its destructor if it were a local.
    std::vector<uint8_t> pixels, row;
    unsigned width = 0, height = 0;
    std::string error;
};

bool jpegDecode(const uint8_t* data, std::size_t length, JpegDecoded& out) {
    jpeg_decompress_struct cinfo;
    JpegError jerr;
    // Fills in the default handlers, among them the format_message that jpegErrorExit calls, so
    // the two overrides have to follow it.
    cinfo.err = jpeg_std_error(&jerr.mgr);
    jerr.mgr.error_exit = jpegErrorExit;
    jerr.mgr.emit_message = jpegWarningIsError;
    // Returns 0 when first called; any later libjpeg error lands here again. It therefore precedes
    // every call that can raise one.
    if (setjmp(jerr.jump)) {
        out.error = jerr.message;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // Reads straight from `data`, which must stay in place until decompression ends.
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(length));
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.image_width == 0 || cinfo.image_height == 0 ||
        cinfo.image_width > unsigned(Image::kMaxDimension) ||
        cinfo.image_height > unsigned(Image::kMaxDimension) ||
        long(cinfo.image_width) * long(cinfo.image_height) > Image::kMaxPixels) {
        // Takes the same exit as libjpeg's own errors, so cleanup is written once.
        std::snprintf(jerr.message, sizeof jerr.message, "picture size out of range");
        std::longjmp(jerr.jump, 1);
    }
    // Set after the header, which chooses a default, and before decompression starts. Greyscale
    // files thus arrive as three channels too.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    out.width = cinfo.output_width;
    out.height = cinfo.output_height;
    out.pixels.resize(std::size_t(out.width) * out.height * 4);
    out.row.resize(std::size_t(out.width) * 3);
    while (cinfo.output_scanline < out.height) {
        // Taken before the read, which advances output_scanline.
        unsigned y = cinfo.output_scanline;
        JSAMPROW rows[1] = {out.row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        uint8_t* dst = &out.pixels[std::size_t(y) * out.width * 4];
        const uint8_t* src = out.row.data();
        // Widens three bytes to four: for x = 2, bytes 6 to 8 go to 8 to 10, and byte 11 becomes
        // opaque alpha.
        for (unsigned x = 0; x < out.width; ++x) {
            dst[x * 4 + 0] = src[x * 3 + 0];
            dst[x * 4 + 1] = src[x * 3 + 1];
            dst[x * 4 + 2] = src[x * 3 + 2];
            dst[x * 4 + 3] = 255;
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

struct JpegEncoded {
    // Null asks jpeg_mem_dest to allocate the output itself; encodeJPEG releases it.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> row;
};

bool jpegEncode(const uint8_t* rgba, int width, int height, int quality, JpegEncoded& out) {
    jpeg_compress_struct cinfo;
    JpegError jerr;
    cinfo.err = jpeg_std_error(&jerr.mgr);
    jerr.mgr.error_exit = jpegErrorExit;
    jerr.mgr.emit_message = jpegWarningIsError;
    // Allocated before the compressor exists, so a failed allocation leaves no libjpeg state to
    // destroy.
    out.row.resize(std::size_t(width) * 3);
    if (setjmp(jerr.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &out.buffer, &out.size);
    cinfo.image_width = unsigned(width);
    cinfo.image_height = unsigned(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs in_color_space already set, and resets the quantisation tables, so the quality call
    // must come after it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // The write below advances next_scanline, which moves this to the following row. Alpha is
        // dropped without blending, so transparent pixels show their stored colour.
        const uint8_t* src = rgba + std::size_t(cinfo.next_scanline) * width * 4;
        uint8_t* dst = out.row.data();
        for (int x = 0; x < width; ++x) {
            dst[x * 3 + 0] = src[x * 4 + 0];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
        JSAMPROW rows[1] = {dst};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    // Flushes the remaining data and stores the final buffer and size in `out`.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

bool Image::decodeJPEG(const uint8_t* data, std::size_t length, std::string& error) {
    JpegDecoded decoded;
    if (!jpegDecode(data, length, decoded)) {
        error = decoded.error.empty() ? "corrupt JPEG" : decoded.error;
        return false;
    }
    _width = int(decoded.width);
    _height = int(decoded.height);
    _data = std::move(decoded.pixels);
    _hasAlpha = false;
    _fileType = Format::JPG;
    return true;
}

std::vector<uint8_t> Image::encodePNG(bool withAlpha) const {
    std::vector<uint8_t> out;
    if (_data.empty()) return out;
    std::vector<uint8_t> rgb;
    // Points at the stored RGBA or at the packed RGB copy; `rgb` is declared outside the branch so
    // that it outlives the write.
    const void* src = _data.data();
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = unsigned(_width);
    image.height = unsigned(_height);
    image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    if (!withAlpha) {
        rgb.resize(std::size_t(_width) * _height * 3);
        for (std::size_t i = 0, n = std::size_t(_width) * _height; i < n; ++i) {
            rgb[i * 3 + 0] = _data[i * 4 + 0];
            rgb[i * 3 + 1] = _data[i * 4 + 1];
            rgb[i * 3 + 2] = _data[i * 4 + 2];
        }
        src = rgb.data();
    }
    // Encoded once into a buffer of the largest size the picture can take (the worst case of
    // stored blocks), then cut to what was written.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    out.resize(size);
    // `size` goes in as the buffer's capacity and comes back as the number of bytes written.
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, src, 0, nullptr) || size > out.size()) {
        out.clear();
        return out;
    }
    out.resize(size);
    return out;
}

std::vector<uint8_t> Image::encodeJPEG(int quality) const {
    std::vector<uint8_t> out;
    if (_data.empty()) return out;
    JpegEncoded encoded;
    if (jpegEncode(_data.data(), _width, _height, quality, encoded) && encoded.buffer)
        out.assign(encoded.buffer, encoded.buffer + encoded.size);
    // The buffer comes from the C allocator, hence free rather than delete; null is accepted.
    std::free(encoded.buffer);
    return out;
}

// The extension is settled before encoding, so an unknown one costs no work and touches no file.
// `withAlpha` matters only for PNG; JPEG uses encodeJPEG's default quality.
bool Image::saveToFile(const std::string& path, bool withAlpha) const {
    if (_data.empty()) {
        log("Image: cannot save \"%s\": the picture is empty", path.c_str());
        return false;
    }
    std::vector<uint8_t> bytes;
    if (hasExtension(path, ".png")) {
        bytes = encodePNG(withAlpha);
    } else if (hasExtension(path, ".jpg") || hasExtension(path, ".jpeg")) {
        bytes = encodeJPEG();
    } else {
        log("Image: cannot save \"%s\": unknown picture extension (use .png or .jpg)", path.c_str());
        return false;
    }
    // Both encoders signal failure with an empty vector.
    if (bytes.empty()) {
        log("Image: cannot save \"%s\": encoding failed", path.c_str());
        return false;
    }
    // Through a temporary file and a rename: a failed save leaves the previous picture whole.
    std::string reason;
    const bool ok = FileUtils::replaceFileAtomically(path, bytes.data(), bytes.size(), &reason);
    if (!ok) log("Image: cannot save \"%s\": %s", path.c_str(), reason.c_str());
    // Sent only after the replacement succeeded, when the new file is in place.
    if (ok) FileUtils::notifyFileSaved(path);
    return ok;
}

}  // namespace engine
