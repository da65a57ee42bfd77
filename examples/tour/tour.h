// The tour walks the main road of the library and prints what it did.
// A step is a function registered under a key; steps run in key order, so a
// new step is one new file, e.g.
//   TOUR_STEP("20 objects", "create an object and save it") { ... }
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace tour {

using StepFn = std::function<void()>;

struct Registrar {
    Registrar(const char* key, const char* title, StepFn fn);
};

// printf into the tour's output, indented under the current step.
void say(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Stops the tour with a message and a non-zero exit code.
[[noreturn]] void fail(const std::string& what);

} // namespace tour

#define TOUR_CAT2(a, b) a##b
#define TOUR_CAT(a, b) TOUR_CAT2(a, b)
#define TOUR_STEP(key, title)                                                          \
    static void TOUR_CAT(tour_step_, __LINE__)();                                      \
    static ::tour::Registrar TOUR_CAT(tour_reg_, __LINE__)(key, title,                 \
                                                           &TOUR_CAT(tour_step_, __LINE__)); \
    static void TOUR_CAT(tour_step_, __LINE__)()
