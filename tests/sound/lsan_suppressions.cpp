// SDL's audio start-up connects to the session bus under a desktop session
// (xvfb-run provides one) and the bus library keeps a buffer for the life of
// the process; that is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
