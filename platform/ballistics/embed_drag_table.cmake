# Turns a drag table (CSV: header "mach,cd", then one "mach,cd" row per line) into a C++ source file
# so that the solver carries its data without reading files at run time. The CSV stays the single
# source; a malformed table stops the build with the file, the line and what was expected.
#
# cmake -DINPUT=<csv> -DOUTPUT=<cpp> -DFUNCTION=<name> -DDISPLAY_NAME=<path shown in errors>
#       -P embed_drag_table.cmake

foreach(var INPUT OUTPUT FUNCTION DISPLAY_NAME)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "embed_drag_table: ${var} is not set")
  endif()
endforeach()

if(NOT EXISTS "${INPUT}")
  message(FATAL_ERROR "${DISPLAY_NAME}: file not found")
endif()

file(READ "${INPUT}" text)
string(REPLACE "\r" "" text "${text}")
if(text MATCHES ";")
  message(FATAL_ERROR "${DISPLAY_NAME}: unexpected ';' (expected rows of \"mach,cd\")")
endif()
string(REPLACE "\n" ";" lines "${text}")

set(number_regex "^[0-9]+(\\.[0-9]*)?([eE][-+]?[0-9]+)?$")
set(line_number 0)
set(rows "")
set(row_count 0)
set(previous_mach "")
set(header_seen FALSE)
foreach(line IN LISTS lines)
  math(EXPR line_number "${line_number} + 1")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  if(NOT header_seen)
    if(NOT line STREQUAL "mach,cd")
      message(FATAL_ERROR "${DISPLAY_NAME}:${line_number}: expected the header \"mach,cd\", got \"${line}\"")
    endif()
    set(header_seen TRUE)
    continue()
  endif()
  if(NOT line MATCHES "^([^,]*),([^,]*)$")
    message(FATAL_ERROR "${DISPLAY_NAME}:${line_number}: expected two fields \"mach,cd\", got \"${line}\"")
  endif()
  string(STRIP "${CMAKE_MATCH_1}" mach)
  string(STRIP "${CMAKE_MATCH_2}" cd)
  if(NOT mach MATCHES "${number_regex}")
    message(FATAL_ERROR "${DISPLAY_NAME}:${line_number}: mach: expected a non-negative number, got \"${mach}\"")
  endif()
  if(NOT cd MATCHES "${number_regex}")
    message(FATAL_ERROR "${DISPLAY_NAME}:${line_number}: cd: expected a positive number, got \"${cd}\"")
  endif()
  if(NOT cd GREATER 0)
    message(FATAL_ERROR "${DISPLAY_NAME}:${line_number}: cd: expected a positive number, got \"${cd}\"")
  endif()
  if(NOT previous_mach STREQUAL "" AND NOT mach GREATER previous_mach)
    message(FATAL_ERROR "${DISPLAY_NAME}:${line_number}: mach: expected more than the previous row's ${previous_mach}, got ${mach}")
  endif()
  set(previous_mach "${mach}")
  # A trailing "." is valid in the CSV but would read oddly in C++; append a zero.
  if(mach MATCHES "\\.$")
    string(APPEND mach "0")
  endif()
  if(cd MATCHES "\\.$")
    string(APPEND cd "0")
  endif()
  string(APPEND rows "    {${mach}, ${cd}},  // line ${line_number}\n")
  math(EXPR row_count "${row_count} + 1")
endforeach()

if(row_count LESS 2)
  message(FATAL_ERROR "${DISPLAY_NAME}: expected the header \"mach,cd\" and at least two rows, found ${row_count} rows")
endif()

set(source "// Generated from ${DISPLAY_NAME} by embed_drag_table.cmake. Edit the CSV, not this file.
#include \"platform/ballistics/drag_table.h\"

namespace lw::ballistics::detail {
namespace {
constexpr DragSample kSamples[] = {
${rows}};
}  // namespace

std::span<const DragSample> ${FUNCTION}() { return kSamples; }

}  // namespace lw::ballistics::detail
")

file(WRITE "${OUTPUT}" "${source}")
