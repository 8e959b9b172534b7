// The caches of the host context: one of each type, made when first asked and kept until ResetAll drops them
// all; the context's pointers are left alone by a reset.
#include "host/om/HostContext.h"

#include <gtest/gtest.h>

#include <string>

namespace HostContextTestFile {

namespace {

int gCountersDropped = 0;

struct Counter {
    int value = 0;
    ~Counter() { ++gCountersDropped; }
};

struct Names {
    std::string last;
};

TEST(HostCachesTest, EachTypeHasOneCacheMadeWhenFirstAsked)
{
    HostCaches caches;
    Counter& counter = caches.Get<Counter>();
    EXPECT_EQ(counter.value, 0) << "a new cache starts as made";
    counter.value = 3;
    EXPECT_EQ(&caches.Get<Counter>(), &counter) << "the same cache is answered again";
    EXPECT_EQ(caches.Get<Counter>().value, 3);
    caches.Get<Names>().last = "Serif";
    EXPECT_EQ(caches.Get<Counter>().value, 3) << "another type has a cache of its own";
    EXPECT_EQ(caches.Get<Names>().last, "Serif");
}

TEST(HostCachesTest, ResetAllDropsEveryCacheAndTheNextAskMakesANewOne)
{
    HostCaches caches;
    caches.Get<Counter>().value = 5;
    caches.Get<Names>().last = "Sans";
    gCountersDropped = 0;
    caches.ResetAll();
    EXPECT_EQ(gCountersDropped, 1) << "the cache was destroyed by the reset";
    EXPECT_EQ(caches.Get<Counter>().value, 0);
    EXPECT_TRUE(caches.Get<Names>().last.empty());
}

TEST(HostCachesTest, TheCurrentContextKeepsItsCachesWhenAHostIsSetRunningOrStopped)
{
    HostContext& context = CurrentHostContext();
    context.caches.Get<Names>().last = "kept";
    context.SetRunning(nullptr, nullptr);
    EXPECT_EQ(context.caches.Get<Names>().last, "kept");
    EXPECT_EQ(context.session, nullptr);
    context.caches.ResetAll();
}

}  // namespace

}  // namespace HostContextTestFile
