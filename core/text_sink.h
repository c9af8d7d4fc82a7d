#pragma once
// Where a component writes a line of text for the player to see. Empty means "not set". The
// interface's text element plugs in as
//     TextSink sink = [text = Ref<Text>(&label)](const std::string& s) { if (text)
//     text->setText(s); };

#include <functional>
#include <string>

namespace lw {

using TextSink = std::function<void(const std::string&)>;

}  // namespace lw
