// GLib and umockdev keep type data and their worker's state for the life of the
// process; LeakSanitizer is told so here rather than by an environment variable.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libumockdev\n";
}
