#pragma once
// RGBA8 pictures: frames read back from the screen, PNG files written and read.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace lw {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the top

    bool empty() const { return width <= 0 || height <= 0; }
    // Colour at (x, y) from the top left, 0..255 per channel; zero outside the picture.
    glm::u8vec4 at(int x, int y) const;
    Vec3 colorAt(int x, int y) const;  // 0..1
};

// Reads `w` x `h` pixels of the current framebuffer whose bottom-left corner is (x, y) in GL
// coordinates, flipped so that the result's rows run from the top.
Picture readFramebuffer(int x, int y, int w, int h);

// One line saying why on failure (a full disk among them), empty on success. A failed write
// leaves an existing picture at `file` as it was.
std::string writePng(const std::filesystem::path& file, const Picture& image);
Picture readPng(const std::filesystem::path& file, std::string* error = nullptr);

// Largest per-channel difference (RGB) between two equally sized pictures after averaging each
// `block` x `block` square; -1 when the sizes differ. Blocks forgive the pixel-level noise of
// rasterisers while still catching anything misplaced.
int blockDifference(const Picture& a, const Picture& b, int block);

}  // namespace lw
