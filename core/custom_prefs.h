#pragma once
// Encodings on top of the preference store's int, float and string values:
//
// - a boolean is an int, 1 for true and 0 for false; it reads true only when exactly 1, so a
//   stored 2 reads false;
// - a 3-vector is one string of its components, each written as the shortest text that reads back
//   the same and followed by "|": (1.5, 0, -2) is "1.5|0|-2|". A 2-vector is the same with two
//   components. An absent key reads as zeros, and so does any field that is not a number.

#include <span>
#include <string>
#include <string_view>

#include "platform/engine/math.h"

namespace lw {

class CustomPrefs {
  public:
    static void SetBoolean(std::string_view Prefs, bool _Value);
    static bool GetBoolean(std::string_view Prefs, bool defaultValue = false);

    static void SetVector3(std::string_view Prefs, Vec3 _Value);
    static Vec3 GetVector3(std::string_view Prefs);
    static void SetVector2(std::string_view Prefs, Vec2 _Value);
    // A 3-vector whose third component is 0.
    static Vec3 GetVector2(std::string_view Prefs);

    // The text of the vector encoding, and its reading (the first three fields; missing or bad
    // fields are 0).
    static std::string formatVector(std::span<const float> components);
    static Vec3 parseVector(std::string_view text);
};

}  // namespace lw
