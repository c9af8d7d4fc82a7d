/*
 * Turns booleans and vectors into the int and string values the preference store holds, and back.
 * The vector setters and getters share formatVector() and parseVector(), so the text form is
 * decided in those two.
 */
#include "core/custom_prefs.h"

#include <charconv>

#include "platform/storage/pref_store.h"

namespace lw {

void CustomPrefs::SetBoolean(std::string_view Prefs, bool _Value) {
    prefs().setInt(Prefs, _Value ? 1 : 0);
}

bool CustomPrefs::GetBoolean(std::string_view Prefs, bool defaultValue) {
    return prefs().getInt(Prefs, defaultValue ? 1 : 0) == 1;
}

std::string CustomPrefs::formatVector(std::span<const float> components) {
    std::string out;
    for (float c : components) {
        char buf[32];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, c);
        // If the conversion fails, the field is left empty, which parseVector() reads as 0.
        out.append(buf, ec == std::errc{} ? end : buf);
        out += '|';
    }
    return out;
}

Vec3 CustomPrefs::parseVector(std::string_view text) {
    Vec3 v(0.f);
    for (int i = 0; i < 3; ++i) {
        const std::size_t bar = text.find('|');
        // Without a bar, `bar` is npos and the field is all that remains, so a last number needs
        // no "|": "1|2" reads as (1, 2, 0).
        const std::string_view field = text.substr(0, bar);
        float value = 0.f;
        auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
        // The whole field must be the number: "1.5x" is as bad as "x".
        if (ec == std::errc{} && end == field.data() + field.size()) v[i] = value;
        if (bar == std::string_view::npos) break;
        text.remove_prefix(bar + 1);
    }
    return v;
}

void CustomPrefs::SetVector3(std::string_view Prefs, Vec3 _Value) {
    const float c[] = {_Value.x, _Value.y, _Value.z};
    prefs().setString(Prefs, formatVector(c));
}

Vec3 CustomPrefs::GetVector3(std::string_view Prefs) {
    return parseVector(prefs().getString(Prefs, "0|0|0|"));
}

void CustomPrefs::SetVector2(std::string_view Prefs, Vec2 _Value) {
    const float c[] = {_Value.x, _Value.y};
    prefs().setString(Prefs, formatVector(c));
}

Vec3 CustomPrefs::GetVector2(std::string_view Prefs) {
    Vec3 v = parseVector(prefs().getString(Prefs, "0|0|"));
    // A key holding "1|2|3|" would otherwise return 3 here.
    v.z = 0.f;
    return v;
}

}  // namespace lw
