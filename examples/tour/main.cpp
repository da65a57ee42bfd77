/*
 * Runs the registered steps in order of their keys. Registrar objects fill the list during static
 * initialisation, before main sorts it. A step that fails exits with code 1, so the ones after it
 * do not run.
 */
#include "examples/tour/tour.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <vector>

namespace tour {
namespace {

struct Step {
    std::string key;
    std::string title;
    StepFn fn;
};

std::vector<Step>& steps()
{
    // Built on first use, so a Registrar in another source file can add to it whichever file is
    // initialised first.
    static std::vector<Step> all;
    return all;
}

} // namespace

Registrar::Registrar(const char* key, const char* title, StepFn fn)
{
    steps().push_back({key, title, std::move(fn)});
}

void say(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::fputs("    ", stdout);
    std::vprintf(format, args);
    std::fputc('\n', stdout);
    va_end(args);
}

void fail(const std::string& what)
{
    std::fprintf(stderr, "tour failed: %s\n", what.c_str());
    std::exit(1);
}

} // namespace tour

int main()
{
    auto& all = tour::steps();
    // Keys compare as text: "62" comes before "70", but "100" would come before both.
    std::stable_sort(all.begin(), all.end(),
                     [](const tour::Step& a, const tour::Step& b) { return a.key < b.key; });
    std::printf("strakon tour: %zu steps\n", all.size());
    for (const auto& step : all) {
        std::printf("* %s\n", step.title.c_str());
        step.fn();
    }
    std::printf("tour done\n");
    return 0;
}
