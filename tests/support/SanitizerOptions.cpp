// Built into the test executables of a sanitizer tree only. The runtimes ask
// for these before main, so ctest, its test listing, a test that starts its
// own executable again and a person running one by hand all get them;
// options in the environment are applied on top.

extern "C"
{
// A report is a failed test: the first one ends the process with an error.
// Leaks are looked for at exit.
const char* __asan_default_options()
{
    return "halt_on_error=1:detect_leaks=1:check_initialization_order=1";
}

const char* __ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}
}
