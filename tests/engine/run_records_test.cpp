/*
 * Checks that ResetRunState empties a job's per-run fields and records the given program folder,
 * yet keeps the log level, restarts the counter at 1 and draws a random number from 1 to 99999.
 */
#include "engine/run_records.h"

#include <gtest/gtest.h>

namespace kelvaro::engine {
namespace {

TEST(ResetRunState, ClearsTheJobButKeepsTheLogLevel) {
  Job job;
  job.logLevel = "DEBUG";
  job.inputFile = "/a.jpg";
  job.outputBpp = 32;
  job.consoleMode = 1;
  job.counter = 7;
  ResetRunState(job, "/opt/kelvaro/");
  EXPECT_EQ(job.logLevel, "DEBUG");
  EXPECT_EQ(job.programFolder, "/opt/kelvaro/");
  EXPECT_EQ(job.inputFile, "");
  EXPECT_EQ(job.outputBpp, 0);
  EXPECT_EQ(job.consoleMode, 0);
  EXPECT_EQ(job.counter, 1);
  EXPECT_GE(job.randomNumber, 1);
  EXPECT_LE(job.randomNumber, 99999);
}


}  // namespace
}  // namespace kelvaro::engine
