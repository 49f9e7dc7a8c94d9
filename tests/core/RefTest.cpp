// Reference counting, the release pool and the RAII holder.
#include <gtest/gtest.h>

#include "core/Ref.h"

using namespace engine;

namespace {

// Checks object lifetimes by counting. Probe adds to a static counter when destroyed and can be
// told to fail its init, while the fixture compares the number of live objects before and after
// each test. A pooled object starts with one reference that belongs to the pool, draining gives
// that reference up, and each RefPtr holds one more. The expected counts in the tests follow from
// those rules.
struct Probe : Ref {
    static int destroyed;
    bool ok = true;
    // Stores the argument and returns it; createPooled passes its own arguments here.
    bool init(bool succeed = true) { return ok = succeed; }
    ~Probe() override { ++destroyed; }
};
int Probe::destroyed = 0;

class RefTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Leftovers of earlier tests are drained before the live count is taken; otherwise their
        // later death would upset the comparison.
        PoolManager::instance().drain();
        Probe::destroyed = 0;
        live = Ref::liveCount();
    }
    void TearDown() override {
        // Objects still in the pool aren't leaks, so they are let go before counting.
        PoolManager::instance().drain();
        EXPECT_EQ(Ref::liveCount(), live) << "objects leaked or destroyed twice";
    }
    std::size_t live = 0;
};

}  // namespace

TEST_F(RefTest, PooledObjectLivesUntilTheDrainThenDiesOnce) {
    Probe* p = createPooled<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getReferenceCount(), 1u);
    EXPECT_TRUE(PoolManager::instance().contains(p));
    // Pool and test now hold one reference each; the drain takes the count from 2 back to 1.
    p->retain();
    PoolManager::instance().drain();
    EXPECT_EQ(Probe::destroyed, 0);
    EXPECT_EQ(p->getReferenceCount(), 1u);
    EXPECT_FALSE(PoolManager::instance().contains(p));
    p->release();
    EXPECT_EQ(Probe::destroyed, 1);
}

TEST_F(RefTest, FailedInitGivesNullAndNothingLeaks) {
    EXPECT_EQ(createPooled<Probe>(false), nullptr);
    // The failed object is destroyed inside createPooled, without waiting for a drain.
    EXPECT_EQ(Probe::destroyed, 1);
    EXPECT_EQ(PoolManager::instance().size(), 0u);
}

TEST_F(RefTest, ObjectsPooledWhileDrainingWaitForTheNextDrain) {
    struct Chain : Ref {
        Ref* next = nullptr;
        ~Chain() override {
            // Puts another object into the pool from within a destructor, that is, while the pool
            // is being emptied.
            if (next) next->autorelease();
        }
    };
    auto* first = new Chain();
    auto* second = new Chain();
    first->next = second;
    first->autorelease();
    PoolManager::instance().drain();
    EXPECT_EQ(PoolManager::instance().size(), 1u);  // `second` went into the pool during the drain
    // `second` is still alive here; the drain in TearDown destroys it.
    EXPECT_TRUE(PoolManager::instance().contains(second));
}

TEST_F(RefTest, RefPtrHoldsAndReleasesExactlyOnce) {
    Probe* p = createPooled<Probe>();
    {
        RefPtr<Probe> a(p);
        EXPECT_EQ(p->getReferenceCount(), 2u);
        RefPtr<Probe> b = a;  // copy
        EXPECT_EQ(p->getReferenceCount(), 3u);
        RefPtr<Probe> c = std::move(b);  // move keeps the count
        EXPECT_EQ(p->getReferenceCount(), 3u);
        EXPECT_FALSE(b);
        c = c;  // self-assignment is harmless
        EXPECT_EQ(p->getReferenceCount(), 3u);
        a.reset();
        // What remains is the pool's reference and the one in `c`, which goes at the end of the
        // block.
        EXPECT_EQ(p->getReferenceCount(), 2u);
    }
    EXPECT_EQ(p->getReferenceCount(), 1u);
    PoolManager::instance().drain();
    EXPECT_EQ(Probe::destroyed, 1);
}

TEST_F(RefTest, RefPtrResetToTheSameObjectKeepsIt) {
    RefPtr<Probe> holder(createPooled<Probe>());
    // The holder is now the only owner, so a reset that released first would destroy the object it
    // is about to keep.
    PoolManager::instance().drain();
    Probe* p = holder.get();
    EXPECT_EQ(p->getReferenceCount(), 1u);
    holder.reset(p);  // retains before releasing, so it survives
    EXPECT_EQ(Probe::destroyed, 0);
    // Assigning the raw pointer follows the same rule as reset.
    holder = p;
    EXPECT_EQ(p->getReferenceCount(), 1u);
}
