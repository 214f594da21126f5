// The installed font configuration library loses a few bytes while it parses its configuration
// files at its first use; nothing of this program can free them. Every test program that lists
// or installs fonts needs this, not only this one.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
