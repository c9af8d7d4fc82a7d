#include "platform/render/picture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/render/gl.h"

namespace lw {

glm::u8vec4 Picture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) *
                          4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

Vec3 Picture::colorAt(int x, int y) const {
    const glm::u8vec4 c = at(x, y);
    return Vec3(c.r, c.g, c.b) / 255.f;
}

Picture readFramebuffer(int x, int y, int w, int h) {
    Picture img;
    if (w <= 0 || h <= 0) return img;
    img.width = w;
    img.height = h;
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    std::vector<std::uint8_t> raw(row * static_cast<std::size_t>(h));
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    img.rgba.resize(raw.size());
    for (int r = 0; r < h; ++r) {
        std::memcpy(img.rgba.data() + static_cast<std::size_t>(r) * row,
                    raw.data() + static_cast<std::size_t>(h - 1 - r) * row, row);
    }
    // The back buffer's alpha is whatever blending left there; a screenshot is opaque.
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

std::string writePng(const std::filesystem::path& file, const Picture& image) {
    if (image.empty()) return "no picture to write";
    const int ok = stbi_write_png(file.string().c_str(), image.width, image.height, 4,
                                  image.rgba.data(), image.width * 4);
    if (!ok) return "cannot write " + file.string();
    return {};
}

Picture readPng(const std::filesystem::path& file, std::string* error) {
    Picture img;
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    if (!data) {
        if (error) *error = file.string() + ": " + stbi_failure_reason();
        return img;
    }
    img.width = w;
    img.height = h;
    img.rgba.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return img;
}

int blockDifference(const Picture& a, const Picture& b, int block) {
    if (a.width != b.width || a.height != b.height) return -1;
    block = std::max(1, block);
    int worst = 0;
    for (int by = 0; by < a.height; by += block) {
        for (int bx = 0; bx < a.width; bx += block) {
            int sa[3] = {}, sb[3] = {}, n = 0;
            for (int y = by; y < std::min(by + block, a.height); ++y) {
                for (int x = bx; x < std::min(bx + block, a.width); ++x) {
                    const glm::u8vec4 pa = a.at(x, y), pb = b.at(x, y);
                    for (int c = 0; c < 3; ++c) {
                        sa[c] += pa[c];
                        sb[c] += pb[c];
                    }
                    ++n;
                }
            }
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(sa[c] - sb[c]) / n);
        }
    }
    return worst;
}

}  // namespace lw
