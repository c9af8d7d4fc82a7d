#pragma once
// The briefing typewriter on the objective panel: 2 s after the panel opens it types the level's
// briefing into the HUD's objective text one character at a time, then shows the start button.
// It waits in real time, so it types while the game is paused behind the panel.

#include <string>

#include "platform/engine/world.h"

namespace lw {

class TypeWriterEffect : public Component {
  public:
    float _delay = 0.05f;  // seconds between two characters
    // From the objective asset in standard and gunship levels, else as the scene sets it.
    std::string _fullText;
    std::string currentText;
    Ref<GameObject> _startbtn;

    // The briefing has been typed out once in this run. Never cleared: it outlives the scene, and
    // the parachutists read it to know that play has begun.
    static inline bool stoptime = false;

  protected:
    void start() override;

  private:
    Routine ShowText();
};

}  // namespace lw
