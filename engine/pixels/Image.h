// A decoded picture in memory: PNG and JPEG reading, PNG and JPEG writing.
// Pixels are RGBA8, four bytes per pixel in R, G, B, A order, top row first, with STRAIGHT
// (not premultiplied) alpha, exactly as stored in files. Textures premultiply on upload.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Ref.h"

namespace engine {

class Image : public Ref {
public:
    enum class Format { PNG, JPG, RAW_DATA, UNKNOWN };

    Image();
    ~Image() override;

    // Reads a PNG or JPEG file (format sniffed from its first bytes, not the extension);
    // relative paths go through the file search paths. On failure: false and one log line
    // naming the file and the reason (once per path and reason: later attempts fail quietly);
    // the image stays empty.
    bool initWithImageFile(const std::string& path);
    // Same from encoded bytes already in memory.
    bool initWithImageData(const uint8_t* data, std::size_t length);
    // The same without a log line: false with the reason in `error` (for worker threads).
    bool decode(const uint8_t* data, std::size_t length, std::string& error);
    // Takes a copy of RGBA8 straight-alpha pixels, top row first.
    bool initWithRawData(const uint8_t* rgba, int width, int height, bool hasAlpha = true);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    // width × height × 4 bytes (RGBA8, straight alpha, top row first); null when empty.
    const uint8_t* getData() const { return _data.empty() ? nullptr : _data.data(); }
    uint8_t* getMutableData() { return _data.empty() ? nullptr : _data.data(); }
    std::size_t getDataLen() const { return _data.size(); }
    // False for JPEG and for PNG files without an alpha channel (their alpha bytes are 255).
    bool hasAlpha() const { return _hasAlpha; }
    Format getFileType() const { return _fileType; }
    bool isEmpty() const { return _data.empty(); }
    // The pixel at (x, y), y counted from the top row.
    uint32_t getPixelRGBA(int x, int y) const;

    // Writes by extension: ".png" (RGBA when `withAlpha`, else RGB) or ".jpg"/".jpeg" (always
    // RGB, alpha dropped). The path is used as given (absolute or relative to the working folder);
    // its folder must exist. The picture goes to a temporary file beside it and is renamed over
    // the old one, so a failed save (a full disk) leaves the previous file whole. False and one
    // log line on failure.
    bool saveToFile(const std::string& path, bool withAlpha = true) const;
    // The encoded bytes of the same (empty on failure).
    std::vector<uint8_t> encodePNG(bool withAlpha = true) const;
    std::vector<uint8_t> encodeJPEG(int quality = 90) const;

    // Largest width or height accepted from a file (guards against absurd headers).
    static constexpr int kMaxDimension = 8192;
    // Largest pixel count accepted from a file (64 MiB of pixels).
    static constexpr long kMaxPixels = 4096L * 4096L;

private:
    bool decodePNG(const uint8_t* data, std::size_t length, std::string& error);
    bool decodeJPEG(const uint8_t* data, std::size_t length, std::string& error);

    std::vector<uint8_t> _data;
    int _width = 0, _height = 0;
    bool _hasAlpha = false;
    Format _fileType = Format::UNKNOWN;
    std::string _filePath;
};

}  // namespace engine
