#include "core/json_check.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace lw::content {

namespace {
std::string formatNumber(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
}  // namespace

void JsonCheck::fail(std::string_view path, std::string_view problem) {
    if (failed()) return;
    m_error = m_file + ": ";
    if (!path.empty()) {
        m_error += path;
        m_error += ": ";
    }
    m_error += problem;
}

std::optional<nlohmann::json> JsonCheck::readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fail("", "cannot read the file");
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str());
}

std::optional<nlohmann::json> JsonCheck::parse(std::string_view text) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        std::string_view what = e.what();
        if (auto close = what.find("] "); close != std::string_view::npos) {
            what.remove_prefix(close + 2);
        }
        fail("", "not valid JSON: " + std::string(what));
        return std::nullopt;
    }
}

std::string JsonCheck::member(std::string_view path, std::string_view key) {
    if (path.empty()) return std::string(key);
    return std::string(path) + "." + std::string(key);
}

std::string JsonCheck::index(std::string_view path, std::size_t i) {
    return std::string(path) + "[" + std::to_string(i) + "]";
}

const nlohmann::json* JsonCheck::object(const nlohmann::json& value, std::string_view path) {
    if (!value.is_object()) {
        fail(path, "expected an object");
        return nullptr;
    }
    return &value;
}

bool JsonCheck::onlyKeys(const nlohmann::json& object, std::string_view path,
                         std::initializer_list<std::string_view> allowed) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (std::string_view a : allowed) known = known || a == it.key();
        if (known) continue;
        std::string expected = "unknown field (expected ";
        std::size_t n = 0;
        for (std::string_view a : allowed) {
            if (n > 0) expected += n + 1 == allowed.size() ? " or " : ", ";
            expected += a;
            ++n;
        }
        fail(member(path, it.key()), expected + ")");
        return false;
    }
    return true;
}

const nlohmann::json* JsonCheck::required(const nlohmann::json& object, std::string_view path,
                                          std::string_view key, std::string_view expected) {
    auto it = object.find(key);
    if (it == object.end()) {
        fail(member(path, key), "missing (expected " + std::string(expected) + ")");
        return nullptr;
    }
    return &*it;
}

std::optional<std::string> JsonCheck::nonEmptyString(const nlohmann::json& value,
                                                     std::string_view path) {
    if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
        fail(path, "expected a non-empty string");
        return std::nullopt;
    }
    return value.get<std::string>();
}

std::optional<float> JsonCheck::number(const nlohmann::json& value, std::string_view path,
                                       float low, float high, bool lowOpen) {
    std::string range(lowOpen ? "(" : "[");
    range += formatNumber(low);
    range += ", ";
    range += formatNumber(high);
    range += "]";
    if (!value.is_number()) {
        fail(path, "expected a number in " + range);
        return std::nullopt;
    }
    const double v = value.get<double>();
    const bool aboveLow = lowOpen ? v > low : v >= low;
    if (!std::isfinite(v) || !aboveLow || v > high) {
        fail(path, "expected a number in " + range);
        return std::nullopt;
    }
    return static_cast<float>(v);
}

std::optional<bool> JsonCheck::boolean(const nlohmann::json& value, std::string_view path) {
    if (!value.is_boolean()) {
        fail(path, "expected true or false");
        return std::nullopt;
    }
    return value.get<bool>();
}

}  // namespace lw::content
