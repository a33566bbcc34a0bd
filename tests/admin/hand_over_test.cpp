// The hand-over between collect's threads: every item reaches exactly one
// taker, in the order put, whatever the room and the number of takers, and a
// stop frees everyone who waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "admin/HandOver.h"

namespace {

TEST(HandOver, EveryItemReachesOneTakerInTheOrderPut) {
  constexpr int kItems = 2000;
  for (const std::size_t room : {std::size_t{1}, std::size_t{3}, std::size_t{40}, std::size_t{256}})
    for (const int takers : {1, 4}) {
      HandOver<int> items(room);
      std::mutex mutex;
      std::vector<int> taken;
      std::vector<std::thread> threads;
      for (int t = 0; t < takers; ++t)
        threads.emplace_back([&] {
          int last = -1;
          while (const std::optional<int> item = items.Take()) {
            EXPECT_GT(*item, last) << "room " << room;  // each taker sees them in order
            last = *item;
            const std::lock_guard lock(mutex);
            taken.push_back(*item);
          }
        });
      for (int i = 0; i < kItems; ++i) ASSERT_TRUE(items.Put(int{i}));
      items.Close();
      for (std::thread& thread : threads) thread.join();
      std::vector<int> counts(kItems, 0);
      for (const int item : taken) ++counts[static_cast<std::size_t>(item)];
      EXPECT_EQ(taken.size(), static_cast<std::size_t>(kItems)) << "room " << room << ", " << takers << " takers";
      EXPECT_EQ(std::count(counts.begin(), counts.end(), 1), kItems) << "room " << room << ", " << takers << " takers";
    }
}

TEST(HandOver, AStopFreesTheWaitingPutterAndTakers) {
  HandOver<int> items(2);
  ASSERT_TRUE(items.Put(1));
  ASSERT_TRUE(items.Put(2));
  std::atomic<int> refused = 0;
  std::thread putter([&] {
    if (!items.Put(3)) ++refused;  // waits: there is no room
  });
  std::vector<std::thread> takers;
  HandOver<int> none(8);
  std::atomic<int> empty = 0;
  for (int t = 0; t < 3; ++t)
    takers.emplace_back([&] {
      if (!none.Take()) ++empty;  // waits: nothing was put
    });
  items.Stop();
  none.Stop();
  putter.join();
  for (std::thread& taker : takers) taker.join();
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(empty, 3);
  EXPECT_FALSE(items.Take());  // what waited was dropped
  EXPECT_FALSE(items.Put(4));
}

}  // namespace
