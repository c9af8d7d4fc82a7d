#pragma once
// Where a component writes a line of text for the player to see. Empty means "not set". Scenes plug
// an interface text element in with sinkFor(label); tests may plug in anything that takes a string.

#include <functional>
#include <string>

namespace lw {

class Text;

using TextSink = std::function<void(const std::string&)>;

// Writes into `text` for as long as it exists; afterwards the writes are dropped.
TextSink sinkFor(Text& text);

}  // namespace lw
