/*
 * Wraps a label in a callback that looks it up again at each write.
 */
#include "core/text_sink.h"

#include "platform/engine/handle.h"
#include "platform/ui/graphic.h"

namespace lw {

TextSink sinkFor(Text& text) {
    return [label = Ref<Text>(&text)](const std::string& s) {
        if (Text* t = label.get()) t->text = s;
    };
}

}  // namespace lw
