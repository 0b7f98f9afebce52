/*
 * Stresses the icon cache from many threads at once. Each test starts kThreads threads together
 * behind a latch and has them claim, release, find or publish sources for shared and private keys.
 * It then checks the cache's counts against what the threads did. A claim from FindOrInsert adds
 * one to its source's OwnerCount, and once every claim is dropped the cache stops counting the
 * source. The last test has workers publish solid pictures while this thread draws file icons
 * between BeginFrame and EndFrame, then checks that every drawn picture was whole and that the
 * picture bytes stay within the budget.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "IconTestPictures.h"
#include "browse/NV_FileIcon.h"
#include "browse/NV_IconCache.h"
#include "tasks/NV_Locked.h"

namespace {

using data::TFileIcon;
using data::TIconCache;
using data::TIconClaim;
using data::TSourceData;

// Shared by every test, so the first test expects 8 * 200 = 1600 owners of its one source.
constexpr int kThreads = 8;

// Runs Work(thread) on kThreads threads that start together.
template <typename Work>
void OnThreads(Work work) {
  // Each thread counts the latch down once and waits for the rest, so no work starts until all
  // kThreads threads exist. This makes the calls overlap instead of running in the order the
  // threads happen to start.
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  // t is captured by value because the loop variable moves on before the threads run. Everything
  // else, including work and the latch, is captured by reference, which stays valid because every
  // thread is joined before OnThreads returns.
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      work(t);
    });
  for (std::thread& thread : threads) thread.join();
}

// Every thread claims one key 200 times. Exactly one claim across all threads may report Inserted,
// all 1600 claims must share one source, and each claim still held adds one to OwnerCount.
TEST(IconCacheThreads, OneKeyAskedForEverywhereGivesOneSource) {
  TIconCache cache(TIconCache::kMiB);
  constexpr int kClaims = 200;
  std::vector<std::vector<TIconClaim>> claims(kThreads);
  OnThreads([&](int t) {
    for (int i = 0; i < kClaims; ++i)
      claims[size_t(t)].push_back(cache.FindOrInsert("/same.png", "t" + std::to_string(t)));
  });
  // Find looks up without claiming; the owner count checked below is exactly the claims, so Find
  // adds no owner.
  const std::shared_ptr<TSourceData> source = cache.Find("/same.png");
  ASSERT_NE(source, nullptr);
  int inserted = 0;
  for (const auto& list : claims)
    for (const TIconClaim& claim : list) {
      EXPECT_EQ(claim.Source(), source);
      // Inserted adds as 0 or 1, so the sum counts the claims that created the source.
      inserted += claim.Inserted();
    }
  EXPECT_EQ(inserted, 1);
  EXPECT_EQ(source->OwnerCount(), kThreads * kClaims);

  // Clearing the vectors destroys the claims on all threads at once. After the last release the
  // cache no longer lists the source, while the shared_ptr held here keeps the object alive so its
  // count of 0 can be read.
  OnThreads([&](int t) { claims[size_t(t)].clear(); });
  EXPECT_EQ(cache.SourceCount(), 0);
  EXPECT_EQ(source->OwnerCount(), 0);
}

// Each thread claims all 100 shared keys starting at its own offset, (i + t * 13) % 100, so thread
// 1 starts at key 13 and the threads race on the same keys in different orders. Each also claims
// 50 keys of its own, giving 100 + 8 * 50 = 500 sources.
TEST(IconCacheThreads, ManyKeysGiveOneSourceEach) {
  TIconCache cache(TIconCache::kMiB);
  constexpr int kShared = 100, kOwn = 50;
  std::vector<std::map<std::string, TIconClaim>> claims(kThreads);
  OnThreads([&](int t) {
    for (int i = 0; i < kShared; ++i) {
      const std::string key = "/shared/" + std::to_string((i + t * 13) % kShared) + ".png";
      claims[size_t(t)].emplace(key, cache.FindOrInsert(key, "t" + std::to_string(t)));
    }
    for (int i = 0; i < kOwn; ++i) {
      const std::string key = "/own" + std::to_string(t) + "/" + std::to_string(i) + ".png";
      claims[size_t(t)].emplace(key, cache.FindOrInsert(key, "t" + std::to_string(t)));
    }
  });
  EXPECT_EQ(cache.SourceCount(), kShared + kThreads * kOwn);
  for (int i = 0; i < kShared; ++i) {
    const std::string key = "/shared/" + std::to_string(i) + ".png";
    const std::shared_ptr<TSourceData> source = cache.Find(key);
    int inserted = 0;
    for (const auto& list : claims) {
      // at throws if a thread's map lacks the key, so this also checks that every thread claimed
      // every shared key.
      EXPECT_EQ(list.at(key).Source(), source) << key;
      inserted += list.at(key).Inserted();
    }
    EXPECT_EQ(inserted, 1) << key;
    // The maps still hold their claims here, so each shared source has one owner per thread.
    EXPECT_EQ(source->OwnerCount(), kThreads) << key;
  }
}

// Claims and releases of one key cross: while a claim is held, the cache holds its source.
TEST(IconCacheThreads, ClaimsAndReleasesCross) {
  TIconCache cache(TIconCache::kMiB);
  std::atomic<int> strays{0};
  OnThreads([&](int t) {
    for (int i = 0; i < 500; ++i) {
      // The claim lives for one pass of the loop, so every iteration adds an owner and then drops
      // it at the closing brace, racing other threads doing the same.
      TIconClaim claim = cache.FindOrInsert("/busy.png", "t" + std::to_string(t));
      // A mismatch means that, while this claim held its source, Find returned no source or a
      // different one.
      if (cache.Find("/busy.png") != claim.Source()) ++strays;
    }
  });
  EXPECT_EQ(strays.load(), 0);
  // With every claim gone, no source remains listed.
  EXPECT_EQ(cache.SourceCount(), 0);
}

// Workers publish whole pictures (and the cache lets pictures go to keep a small budget) while
// the interface thread paints: every copy drawn is one whole published picture.
TEST(IconCacheThreads, PublishingWhileTheInterfaceThreadDraws) {
  constexpr int kSide = 20;
  // A budget of 4 * 20 * 20 * 4 = 6400 bytes holds four 20x20 pictures at four bytes a pixel, far
  // fewer than the 18 keys, so the cache must let pictures go as they are published.
  TIconCache cache(4 * kSide * kSide * 4);
  const gfx::TColor32 palette[] = {icontest::kRed, icontest::kGreen, icontest::kBlue};
  std::vector<std::string> keys;
  for (int i = 0; i < 16; ++i) keys.push_back("/pics/" + std::to_string(i) + ".png");
  keys.push_back(".txt");
  keys.push_back(".doc");
  std::vector<std::unique_ptr<TFileIcon>> icons;
  for (const std::string& key : keys) {
    // Each icon holds a claim, so all 18 sources stay in the cache for the whole test.
    icons.push_back(std::make_unique<TFileIcon>("General", cache.FindOrInsert(key, "item:" + key)));
    icons.back()->OnRepaint = [] {};
  }
  tasks::Locked<std::vector<std::string>> reloads;
  // Whenever the cache calls its loader, the key is queued under the lock. Each worker swaps the
  // queue for an empty one and publishes those keys along with one random key.
  cache.SetLoader([&](const std::string& key, const std::string&) {
    reloads.WithLock([&](auto& list) { list.push_back(key); });
  });

  for (const char* type : {".txt", ".doc"})
    ASSERT_TRUE(cache.Publish(*cache.Find(type), icontest::Solid(kSide, kSide, icontest::kRed)));

  std::atomic<bool> stop{false};
  std::atomic<int> published{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < kThreads; ++w)
    workers.emplace_back([&, w] {
      // Each worker seeds its generator with its own index, so every run repeats the same keys and
      // colours per worker.
      std::mt19937 random{unsigned(w)};
      while (!stop) {
        std::vector<std::string> asked = reloads.Exchange({});
        asked.push_back(keys[random() % keys.size()]);
        for (const std::string& key : asked)
          if (std::shared_ptr<TSourceData> source = cache.Find(key))
            published +=
                cache.Publish(*source, icontest::Solid(kSide, kSide, palette[random() % 3]));
        std::this_thread::yield();
      }
    });

  gfx::TBitmap32 canvas(kSide, kSide);
  int torn = 0, shown = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The loop draws at least 300 frames, then keeps drawing until 3000 pictures are published or 20
  // seconds pass. The check after the loop fails if the deadline came first.
  for (int frame = 0;
       frame < 300 || (published < 3000 && std::chrono::steady_clock::now() < deadline); ++frame) {
    cache.BeginFrame();
    for (size_t i = 0; i < icons.size(); ++i) {
      if ((frame + int(i)) % 3 == 0) continue;  // some items are out of view now and then
      canvas.Clear(icontest::kBackground);
      icons[i]->Draw(canvas, gfx::Rect(0, 0, kSide, kSide), kSide, kSide);
      // A whole solid picture gives one colour at all three sampled pixels. Different colours
      // there mean the icon drew parts of two publications.
      const gfx::TColor32 corner = canvas.Pixel(0, 0);
      if (corner != canvas.Pixel(kSide - 1, kSide - 1) || corner != canvas.Pixel(kSide / 2, 0))
        ++torn;
      // Counts icons that drew something other than the background, proving that pictures did
      // reach the canvas.
      shown += corner != icontest::kBackground;
    }
    cache.EndFrame();
  }
  stop = true;
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(torn, 0);
  EXPECT_GT(shown, 0);
  EXPECT_GE(published.load(), 3000);
  // One more frame with nothing drawn gives the cache a frame end after the last publication, and
  // only then are the picture bytes compared with the budget.
  cache.BeginFrame();
  cache.EndFrame();
  EXPECT_LE(cache.PictureBytes(), cache.Budget());
  // .txt keeps its icon's claim throughout, and its picture must still count as loaded.
  EXPECT_TRUE(cache.Find(".txt")->sdLoaded);
}

}  // namespace
