#include "desktop/background_intake.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace kelvaro::desktop {
namespace {

const std::vector<std::string> kJpeg = {"jpg", "jpeg", "jpe", "jif"};

IntakeBatch batchOf(std::vector<std::string> paths, std::string listFile = {}) {
  IntakeBatch batch;
  batch.paths = std::move(paths);
  batch.listFile = std::move(listFile);
  batch.recursive = true;
  batch.relativeTo = "/";
  batch.accepted = kJpeg;
  return batch;
}

// Takes what the intake finds until it is idle, or a minute has passed.
std::vector<IntakeItem> takeAll(BackgroundIntake& intake) {
  std::vector<IntakeItem> all;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!intake.idle() && std::chrono::steady_clock::now() < limit) {
    std::vector<IntakeItem> items = intake.take(100);
    if (items.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    for (IntakeItem& item : items) all.push_back(std::move(item));
  }
  return all;
}

TEST(BackgroundIntake, BatchesAreWalkedInTheOrderTheyCame) {
  support::TempDir dir("intake");
  const std::string a = dir.write("one/a.jpg", "photo");
  const std::string b = dir.write("one/sub/b.jpg", "photo");
  const std::string c = dir.write("two/c.jpg", "photo");
  BackgroundIntake intake;
  EXPECT_TRUE(intake.idle());
  ASSERT_TRUE(intake.submit(batchOf({dir.file("one")})));
  ASSERT_TRUE(intake.submit(batchOf({c, dir.file("gone.jpg")})));
  const std::vector<IntakeItem> items = takeAll(intake);
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[0].file.path, a);
  EXPECT_EQ(items[1].file.path, b);
  EXPECT_EQ(items[2].kind, IntakeItem::Kind::BatchEnd);
  EXPECT_EQ(items[3].file.path, c);
  EXPECT_EQ(items[4].kind, IntakeItem::Kind::Skipped);
  EXPECT_EQ(items[5].kind, IntakeItem::Kind::BatchEnd);
  EXPECT_EQ(intake.progress().photos, 3u);
  EXPECT_EQ(intake.progress().folders, 2u);
  // Idle again, the next batch counts from nothing.
  ASSERT_TRUE(intake.submit(batchOf({a})));
  EXPECT_EQ(takeAll(intake).size(), 2u);
  EXPECT_EQ(intake.progress().photos, 1u);
}

TEST(BackgroundIntake, WhatWaitsIsBoundedAndAStopDropsItAtOnce) {
  support::TempDir dir("intake");
  // A list of more missing paths than the window may have waiting: the
  // walk stops until they are taken, which nobody does here.
  std::string lines;
  for (size_t i = 0; i < kMaxReadyItems + 1000; ++i) lines += "/nowhere/" + std::to_string(i) + "\n";
  const std::string listFile = dir.write("long.txt", lines);
  BackgroundIntake intake;
  ASSERT_TRUE(intake.submit(batchOf({}, listFile)));
  // Paths waiting behind it: up to the bound, then no more.
  std::vector<std::string> many(kMaxWaitingPaths - 1, "x");
  ASSERT_TRUE(intake.submit(batchOf(many)));
  EXPECT_FALSE(intake.submit(batchOf({"y", "z"})));
  // The walk has stopped for want of room, and a stop does not wait for it.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(intake.idle());
  const auto before = std::chrono::steady_clock::now();
  EXPECT_GE(intake.stop(), kMaxWaitingPaths - 1);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
  EXPECT_TRUE(intake.idle());
  EXPECT_TRUE(intake.take(10).empty());
  // A stopped intake takes new batches on a thread of their own.
  const std::string a = dir.write("a.jpg", "photo");
  ASSERT_TRUE(intake.submit(batchOf({a})));
  const std::vector<IntakeItem> items = takeAll(intake);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].file.path, a);
}

}  // namespace
}  // namespace kelvaro::desktop
