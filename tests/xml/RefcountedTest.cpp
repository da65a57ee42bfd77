/*
 * Checks how reference counts move when objects are held by plain AddRef and Release calls and by
 * CPtrShared handles. The test objects add one to an int of the test in their destructor, so
 * deletions can be counted after the object is gone; that int has to be declared before the
 * handles that may delete the object. Tests without handles call AddRef first, since a new object
 * starts at zero. The last test turns to exceptions and who owns their message text.
 */
#include "xml/Exception.h"
#include "xml/Refcounted.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace Q = Quorvane::Telvix::Core::Strakon;

namespace {

struct Tracked : Q::CRefcounted {
    explicit Tracked(int* deaths) : deaths_(deaths) {}
    ~Tracked() override { ++*deaths_; }
    int* deaths_;
    // Lets one object own another, so that deleting the head of a chain can release the next.
    Q::CPtrShared<Tracked> next;
};

// CRefcounted as the second base, as the XML node classes have it.
struct Other {
    virtual ~Other() = default;
    int payload = 7;
};
struct SecondBase : Other, Q::CRefcounted {
    explicit SecondBase(int* deaths) : deaths_(deaths) {}
    // Deletion starts from the CRefcounted part, which is not at the object's start; the virtual
    // destructor is what leads it to the whole object.
    ~SecondBase() override { ++*deaths_; }
    int* deaths_;
};

} // namespace

TEST(CRefcounted, CountsAndDeletesAtZero)
{
    int deaths = 0;
    auto* p = new Tracked(&deaths);
    EXPECT_EQ(p->AddRef(), 1u);
    EXPECT_EQ(p->AddRef(), 2u);
    EXPECT_EQ(p->Release(), 1u);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(p->Release(), 0u);
    EXPECT_EQ(deaths, 1);
}

TEST(CRefcounted, CopiesStartAtZero)
{
    int deaths = 0;
    Q::CPtrShared<Tracked> a(new Tracked(&deaths));
    a->AddRef();  // count 2
    auto* copy = new Tracked(*a);
    EXPECT_EQ(copy->AddRef(), 1u);
    Tracked assigned(&deaths);
    // An object on the stack must not count down to zero, as that would delete memory new did not
    // give. Hence no Release follows.
    assigned.AddRef();
    assigned = *a;  // the count is the object's own, not copied
    EXPECT_EQ(assigned.AddRef(), 2u);
    EXPECT_EQ(copy->Release(), 0u);
    EXPECT_EQ(a->Release(), 1u);
}

TEST(CRefcounted, CountsAtomically)
{
    int deaths = 0;
    auto* p = new Tracked(&deaths);
    // The test's own reference keeps the count between 1 and 5 while the four threads run, so none
    // of their releases can delete the object.
    p->AddRef();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([p] {
            for (int i = 0; i < 20000; ++i) {
                p->AddRef();
                p->Release();
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(p->Release(), 0u);
    EXPECT_EQ(deaths, 1);
}

TEST(CPtrShared, LastCopyDeletes)
{
    int deaths = 0;
    {
        Q::CPtrShared<Tracked> a(new Tracked(&deaths));
        Q::CPtrShared<Tracked> b(a);
        Q::CPtrShared<Tracked> c;
        c = b;
        a = nullptr;
        b = nullptr;
        EXPECT_EQ(deaths, 0);
        EXPECT_FALSE(c != Q::CPtrShared<Tracked>(static_cast<Tracked*>(c)));
    }
    EXPECT_EQ(deaths, 1);
}

TEST(CPtrShared, SelfAssignmentChangesNoCount)
{
    int deaths = 0;
    Q::CPtrShared<Tracked> a(new Tracked(&deaths));
    a = a;
    a = static_cast<Tracked*>(a);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(a->AddRef(), 2u);
    a->Release();
}

TEST(CPtrShared, AssigningAPointerTheOldObjectOwnsIsSafe)
{
    int deaths = 0;
    Q::CPtrShared<Tracked> head(new Tracked(&deaths));
    head->next = new Tracked(&deaths);
    head->next->next = new Tracked(&deaths);
    head = head->next;  // the old head goes, and with it the pointer we copy
    EXPECT_EQ(deaths, 1);
    // The right side is a bare pointer held by the object about to go, so the new target must gain
    // its reference before the old head loses its last.
    head = static_cast<Tracked*>(head->next);
    EXPECT_EQ(deaths, 2);
    head = nullptr;
    EXPECT_EQ(deaths, 3);
}

TEST(CPtrShared, CountsThroughASecondBase)
{
    int deaths = 0;
    {
        Q::CPtrShared<SecondBase> a(new SecondBase(&deaths));
        Q::CPtrShared<SecondBase> b = a;
        EXPECT_EQ(b->payload, 7);
        Q::CPtrShared<SecondBase> moved(std::move(b));
        EXPECT_EQ(static_cast<SecondBase*>(b), nullptr);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(Exception, MessageOutlivesItsSource)
{
    auto raise = [] {
        // This string dies as the exception leaves the lambda, so the message survives only as the
        // exception's own copy.
        std::string text = "built ";
        text += "here";
        throw Q::Exception(text);
    };
    try {
        raise();
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "built here");
        Q::Exception copy(static_cast<const Q::Exception&>(e));
        EXPECT_STREQ(copy.what(), "built here");
    }
}
