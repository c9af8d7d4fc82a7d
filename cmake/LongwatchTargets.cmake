# Shared compile settings for every Longwatch target.
add_library(lw_options INTERFACE)
target_compile_features(lw_options INTERFACE cxx_std_20)
target_include_directories(lw_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(lw_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                            -Wno-sign-conversion -Wnon-virtual-dtor)
# GCC 12's optimiser reports overlapping copies and uninitialised members inside libstdc++'s own
# std::string once it inlines "text" + std::string (GCC bugs 105329 and 105651): false alarms that
# only appear at -O2 and above, so only those builds of that compiler leave the two checks out.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(lw_options INTERFACE
                         $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict -Wno-maybe-uninitialized>)
endif()
if(LW_WERROR)
  target_compile_options(lw_options INTERFACE -Werror)
endif()
if(LW_SANITIZE)
  target_compile_options(lw_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                              -fno-sanitize-recover=undefined)
  target_link_options(lw_options INTERFACE -fsanitize=address,undefined)
endif()
# Everything the fuzz programs link is instrumented for libFuzzer's coverage; only the programs
# themselves link its driver.
if(LW_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "LW_FUZZ needs clang (libFuzzer): use the fuzz preset")
  endif()
  # Clang 14 takes a coroutine that starts a new run of itself for endless recursion.
  target_compile_options(lw_options INTERFACE -fsanitize=fuzzer-no-link -Wno-infinite-recursion)
endif()

# lw_library(name SOURCES ... DEPS ...): a static library of one layer folder.
function(lw_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SYSTEM_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC lw_options ${ARG_DEPS})
  if(ARG_SYSTEM_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_SYSTEM_DEPS})
  endif()
endfunction()

# lw_test(name SOURCES ... DEPS ...): a GoogleTest program whose cases ctest lists one by one.
# ENV sets one variable in every case's environment: "NAME=set:value". TIMEOUT (seconds) replaces
# the preset's limit for programs whose cases run a whole-game job under the sanitizers.
function(lw_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE lw_options lw_testsupport ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  set(properties ENVIRONMENT "LW_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(ARG_ENV)
    list(APPEND properties ENVIRONMENT_MODIFICATION "${ARG_ENV}")
  endif()
  if(ARG_TIMEOUT)
    list(APPEND properties TIMEOUT ${ARG_TIMEOUT})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# The programs that open a GL window. LeakSanitizer's stop-the-world pass crashes now and then
# beside the software GL driver's threads when the machine is busy, so their leak check is off;
# the address and undefined-behaviour checks stay on.
set(LW_GL_TEST_ENV "ASAN_OPTIONS=set:detect_leaks=0:abort_on_error=1")

# lw_bench(name SOURCES ... DEPS ...): a Google Benchmark program.
function(lw_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE lw_options ${ARG_DEPS} benchmark::benchmark)
endfunction()
