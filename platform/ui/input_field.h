#pragma once
// A single-line text entry. A click focuses it; while focused it takes the typed text and the
// editing keys that UiSystem passes on; pressing elsewhere, Submit or Cancel ends the edit.

#include <string>
#include <string_view>

#include "platform/ui/selectable.h"

namespace lw {

enum class EditKey { Backspace, Delete, Left, Right, Home, End, Submit, Cancel };

class InputField : public Selectable, public PointerClickHandler {
  public:
    Ref<Text> textComponent;   // shows the text
    Ref<Graphic> placeholder;  // shown (enabled) while the text is empty
    int characterLimit = 0;    // characters (not bytes); 0 for none
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return m_text; }
    // Cut to the character limit; control characters and broken UTF-8 are dropped.
    void setText(std::string_view text);
    void setTextWithoutNotify(std::string_view text);

    bool isFocused() const { return m_focused; }
    void activateInputField();
    // Ends the edit: raises onEndEdit with the text.
    void deactivateInputField();
    int caretPosition() const { return m_caret; }  // in characters

    // Editing while focused (UiSystem forwards the window's text and keys here).
    void insertText(std::string_view utf8);
    void editKey(EditKey key);

    void onPointerClick(const PointerEvent& event) override;

  protected:
    void awake() override { updateLabels(); }
    void onDisable() override;

  private:
    void apply(std::string text, bool notify);
    void updateLabels();

    std::string m_text;
    std::string m_textAtFocus;
    bool m_focused = false;
    int m_caret = 0;
};

}  // namespace lw
