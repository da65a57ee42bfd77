// Calculate answers a record with all its data by a second program beside
// the steps. The two must give the same answer on every record: random texts
// over attributes of every numeric type and Booleans, parsed for random
// result types, evaluated on records full of edge values (range limits,
// zeros of both signs, NaN, infinities, missing fields), once by Calculate
// and once by the steps alone, compared byte by byte: status, position,
// text, the result buffer and the no-data flag.
#include "ExpressionTestUtil.h"
#include "expressions/ParserInternal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

using namespace expr_test;
using Quorvane::Telvix::Core::Strakon::ExpressionDetail::Program;

struct Column {
    const char* name;
    T type;
};

// Every type the direct path reads, two Booleans, and a text, which keeps
// a text on the steps.
const Column kColumns[] = {
    {"[b]", QVSystem::TypeByte},    {"[h]", QVSystem::TypeInt16},   {"[i]", QVSystem::TypeInt32},
    {"[l]", QVSystem::TypeInt64},   {"[f]", QVSystem::TypeSingle},  {"[d]", QVSystem::TypeDouble},
    {"[t]", QVSystem::TypeBoolean}, {"[u]", QVSystem::TypeBoolean}, {"[s]", QVSystem::TypeString},
};
constexpr uint32_t kStringSize = 6;

std::string RandomText(std::mt19937& rng, int depth)
{
    static const char* leaves[] = {"[b]",
                                   "[h]",
                                   "[i]",
                                   "[l]",
                                   "[f]",
                                   "[d]",
                                   "[t]",
                                   "[u]",
                                   "[b]",
                                   "[h]",
                                   "[i]",
                                   "[l]",
                                   "[f]",
                                   "[d]",
                                   "0",
                                   "1",
                                   "3",
                                   "255",
                                   "32767",
                                   "2147483647",
                                   "9223372036854775807",
                                   "0.0",
                                   "0.5",
                                   "2.5",
                                   "1000000000000000000000.5",
                                   "TRUE",
                                   "FALSE",
                                   "NODATA",
                                   "[s]",
                                   "'ab'"};
    static const char* ops[] = {" + ",  " - ", " * ",  " / ",   " < ",  " <= ",  " > ",
                                " >= ", " = ", " <> ", " AND ", " OR ", " AND ", " OR "};
    auto pick = [&](size_t n) { return size_t(rng() % n); };
    auto operand = [&] {
        if (depth == 1 || pick(3) == 0)
            return std::string(leaves[pick(std::size(leaves))]);
        return "(" + RandomText(rng, depth - 1) + ")";
    };
    switch (pick(10)) {
    case 0: return "NOT " + operand();
    case 1: return "-" + operand();
    case 2: return "ABS(" + operand() + ")";
    case 3: return "+" + operand();
    default: return operand() + ops[pick(std::size(ops))] + operand();
    }
}

template <class V>
V Edge(std::mt19937& rng, std::initializer_list<V> edges, V lo, V hi)
{
    if (rng() % 3 == 0)
        return *(edges.begin() + rng() % edges.size());
    if constexpr (std::is_floating_point_v<V>)
        return std::uniform_real_distribution<V>(lo, hi)(rng);
    else
        return V(std::uniform_int_distribution<int64_t>(int64_t(lo), int64_t(hi))(rng));
}

