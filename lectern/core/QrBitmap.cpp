#include "lectern/core/QrBitmap.h"

#include <glog/logging.h>
#include <qrencode.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <unistd.h>
#include <vector>

namespace {

const int PIXELS_PER_MODULE = QR_PIXELS_PER_MODULE;
const int BYTES_PER_PIXEL = 3;
const std::uint32_t HEADERS_SIZE = 54;

struct QrCodeDeleter
{
    void operator()(QRcode* code) const { QRcode_free(code); }
};

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

void PutLe16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::vector<std::uint8_t> BitmapHeaders(int sidePixels, std::uint32_t pixelBytes)
{
    std::vector<std::uint8_t> out;
    out.reserve(HEADERS_SIZE);
    // File header.
    PutLe16(out, 0x4D42);
    PutLe32(out, HEADERS_SIZE + pixelBytes);
    PutLe16(out, 0);
    PutLe16(out, 0);
    PutLe32(out, HEADERS_SIZE);
    // Information header; a negative height stores the top row first.
    PutLe32(out, 40);
    PutLe32(out, static_cast<std::uint32_t>(sidePixels));
    PutLe32(out, static_cast<std::uint32_t>(-sidePixels));
    PutLe16(out, 1);
    PutLe16(out, 24);
    for (int field = 0; field < 6; ++field)
        PutLe32(out, 0); // BI_RGB, image size, resolutions, colours used and important
    return out;
}

std::vector<std::uint8_t> ModulePixels(const QRcode& code)
{
    const int width = code.width;
    const size_t rowBytes = static_cast<size_t>(width) * PIXELS_PER_MODULE * BYTES_PER_PIXEL;
    std::vector<std::uint8_t> pixels(rowBytes * width * PIXELS_PER_MODULE, 0xFF);
    for (int y = 0; y < width; ++y) {
        for (int x = 0; x < width; ++x) {
            if ((code.data[y * width + x] & 1) == 0)
                continue;
            for (int row = 0; row < PIXELS_PER_MODULE; ++row) {
                size_t start = (static_cast<size_t>(y) * PIXELS_PER_MODULE + row) * rowBytes +
                               static_cast<size_t>(x) * PIXELS_PER_MODULE * BYTES_PER_PIXEL;
                std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(start), PIXELS_PER_MODULE * BYTES_PER_PIXEL,
                            0);
            }
        }
    }
    return pixels;
}

bool WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& headers,
                    const std::vector<std::uint8_t>& pixels)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        LOG(ERROR) << "Unable to open file " << path;
        return false;
    }
    bool written = std::fwrite(headers.data(), 1, headers.size(), file.get()) == headers.size() &&
                   std::fwrite(pixels.data(), 1, pixels.size(), file.get()) == pixels.size();
    bool closed = std::fclose(file.release()) == 0;
    if (written && closed)
        return true;
    LOG(ERROR) << "Unable to write file " << path;
    ::unlink(path.c_str());
    return false;
}

} // namespace

int WriteQrBitmap(const std::string& path, const std::string& text)
{
    std::unique_ptr<QRcode, QrCodeDeleter> code(QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_H));
    if (!code) {
        LOG(ERROR) << "NULL returned";
        return -1;
    }
    const int side = code->width * PIXELS_PER_MODULE;
    std::vector<std::uint8_t> pixels;
    try {
        pixels = ModulePixels(*code);
    } catch (const std::bad_alloc&) {
        LOG(ERROR) << "Out of memory";
        return -1;
    }
    std::vector<std::uint8_t> headers = BitmapHeaders(side, static_cast<std::uint32_t>(pixels.size()));
    return WriteWholeFile(path, headers, pixels) ? 0 : -1;
}
