// A tiny shared library the DynamicLibrary tests load by absolute path.
extern "C" __attribute__((visibility("default"))) int zr_testlib_answer(int x) { return x * 2 + 42; }
