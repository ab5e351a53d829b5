// Linked into sanitized programs only: libraries are never unloaded, so the leak report at exit can
// still name the GL driver's and D-Bus's own allocations and the suppressions match them.
extern "C" int dlclose(void*) { return 0; }