// A record of the columns: edge values often, a missing field now and then
// (mask byte 1), and mask bytes that are not 1 (present all the same).
std::vector<Field> RandomRecord(std::mt19937& rng)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<Field> fields;
    for (const Column& c : kColumns) {
        std::vector<unsigned char> bytes;
        switch (c.type) {
        case QVSystem::TypeByte: bytes = Bytes(Edge<uint8_t>(rng, {0, 1, 2, 127, 128, 254, 255}, 0, 255)); break;
        case QVSystem::TypeInt16:
            bytes = Bytes(Edge<int16_t>(rng, {0, 1, -1, 3, INT16_MIN, INT16_MAX}, -300, 300));
            break;
        case QVSystem::TypeInt32:
            bytes = Bytes(Edge<int32_t>(rng, {0, 1, -1, 3, INT32_MIN, INT32_MAX, 65536}, -70000, 70000));
            break;
        case QVSystem::TypeInt64:
            bytes = Bytes(Edge<int64_t>(rng, {0, 1, -1, INT64_MIN, INT64_MAX, int64_t(1) << 53}, -5000, 5000));
            break;
        case QVSystem::TypeSingle:
            bytes = Bytes(Edge<float>(rng, {0.0f, -0.0f, 0.5f, 3.0f, float(inf), float(-inf), float(nan), 1e30f},
                                      -100.0f, 100.0f));
            break;
        case QVSystem::TypeDouble:
            bytes = Bytes(Edge<double>(rng, {0.0, -0.0, 2.5, 3.0, inf, -inf, nan, 1e300, 5e-324}, -100.0, 100.0));
            break;
        case QVSystem::TypeBoolean: bytes = Bytes(uint8_t(rng() % 4 == 0 ? 2 : rng() % 2)); break;
        default: bytes = Text(rng() % 2 ? "ab" : "m"); break;
        }
        Field f = F(c.name, c.type, bytes, c.type == QVSystem::TypeString ? kStringSize : 0xFFFFFFFFu);
        const unsigned roll = rng() % 12;
        f.missing = roll < 2;
        f.maskByte = 1;
        if (roll == 2) { // present, with a mask byte that is not 1
            f.missing = true;
            f.maskByte = 2;
        }
        fields.push_back(f);
    }
    return fields;
}

struct Answer {
    PE::ParseResult status;
    int position;
    std::string text;
    bool noData;
    unsigned char out[300];
};

template <class Run>
Answer Answered(PE& e, const Record& rec, Run run)
{
    Answer a;
    std::memset(a.out, 0xA5, sizeof a.out);
    a.noData = false;
    // At an odd address: a result buffer needs no alignment.
    a.status = run(e, rec.data.data(), rec.mask.data(), a.out + 1, a.noData);
    a.position = e.GetErrorPosition();
    a.text = e.GetErrorString();
    return a;
}

TEST(ExpressionDirectPath, AnswersEveryRecordAsTheSteps)
{
    std::mt19937 rng(20240611);
    static const T wanted[] = {QVSystem::TypeDouble, QVSystem::TypeBoolean, QVSystem::TypeInt64, QVSystem::TypeInt32,
                               QVSystem::TypeInt16,  QVSystem::TypeByte,    QVSystem::TypeSingle};
    int direct = 0, answered = 0, failed = 0;
    for (int k = 0; k < 8000; ++k) {
        const std::string text = RandomText(rng, 1 + int(rng() % 4));
        std::vector<Field> fields = RandomRecord(rng);
        PE e(text.c_str());
        Declare(e, fields);
        Register(e, fields);
        // A random result type, or Boolean for a text whose result converts
        // to none of the numeric ones.
        PE::ParseResult parsed = e.Parse(wanted[rng() % std::size(wanted)]);
        if (parsed == PE::ParseResultTypeMismatch)
            parsed = e.Parse(QVSystem::TypeBoolean);
        if (parsed != PE::ParseOk || e.PrepareToCalculate() != PE::ParseOk)
            continue;
        direct += Program::HasDirectPath(e);
        for (int n = 0; n < 8; ++n) {
            const Record rec = Pack(n == 0 ? fields : RandomRecord(rng));
            const Answer plain = Answered(e, rec, Program::CalculateStepwise);
            const Answer got = Answered(e, rec,
                                        [](PE& x, const unsigned char* data, const unsigned char* mask, void* out,
                                           bool& noData) { return x.Calculate(data, mask, out, noData); });
            ASSERT_EQ(got.status, plain.status) << text;
            ASSERT_EQ(got.position, plain.position) << text;
            ASSERT_EQ(got.text, plain.text) << text;
            ASSERT_EQ(got.noData, plain.noData) << text;
            ASSERT_EQ(0, std::memcmp(got.out, plain.out, sizeof got.out)) << text;
            answered += Program::HasDirectPath(e) && plain.status == PE::ParseOk;
            failed += Program::HasDirectPath(e) && plain.status != PE::ParseOk;
        }
    }
    // The texts reach the direct path, and both what it answers and what it
    // gives up, often enough to mean something.
    EXPECT_GT(direct, 1400);
    EXPECT_GT(answered, 9000);
    EXPECT_GT(failed, 1000);
}

} // namespace
