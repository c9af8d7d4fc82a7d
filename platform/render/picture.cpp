/*
 * Moves RGBA8 pictures, with rows from the top, between the framebuffer, PNG files and memory, and
 * measures how far two of them differ. Reading from GL flips the rows into that order, and the PNG
 * functions and the comparison rely on it. Writing encodes in memory first and touches the disk
 * afterwards, so an encoding failure leaves an existing file alone. Failures come back as text or
 * as an empty picture, not as exceptions of its own.
 */
#include "platform/render/picture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/render/gl.h"

namespace lw {

// Outside the picture this gives transparent black. Inside it, `rgba` must hold four bytes for
// each pixel.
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

// x and y count from the lower left corner, as GL does, and a GL context must be current. An empty
// size gives an empty picture.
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
        // GL returns the bottom row first: with three rows, row 0 of the picture comes from row 2
        // of the raw data.
        std::memcpy(img.rgba.data() + static_cast<std::size_t>(r) * row,
                    raw.data() + static_cast<std::size_t>(h - 1 - r) * row, row);
    }
    // The back buffer's alpha is whatever blending left there; a screenshot is opaque.
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

namespace {

// Writes all of `bytes` to `file`, which is created or truncated. Why it failed, empty on success.
std::string writeAll(const std::filesystem::path& file, const std::vector<unsigned char>& bytes) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return std::strerror(errno);
    std::size_t done = 0;
    // write() may take fewer bytes than offered, so the loop goes on from where it stopped. An
    // interrupted call is simply repeated, and a result of 0 counts as an I/O error so that the
    // loop cannot spin forever.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Saved before close(), which may overwrite errno.
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            return std::strerror(error);
        }
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a full disk only here.
    if (::close(fd) != 0) return std::strerror(errno);
    return {};
}

}  // namespace

// Returns an empty string on success, otherwise the reason.
std::string writePng(const std::filesystem::path& file, const Picture& image) {
    if (image.empty()) return "no picture to write";
    std::vector<unsigned char> png;
    const auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<unsigned char>*>(context);
        const auto* bytes = static_cast<const unsigned char*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(),
                                image.width * 4) ||
        png.empty()) {
        return "cannot encode the picture as PNG";
    }
    // A regular file is written beside its place and moved there whole, so a failed write leaves
    // neither a truncated picture nor a lost earlier one. Anything else (a device, a pipe) is
    // written as it is.
    std::error_code ec;
    std::filesystem::path target = file;
    // Through a link, the file it names is replaced, not the link.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec))) {
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(file, ec);
        if (!ec) target = resolved;
    }
    const auto status = std::filesystem::status(target, ec);
    if (std::filesystem::is_directory(status)) return file.string() + " is a folder";
    const std::string cannot = "cannot write " + file.string() + ": ";
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        const std::string why = writeAll(target, png);
        return why.empty() ? why : cannot + why;
    }
    // In the same folder, so the rename stays within one file system and replaces the target in
    // one step. The process id keeps two processes from sharing a partial file.
    std::filesystem::path partial = target;
    partial += ".partial-" + std::to_string(::getpid());
    if (const std::string why = writeAll(partial, png); !why.empty()) {
        std::filesystem::remove(partial, ec);
        return cannot + why;
    }
    std::filesystem::rename(partial, target, ec);
    if (ec) {
        // Taken before the removal, which reuses `ec`.
        const std::string why = ec.message();
        std::filesystem::remove(partial, ec);
        return cannot + why;
    }
    return {};
}

// Asks for four channels whatever the file holds, so `rgba` has one layout. `error` may be null
// and is written on failure alone.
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

// Compares block averages of red, green and blue and returns the largest gap, 0 to 255, or -1 for
// different sizes. One pixel off by 160 in a 4x4 block counts as 160 / 16 = 10, so fine noise
// weighs little; opposite differences within a block cancel out.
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
            // Blocks cut off at the right or bottom edge divide by their own pixel count. The
            // division rounds down, so a total gap of 15 over 16 pixels counts as 0.
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(sa[c] - sb[c]) / n);
        }
    }
    return worst;
}

}  // namespace lw
