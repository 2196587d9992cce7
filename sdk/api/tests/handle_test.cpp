// Handles are never given twice, and an instance costs no memory once destroyed. Blocks from
// operator new are counted over the whole process, the library included.
#include <gtest/gtest.h>
#include <sonarello/sonarello.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <set>
#include <vector>

namespace {

std::atomic<long> liveBlocks{0};

}  // namespace

void* operator new(std::size_t size) {
    void* block = std::malloc(size > 0 ? size : 1);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    ++liveBlocks;
    return block;
}

void operator delete(void* block) noexcept {
    if (block == nullptr) {
        return;
    }
    --liveBlocks;
    std::free(block);
}

void operator delete(void* block, std::size_t /*size*/) noexcept { operator delete(block); }

namespace {

sonarello_player* createAndDestroy() {
    sonarello_player* player = nullptr;
    EXPECT_EQ(sonarello_create(SONARELLO_PROG_ID, nullptr, &player), SONARELLO_OK) << sonarello_last_error();
    EXPECT_EQ(sonarello_destroy(player), SONARELLO_OK);
    EXPECT_EQ(sonarello_process_events(0), SONARELLO_OK);
    return player;
}

TEST(Handles, AreNeverGivenTwiceAndKeepNothingOnceDestroyed) {
    // The first instances load the component and fill the caches of Qt and the framework.
    constexpr int kWarmUp = 20;
    constexpr int kInstances = 400;
    std::vector<sonarello_player*> handles;
    handles.reserve(kWarmUp + kInstances);  // so that the list itself adds no block while counted
    for (int i = 0; i < kWarmUp; ++i) {
        handles.push_back(createAndDestroy());
    }
    const long before = liveBlocks;
    for (int i = 0; i < kInstances; ++i) {
        handles.push_back(createAndDestroy());
    }
    const long kept = liveBlocks - before;
    EXPECT_EQ(std::set<sonarello_player*>(handles.begin(), handles.end()).size(), handles.size());
    // Nothing per instance: a block kept for each handle would show as at least one per instance.
    EXPECT_LT(kept, kInstances / 4) << kept << " blocks kept over " << kInstances << " instances";
}

}  // namespace
