// Calculate over 1,000,000 packed records beside muparser evaluating the
// same numeric expressions over the same values, and beside hand-written
// loops (the limit). Records: [a] Double, [b] Int32, [c] Int16, [s] a
// 16-byte String field, back to back (30 bytes), all present. The logical
// loop is written twice: as it reads, which compiles to branches that the
// random data mispredicts, and without branches, the compiler's best and
// the limit the goal is against. Goals (time ratios): at most 1 / 1.5 of
// muparser's time, at most 10 times the hand loops'.
// Parse of texts that grow from 64 KB to 4 MB: the time per byte stays flat
// (bytes_per_second, and the fitted complexity printed after each family).
#include "bench/RatioReporter.h"
#include "expressions/ParserExpression.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#ifdef STRAKON_HAVE_MUPARSER
#include <muParser.h>
#endif

using namespace Quorvane::Telvix::Core::Strakon;
using PE = ParserExpression;

namespace {

constexpr size_t kRecords = 1000000;
// The fields sit at offsets 0, 8, 12 and 14 without padding. Record 1 therefore starts at byte 30,
// where a double is not aligned, so the numeric fields are written and read with memcpy rather
// than through typed pointers.
constexpr size_t kStride = 8 + 4 + 2 + 16;

// Both buffers start zeroed. The masks, four bytes to a record, stay zero, and so does the
// unwritten tail of each [s] field, which is what ends a short text.
struct Data {
    std::vector<unsigned char> records;
    std::vector<unsigned char> masks;
    Data() : records(kRecords * kStride), masks(kRecords * 4, 0)
    {
        // The seed is fixed, so repeated runs with the same standard library measure the same
        // records.
        std::mt19937_64 rng(20240611);
        std::uniform_real_distribution<double> real(-10.0, 10.0);
        std::uniform_int_distribution<int32_t> i32(-10, 10);
        std::uniform_int_distribution<int> i16(0, 6), letter('a', 'z'), length(0, 15);
        for (size_t r = 0; r < kRecords; ++r) {
            unsigned char* p = &records[r * kStride];
            const double a = real(rng);
            const int32_t b = i32(rng);
            const int16_t c = int16_t(i16(rng));
            std::memcpy(p, &a, 8);
            std::memcpy(p + 8, &b, 4);
            std::memcpy(p + 12, &c, 2);
            // At most 15 letters go into the 16-byte field, so a zero byte always follows the
            // text; length 0 leaves an empty string.
            const int n = length(rng);
            for (int k = 0; k < n; ++k)
                p[14 + k] = static_cast<unsigned char>(letter(rng));
        }
    }
};

// Built on the first call and shared from then on. Callers take the reference before their timed
// loop, which keeps filling the 30,000,000 bytes out of the measured time.
const Data& Records()
{
    static const Data data;
    return data;
}

// True for a = 4, b = 1, c = 2: 4 * 2.5 + 1 = 11 is above 10, and 2 is not 3. As c is drawn evenly
// from 0 to 6, the second test fails for about one record in seven.
const char* const kLogical = "[a] * 2.5 + [b] > 10 AND [c] <> 3";
const char* const kArithmetic = "[a] * [b] - [c] / 4.0 + 1.5";
// The two tests overlap at 'mop', which passes the first and fails the second.
const char* const kString = "[s] >= 'm' AND [s] <> 'mop'";

// Describes the record layout to the parser, then parses and prepares the expression once, before
// any timing. The positions 0 to 3 follow the field order, and the sizes 8, 4, 2 and 16 must add
// up to kStride; a layout change in Data has to be repeated here and in Read.
PE Prepared(const char* text, QVSystem::TypesEnum want)
{
    PE e(text);
    e.SetAttributeInfo("[a]", QVSystem::GroupSemantic, QVSystem::TypeDouble, 1);
    e.SetAttributeInfo("[b]", QVSystem::GroupSemantic, QVSystem::TypeInt32, 2);
    e.SetAttributeInfo("[c]", QVSystem::GroupSemantic, QVSystem::TypeInt16, 3);
    e.SetAttributeInfo("[s]", QVSystem::GroupSemantic, QVSystem::TypeString, 4);
    e.SetAttributeSize("[a]", 0, 8, 0);
    e.SetAttributeSize("[b]", 1, 4, 0);
    e.SetAttributeSize("[c]", 2, 2, 0);
    e.SetAttributeSize("[s]", 3, 16, 0);
    // A failed parse stops the program, so that no row reports the time of an expression that was
    // never evaluated.
    if (e.Parse(want) != PE::ParseOk || e.PrepareToCalculate() != PE::ParseOk)
        std::abort();
    return e;
}

// Out has to be the storage for the result type named by want: the callers pair uint8_t with
// TypeBoolean and double with TypeDouble.
template <class Out>
void RunOurs(benchmark::State& state, const char* text, QVSystem::TypesEnum want)
{
    const Data& d = Records();
    PE e = Prepared(text, want);
    for (auto _ : state) {
        double sum = 0;
        for (size_t r = 0; r < kRecords; ++r) {
            // A zeroed result for each record keeps a value from one record out of the next one's
            // sum. The flag nd is required by the call but does not enter the sum.
            Out out{};
            bool nd;
            e.Calculate(&d.records[r * kStride], &d.masks[r * 4], &out, nd);
            sum += double(out);
        }
        // Makes the sum count as used; otherwise the compiler could drop work whose result nobody
        // reads. The hand loops do the same.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations() * kRecords));
}

struct Values {
    double a;
    int32_t b;
    int16_t c;
};

// Copies the three numeric fields out of one record. The hand loops and the muparser row all go
// through it, so they bear the same cost for reading; the string field is left alone.
inline Values Read(const unsigned char* p)
{
    Values v;
    std::memcpy(&v.a, p, 8);
    std::memcpy(&v.b, p + 8, 4);
    std::memcpy(&v.c, p + 12, 2);
    return v;
}

void BM_OursLogical(benchmark::State& s)
{
    RunOurs<uint8_t>(s, kLogical, QVSystem::TypeBoolean);
}
void BM_OursArithmetic(benchmark::State& s)
{
    RunOurs<double>(s, kArithmetic, QVSystem::TypeDouble);
}
void BM_OursString(benchmark::State& s)
{
    RunOurs<uint8_t>(s, kString, QVSystem::TypeBoolean);
}

void BM_HandLogical(benchmark::State& state)
{
    const Data& d = Records();
    for (auto _ : state) {
        double sum = 0;
        for (size_t r = 0; r < kRecords; ++r) {
            const Values v = Read(&d.records[r * kStride]);
            // && looks at c only when the first test holds, which is where this loop gets its
            // data-dependent branches.
            sum += (v.a * 2.5 + double(v.b) > 10.0 && v.c != 3) ? 1 : 0;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations() * kRecords));
}

// The same loop as BM_HandLogical written so that the compiler keeps it
// free of branches; the two stay separate loops, since a shared frame lets
// the compiler turn the first into the second.
void BM_HandLogicalBranchFree(benchmark::State& state)
{
    const Data& d = Records();
    for (auto _ : state) {
        double sum = 0;
        for (size_t r = 0; r < kRecords; ++r) {
            const Values v = Read(&d.records[r * kStride]);
            // Both tests computed, joined by a bitwise and: no branch.
            sum += int((v.a * 2.5 + double(v.b) > 10.0) & (v.c != 3));
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations() * kRecords));
}

void BM_HandArithmetic(benchmark::State& state)
{
    const Data& d = Records();
    for (auto _ : state) {
        double sum = 0;
        for (size_t r = 0; r < kRecords; ++r) {
            const Values v = Read(&d.records[r * kStride]);
            sum += v.a * double(v.b) - double(v.c) / 4.0 + 1.5;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations() * kRecords));
}

void BM_HandString(benchmark::State& state)
{
    const Data& d = Records();
    for (auto _ : state) {
        double sum = 0;
        for (size_t r = 0; r < kRecords; ++r) {
            const char* p = reinterpret_cast<const char*>(&d.records[r * kStride + 14]);
            // The search for the terminator is bounded by the field width, so it cannot run into
            // the next record.
            const size_t n = strnlen(p, 16);
            // Compares at most one byte, the length of "m". An empty text compares zero bytes and
            // gives 0, so the length test below must reject it; "m" itself also gives 0 but has n
            // = 1 and passes.
            const int ge = std::memcmp(p, "m", n < 1 ? n : 1);
            const bool atLeastM = ge > 0 || (ge == 0 && n >= 1);
            // The length is checked first, so "mopx" is not taken for "mop" although its first
            // three bytes match.
            const bool notMop = !(n == 3 && std::memcmp(p, "mop", 3) == 0);
            sum += atLeastM && notMop;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations() * kRecords));
}

// Texts of about `bytes` bytes: "1*(" n times, 1, n ")" and n "(" around
// [a]=1 and n ")" fail at the depth limit once every token is read; the
// balanced sum of 2^k attributes parses.
std::string NestedProducts(size_t bytes)
{
    // Each level costs four bytes, three for "1*(" and one for its ")". For 65,536 bytes that
    // makes 16,384 levels and a text of 65,537 bytes with the 1 in the middle.
    const size_t n = bytes / 4;
    std::string t;
    t.reserve(4 * n + 1);
    for (size_t i = 0; i < n; ++i)
        t += "1*(";
    return t + "1" + std::string(n, ')');
}

std::string NestedBrackets(size_t bytes)
{
    const size_t n = bytes / 2;
    return std::string(n, '(') + "[a]=1" + std::string(n, ')');
}

// Each round turns length L into 2L + 3 and doubles the attributes: 3, 9, 21, 45 bytes and so on.
// It stops before passing the limit, so a request for 65,536 bytes yields 49,149, with 8,192
// attributes.
std::string BalancedSum(size_t bytes)
{
    std::string t = "[a]";
    while (2 * t.size() + 3 <= bytes)
        t = "(" + t + "+" + t + ")";
    return t;
}

// Each iteration uses a new parser, so the time covers construction, the declaration of [a] and
// the parse, with nothing carried over. A result other than the expected one aborts, since it
// would mean that a different amount of text was read.
void RunParse(benchmark::State& state, std::string (*make)(size_t), PE::ParseResult expected)
{
    const std::string text = make(size_t(state.range(0)));
    for (auto _ : state) {
        PE e(text.c_str());
        e.SetAttributeInfo("[a]", QVSystem::GroupSemantic, QVSystem::TypeInt32, 1);
        if (e.Parse(QVSystem::TypeInt64) != expected)
            std::abort();
        benchmark::DoNotOptimize(e.GetErrorPosition());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
    // The fit uses the real length, not the requested one, because the generators only come near
    // the size asked for.
    state.SetComplexityN(int64_t(text.size()));
}

void BM_ParseNestedProducts(benchmark::State& s)
{
    RunParse(s, NestedProducts, PE::ParseSyntaxError);
}
void BM_ParseNestedBrackets(benchmark::State& s)
{
    RunParse(s, NestedBrackets, PE::ParseSyntaxError);
}
void BM_ParseBalancedSum(benchmark::State& s)
{
    // Halving at each level keeps the nesting shallow, 13 levels at 64 KB and 19 at 4 MB, so this
    // text parses where the other two fail.
    RunParse(s, BalancedSum, PE::ParseOk);
}
// The range gives four sizes, 64 KB, 256 KB, 1 MB and 4 MB, and oN asks for a fit against linear
// growth.
#define STRAKON_PARSE_SIZES(bm)                                                                                        \
    BENCHMARK(bm)                                                                                                      \
        ->RangeMultiplier(4)                                                                                           \
        ->Range(64 << 10, 4 << 20)                                                                                     \
        ->Complexity(benchmark::oN)                                                                                    \
        ->Unit(benchmark::kMillisecond)
STRAKON_PARSE_SIZES(BM_ParseNestedProducts);
STRAKON_PARSE_SIZES(BM_ParseNestedBrackets);
STRAKON_PARSE_SIZES(BM_ParseBalancedSum);
#undef STRAKON_PARSE_SIZES

#ifdef STRAKON_HAVE_MUPARSER
// The parser holds the addresses of a, b and c, so assigning to them is all it takes to evaluate
// the next record. They must outlive the parser's last Eval.
void RunMuparser(benchmark::State& state, const char* text)
{
    const Data& d = Records();
    mu::Parser parser;
    double a = 0, b = 0, c = 0;
    parser.DefineVar("a", &a);
    parser.DefineVar("b", &b);
    parser.DefineVar("c", &c);
    parser.SetExpr(text);
    // The first Eval parses the text and builds the bytecode; doing it here leaves only evaluation
    // in the timed loop.
    parser.Eval();
    for (auto _ : state) {
        double sum = 0;
        for (size_t r = 0; r < kRecords; ++r) {
            const Values v = Read(&d.records[r * kStride]);
            a = v.a;
            b = v.b;
            c = v.c;
            sum += parser.Eval();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations() * kRecords));
}
void BM_MuparserLogical(benchmark::State& s)
{
    // The same expression as kLogical in muparser's spelling, with && for AND and != for <>. A
    // change to one has to be made in the other.
    RunMuparser(s, "a * 2.5 + b > 10 && c != 3");
}
void BM_MuparserArithmetic(benchmark::State& s)
{
    RunMuparser(s, "a * b - c / 4.0 + 1.5");
}
BENCHMARK(BM_MuparserLogical)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MuparserArithmetic)->Unit(benchmark::kMillisecond);
#endif

BENCHMARK(BM_OursLogical)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandLogical)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandLogicalBranchFree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursArithmetic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandArithmetic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandString)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
#ifndef STRAKON_HAVE_MUPARSER
    std::printf("muparser not found: its rows are skipped\n");
#endif
    // Rows are looked up by their registered names, ours first and the peer second, so renaming a
    // benchmark function means changing its strings here as well.
    return bench_support::RunWithRatios(
        argc, argv,
        {
            {"logical vs muparser", "BM_OursLogical", "BM_MuparserLogical", 1.0 / 1.5},
            {"arithmetic vs muparser", "BM_OursArithmetic", "BM_MuparserArithmetic", 1.0 / 1.5},
            {"logical vs hand loop", "BM_OursLogical", "BM_HandLogical", 10.0},
            {"logical vs branch-free loop", "BM_OursLogical", "BM_HandLogicalBranchFree", 10.0},
            {"arithmetic vs hand loop", "BM_OursArithmetic", "BM_HandArithmetic", 10.0},
            {"string vs hand loop", "BM_OursString", "BM_HandString", 10.0},
        },
        3);
}
