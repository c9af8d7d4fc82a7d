/*
 * Keeps a text, its caret and the focus state in step while the player types. Each change of the
 * text goes through apply(), which filters it with characters(), cuts it to the limit, clamps the
 * caret, refreshes the labels and only then notifies. Edits work on a list of whole characters, so
 * the caret counts code points, not bytes. insertText() and editKey() do nothing until
 * activateInputField() has taken the focus.
 */
#include "platform/ui/input_field.h"

#include <algorithm>
#include <vector>

#include "platform/engine/world.h"
#include "platform/ui/ui_system.h"

namespace lw {

namespace {

// The characters of `text`: well-formed UTF-8 sequences other than control characters. Stray
// bytes, overlong forms and surrogates are dropped.
std::vector<std::string_view> characters(std::string_view text) {
    // The views point into the caller's text, so that text must stay alive and unchanged until
    // join() has copied them.
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xbf;  // allowed range of the second byte
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            // The narrower second-byte ranges shut out overlong forms (after E0 and F0),
            // surrogates (ED) and values above U+10FFFF (F4).
            if (lead == 0xe0) low = 0xa0;
            if (lead == 0xed) high = 0x9f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            if (lead == 0xf0) low = 0x90;
            if (lead == 0xf4) high = 0x8f;
        }
        // A length of 0 marks a byte that cannot start a character; a sequence cut off by the end
        // of the text fails as well.
        bool ok = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; ok && k < length; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            const unsigned char lo = k == 1 ? low : 0x80, hi = k == 1 ? high : 0xbf;
            ok = b >= lo && b <= hi;
        }
        if (!ok) {
            // Skips a single byte, so a good character behind a broken one survives: in E2 41 only
            // E2 is lost and "A" stays.
            ++i;
            continue;
        }
        // Newlines and tabs go here too, which keeps the field on one line.
        const bool control = length == 1 && (lead < 0x20 || lead == 0x7f);
        if (!control) out.push_back(text.substr(i, length));
        i += length;
    }
    return out;
}

std::string join(const std::vector<std::string_view>& chars) {
    std::string out;
    for (std::string_view c : chars) out += c;
    return out;
}

}  // namespace

void InputField::setText(std::string_view text) {
    apply(std::string(text), true);
}

void InputField::setTextWithoutNotify(std::string_view text) {
    apply(std::string(text), false);
}

void InputField::apply(std::string text, bool notify) {
    std::vector<std::string_view> chars = characters(text);
    if (characterLimit > 0 && chars.size() > static_cast<std::size_t>(characterLimit)) {
        chars.resize(static_cast<std::size_t>(characterLimit));
    }
    std::string clean = join(chars);
    // Runs before the early return below, so the caret is in range even when the text turns out
    // unchanged.
    m_caret = std::clamp(m_caret, 0, static_cast<int>(chars.size()));
    // Setting the same text again neither touches the labels nor raises onValueChanged.
    if (clean == m_text) return;
    m_text = std::move(clean);
    updateLabels();
    if (notify) onValueChanged.invoke(m_text);
}

void InputField::updateLabels() {
    if (Text* t = textComponent.get()) t->text = m_text;
    if (Graphic* p = placeholder.get()) p->setEnabled(m_text.empty());
}

void InputField::activateInputField() {
    if (m_focused || !isInteractable()) return;
    m_focused = true;
    // Kept so that Cancel can put it back.
    m_textAtFocus = m_text;
    m_caret = static_cast<int>(characters(m_text).size());
    world().system<UiSystem>().setFocus(this);
}

void InputField::deactivateInputField() {
    if (!m_focused) return;
    // Cleared before the calls below, so that a listener calling back into this method returns at
    // once and onEndEdit is not raised twice.
    m_focused = false;
    if (UiSystem* ui = world().findSystem<UiSystem>()) ui->clearFocus(this);
    onEndEdit.invoke(m_text);
}

void InputField::onDisable() {
    Selectable::onDisable();
    // Leaving the screen is not an edit the player finished: no end-of-edit notification.
    if (!m_focused) return;
    m_focused = false;
    if (UiSystem* ui = world().findSystem<UiSystem>()) ui->clearFocus(this);
}

void InputField::insertText(std::string_view utf8) {
    if (!m_focused) return;
    std::vector<std::string_view> chars = characters(m_text);
    const std::vector<std::string_view> typed = characters(utf8);
    std::size_t at =
        static_cast<std::size_t>(std::clamp(m_caret, 0, static_cast<int>(chars.size())));
    int inserted = 0;
    for (std::string_view c : typed) {
        // Typing stops at the limit instead of pushing out the tail: with a limit of 3, "xy" typed
        // at caret 1 of "ab" gives "axb" and caret 2.
        if (characterLimit > 0 && chars.size() >= static_cast<std::size_t>(characterLimit)) break;
        chars.insert(chars.begin() + static_cast<std::ptrdiff_t>(at++), c);
        ++inserted;
    }
    if (inserted == 0) return;
    std::string next = join(chars);
    // Set ahead of apply(), which only clamps the caret, so listeners already see it behind the
    // inserted text.
    m_caret = static_cast<int>(at);
    apply(std::move(next), true);
}

void InputField::editKey(EditKey key) {
    if (!m_focused) return;
    std::vector<std::string_view> chars = characters(m_text);
    const int count = static_cast<int>(chars.size());
    m_caret = std::clamp(m_caret, 0, count);
    switch (key) {
        case EditKey::Backspace:
            if (m_caret > 0) {
                chars.erase(chars.begin() + (m_caret - 1));
                // Moves with the removed character: "abc" with the caret at 2 becomes "ac" with
                // the caret at 1. Delete leaves the caret where it is.
                --m_caret;
                apply(join(chars), true);
            }
            break;
        case EditKey::Delete:
            if (m_caret < count) {
                chars.erase(chars.begin() + m_caret);
                apply(join(chars), true);
            }
            break;
        case EditKey::Left:
            m_caret = std::max(0, m_caret - 1);
            break;
        case EditKey::Right:
            m_caret = std::min(count, m_caret + 1);
            break;
        case EditKey::Home:
            m_caret = 0;
            break;
        case EditKey::End:
            m_caret = count;
            break;
        case EditKey::Submit:
            deactivateInputField();
            break;
        case EditKey::Cancel:
            // Restores the text while still focused, so listeners get onValueChanged, if it
            // differs, before onEndEdit.
            apply(m_textAtFocus, true);
            deactivateInputField();
            break;
    }
}

void InputField::onPointerClick(const PointerEvent&) {
    activateInputField();
}

}  // namespace lw
