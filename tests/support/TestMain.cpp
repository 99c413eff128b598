// The main of every test program: Google Test with the quiet output, and the
// sanitizer settings of the sanitizer builds.
#include <gtest/gtest.h>

#include "support/TestSupport.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testsupport::installQuietOutput();
    return RUN_ALL_TESTS();
}

// Read by the sanitizer runtimes at start-up (unused in other builds); the
// environment's *SAN_OPTIONS still add to them. The only leak suppressions
// are for the Java VM the jvm-labelled programs embed: it keeps its heap and
// threads to the end of the process. Nothing of ours is suppressed. The
// ThreadSanitizer suppressions are a file, tests/support/tsan.supp.
extern "C" {
__attribute__((visibility("default"), used)) const char* __asan_default_options() {
    // The VM handles its own SIGSEGV (implicit null checks, safepoints).
    // The leak checker's reading of dynamic thread-local storage through
    // __tls_get_addr crashes its tracer after the GL driver's threads ran
    // (clang 14 runtime, glibc 2.36); without it the checker scans less, so
    // it can report more, never less.
    return "allow_user_segv_handler=1:detect_leaks=1:strict_string_checks=1:intercept_tls_get_addr=0";
}
__attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjli.so\nleak:libjava.so\n";
}
__attribute__((visibility("default"), used)) const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}
}
