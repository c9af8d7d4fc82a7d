#include "mission/type_writer_effect.h"

namespace lw {

bool TypeWriterEffect::stoptime = false;

}  // namespace lw
