// Compiled into every program that links the window library (an interface source), since the
// sanitizer looks these up by name in the program itself and no code of the program calls them.

#if defined(__SANITIZE_ADDRESS__)
// Allocations the system libraries keep until exit on purpose: the session-bus connection SDL
// opens, and the GL driver's one-time state.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libGLX_mesa.so\n"
           "leak:libglapi.so\n"
           "leak:libX11.so\n";
}

// The table of used suppressions would add lines to programs whose errors must stay one line.
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif
