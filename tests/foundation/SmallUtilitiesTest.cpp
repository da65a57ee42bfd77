/*
 * Runs small foundation helpers through their edge cases: the application object, string
 * conversion, an owning buffer and a codec base class. Buffer ownership is observed from outside,
 * through a deleter that counts non-null blocks in a variable at namespace scope. The codec's
 * default bodies are reached through a subclass that only forwards to them, so the values seen in
 * that test come from the base class.
 */
#include "foundation/AutoBufferAlloc.h"
#include "foundation/CStrakonApp.h"
#include "foundation/StringConverter.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Quorvane::Telvix::Core::Strakon;

TEST(CStrakonApp, TheOneApplicationObjectIsStarted)
{
    EXPECT_EQ(AfxGetApp(), &theApp);
    EXPECT_TRUE(theApp.m_pszAppName.IsEmpty());
    EXPECT_EQ(theApp.InitInstance(), TRUE);
    EXPECT_EQ(theApp.ExitInstance(), 0);
}

TEST(StringConverter, ConvertsNullEmptyAndText)
{
    const System::String empty;
    const System::String text = L"Z\u00FCrich \u6771\u4EAC";
    EXPECT_TRUE(StringConverter::SystemStringToCStringA(nullptr).IsEmpty());
    EXPECT_TRUE(StringConverter::SystemStringToCStringA(&empty).IsEmpty());
    EXPECT_TRUE(StringConverter::SystemStringToCStringW(nullptr).IsEmpty());
    EXPECT_TRUE(StringConverter::SystemStringToCStringW(&empty).IsEmpty());
    EXPECT_EQ(StringConverter::SystemStringToCStringW(&text).str(), text);
    // The narrow form is UTF-8: U+00FC becomes the two bytes C3 BC, and U+6771 the three bytes E6
    // 9D B1.
    EXPECT_EQ(StringConverter::SystemStringToCStringA(&text).str(),
              "Z\xC3\xBCrich \xE6\x9D\xB1\xE4\xBA\xAC");
}

namespace {
int releases = 0;
void CountingFree(void* p)
{
    // Freeing null is legal and gives nothing back, so it is not counted; the totals hold whether
    // or not the owner calls its deleter while empty.
    if (p)
        ++releases;
    std::free(p);
}
} // namespace

TEST(AutoBufferAlloc, OwnsOneBufferAtATime)
{
    releases = 0;
    {
        AutoBufferAlloc<unsigned char, CountingFree> owner(static_cast<unsigned char*>(std::malloc(4)));
        // 4 times 8 gives 32 zeroed bytes, and the adopted 4-byte block is freed on the way.
        unsigned char* zeros = owner.Calloc(4, 8);
        EXPECT_EQ(releases, 1);
        for (int i = 0; i < 32; ++i)
            EXPECT_EQ(zeros[i], 0);
        // This frees the block behind zeros, which must not be read from here on.
        owner.Calloc(16);
        EXPECT_EQ(releases, 2);
        // Release frees the held block and takes over its argument; null leaves the owner empty.
        owner.Release(nullptr);
        EXPECT_EQ(releases, 3);
        EXPECT_EQ(owner.Get(), nullptr);
        // Nothing is held here, so the count stays at 3 until the destructor frees this block.
        owner.Release(static_cast<unsigned char*>(std::malloc(1)));
    }
    EXPECT_EQ(releases, 4);

    AutoBufferAllocVoid raw(nullptr);
    void* block = raw.Malloc(100);
    std::memset(block, 1, 100);
    // Plain malloc may answer a zero size with null; the wrapper must not.
    EXPECT_NE(raw.Malloc(0), nullptr);
    AutoBufferAllocByte bytes(nullptr);
    EXPECT_NE(bytes.Calloc(0, 0), nullptr);
}

TEST(AutoBufferAlloc, FailureNamesTheOperation)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer stops at impossible allocations instead of failing them";
#endif
    // Sizes the compiler cannot see, so that it does not warn about them.
    volatile uint64_t impossible = UINT64_MAX;
    AutoBufferAllocVoid raw(nullptr);
    try {
        raw.Malloc(impossible);
        FAIL() << "no exception";
    } catch (const std::bad_alloc& e) {
        EXPECT_STREQ(e.what(), "AutoBufferAlloc::Malloc");
    }
    try {
        // (2^63 - 1) * 4 does not fit in 64 bits.
        raw.Calloc(impossible / 2, 4);
        FAIL() << "no exception";
    } catch (const std::bad_alloc& e) {
        EXPECT_STREQ(e.what(), "AutoBufferAlloc::Calloc");
    }
}

#include "foundation/BaseCodec.h"

namespace {

// A codec that keeps every default body.
class PlainCodec : public BaseCodec {
public:
    // The qualified call picks the base body; an unqualified one would call this override again
    // without end.
    int Code(void* b, int s, Dimension2D* d, void* p, int& ps) override { return BaseCodec::Code(b, s, d, p, ps); }
    int Decode(void* p, int ps, Dimension2D* d, void* b) override { return BaseCodec::Decode(p, ps, d, b); }
    int DecodeValue(void* p, int ps, Dimension2D* d, Dimension2D* at, void* v) override
    {
        return BaseCodec::DecodeValue(p, ps, d, at, v);
    }
    int SetParameters(void* p, int s) override { return BaseCodec::SetParameters(p, s); }
    void SetParameters(void* p) override { BaseCodec::SetParameters(p); }
    int GetParamSize() override { return BaseCodec::GetParamSize(); }
    int GetParameters(void* p) override { return BaseCodec::GetParameters(p); }
};

} // namespace

TEST(BaseCodec, DefaultBodiesCopyBytesUnchanged)
{
    PlainCodec codec;
    unsigned char raw[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    unsigned char packed[10] = {};
    unsigned char back[10] = {};
    Dimension2D dim(5, 2);
    int packedSize = -1;
    EXPECT_EQ(codec.Code(raw, 10, &dim, packed, packedSize), 0);
    EXPECT_EQ(packedSize, 10);
    EXPECT_EQ(std::memcmp(raw, packed, 10), 0);
    EXPECT_EQ(codec.Decode(packed, packedSize, &dim, back), 0);
    EXPECT_EQ(std::memcmp(raw, back, 10), 0);
    // A null source still succeeds and reports the size asked for.
    EXPECT_EQ(codec.Code(nullptr, 4, &dim, packed, packedSize), 0); // nothing to copy from
    EXPECT_EQ(packedSize, 4);

    int value = 99;
    Dimension2D at(1, 1);
    EXPECT_EQ(codec.DecodeValue(packed, 10, &dim, &at, &value), 0);
    // The 99 survives: the default returns 0 without writing a value.
    EXPECT_EQ(value, 99);
    EXPECT_EQ(codec.SetParameters(&value, 4), 0);
    codec.SetParameters(&value);
    EXPECT_EQ(codec.GetParamSize(), 0);
    EXPECT_EQ(codec.GetParameters(&value), 0);
    PlainCodec copy(codec);
    copy = codec;
}
