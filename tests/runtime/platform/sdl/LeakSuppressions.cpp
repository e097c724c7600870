// SDL talks to the session bus (input methods, the screen saver) through libdbus, which keeps
// a few allocations for the life of the process by design. They are not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
