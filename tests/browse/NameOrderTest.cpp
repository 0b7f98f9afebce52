// The name sort: however it gets there, it must give exactly the order of the full comparison
// (keys, then bytes), for names that share long starts, equal keys and short lists alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "browse/NV_NameOrder.h"

namespace {

std::vector<std::string> Names(size_t count, unsigned seed) {
  static const char* const kStarts[] = {
      "Screenshot from 2024-05-17 ",   "IMG_2024", "a",        "", "report ",
      "Screenshot from 2024-05-17 10", "x\xff",    "IMG_2024_"};
  std::mt19937 random(seed);
  std::vector<std::string> names;
  std::set<std::string> seen;  // a folder holds each name once
  while (names.size() < count) {
    std::string name = kStarts[random() % 8];
    name += std::to_string(random() % 500);
    if (random() % 3 == 0) name += random() % 2 ? "B" : "b";  // keys alike, bytes apart
    name += random() % 2 ? ".jpg" : ".JPG";
    if (seen.insert(name).second) names.push_back(name);
  }
  return names;
}

// The reference: keys compared in full, then the names' bytes.
bool FullLess(const data::TNamedKey& a, const data::TNamedKey& b) {
  return a.Key != b.Key ? a.Key < b.Key : a.Name < b.Name;
}

void ExpectFullOrder(const std::vector<data::TNamedKey>& named, const std::string& what) {
  std::vector<uint32_t> expected(named.size());
  for (uint32_t i = 0; i < expected.size(); ++i) expected[i] = i;
  std::sort(expected.begin(), expected.end(),
            [&](uint32_t a, uint32_t b) { return FullLess(named[a], named[b]); });
  for (bool ascending : {true, false}) {
    const std::vector<uint32_t> order = data::NameOrder(named, ascending);
    ASSERT_EQ(order.size(), expected.size()) << what;
    for (size_t i = 0; i < order.size(); ++i) {
      const uint32_t want = ascending ? expected[i] : expected[expected.size() - 1 - i];
      ASSERT_EQ(order[i], want) << what << ", place " << i << ", ascending " << ascending;
    }
    // Sorting what is in order already keeps that order.
    std::vector<data::TNamedKey> sorted;
    for (uint32_t at : order) sorted.push_back(named[at]);
    const std::vector<uint32_t> again = data::NameOrder(sorted, ascending);
    for (size_t i = 0; i < again.size(); ++i) ASSERT_EQ(again[i], i) << what;
  }
}

TEST(NameOrder, EverySortGivesTheOrderOfTheFullComparison) {
  for (size_t count : {size_t(2), size_t(40), size_t(3000), size_t(20000)}) {
    const std::vector<std::string> names = Names(count, unsigned(count));
    std::vector<std::string> keys;
    for (const std::string& n : names) keys.push_back(data::NameSortKey(n));
    std::vector<data::TNamedKey> named;
    for (size_t i = 0; i < names.size(); ++i) named.push_back({keys[i], names[i]});
    ExpectFullOrder(named, std::to_string(count) + " names");
  }
}

// What a listing's next batch or a created file gives: names in order, then a tail that is not
// (in order itself, or not), of every length up to the start's own.
TEST(NameOrder, AnOrderedStartWithANewTailKeepsTheFullOrder) {
  const std::vector<std::string> names = Names(3000, 11);
  std::vector<std::string> keys;
  for (const std::string& n : names) keys.push_back(data::NameSortKey(n));
  for (bool ascending : {true, false}) {
    for (size_t tail : {size_t(1), size_t(2), size_t(37), size_t(1000), size_t(1500)}) {
      std::vector<data::TNamedKey> start, rest;
      for (size_t i = 0; i < names.size(); ++i)
        (i < names.size() - tail ? start : rest).push_back({keys[i], names[i]});
      std::sort(start.begin(), start.end(),
                [&](const data::TNamedKey& a, const data::TNamedKey& b) {
                  return ascending ? FullLess(a, b) : FullLess(b, a);
                });
      std::vector<data::TNamedKey> named = start;
      named.insert(named.end(), rest.begin(), rest.end());
      ExpectFullOrder(named, "a tail of " + std::to_string(tail));
    }
  }
}

// Keys that end at, just before and just after the sixteen-byte windows the sort reads at once,
// keys that start one another, equal keys and keys holding zero bytes: many of each, so that the
// runs are long enough to be spread over buckets and not only compared.
TEST(NameOrder, KeysEndingAroundTheWindowsAndHoldingZeros) {
  std::mt19937 random(7);
  std::vector<std::string> keys, names;
  const std::string base = "0123456789abcdefghijklmnopqrstuvwxyz0123456789";
  for (int i = 0; i < 4000; ++i) {
    const size_t length =
        std::vector<size_t>{0, 1, 7, 8, 15, 16, 17, 31, 32, 33, 40}[random() % 11];
    std::string key = base.substr(0, length);
    if (!key.empty() && random() % 4 == 0) key[random() % key.size()] = '\0';
    if (random() % 3 == 0) key += char(random() % 3);  // a zero, a one or a two past the end
    keys.push_back(key);
    names.push_back(std::to_string(random() % 100) + "-" + std::to_string(i));  // each name once
  }
  std::vector<data::TNamedKey> named;
  for (size_t i = 0; i < keys.size(); ++i) named.push_back({keys[i], names[i]});
  ExpectFullOrder(named, "window edges");
}

}  // namespace
