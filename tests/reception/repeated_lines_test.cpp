#include "reception/repeated_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reception_fakes.h"

namespace orv {
namespace {

const std::string kCount = " \x85 [20501] ";

class RepeatedLinesTest : public ::testing::Test {
 protected:
  // n writes of text from source, spread evenly over one second (n a power
  // of two, so that the steps add up exactly).
  void Burst(const void* source, const std::string& text, int n) {
    for (int i = 0; i < n; ++i) {
      lines.Write(source, text);
      env.clock.AdvanceMilliseconds(1000.0 / n);
    }
  }
  std::vector<std::string> Lines(const std::string& text, int times) {
    return std::vector<std::string>(static_cast<std::size_t>(times), text);
  }
  test::LoggedFolder env{{TextId::kRepeated, TextId::kRepeatedTimes}};
  cRepeatedLines lines{env.clock, env.log, env.texts};
  const int a = 0;
  const int b = 0;
};

TEST_F(RepeatedLinesTest, AFewLinesASecondAreWrittenAsTheyCome) {
  for (int second = 0; second < 3; ++second) Burst(&a, "AS9 refused", 2);
  lines.Flush();
  EXPECT_EQ(env.LogLines(), Lines("AS9 refused", 6));
}

// A flood writes a few lines, then one count a second while it lasts, and
// the last count when it stops: never silence, never more than that.
TEST_F(RepeatedLinesTest, AFloodBecomesOneCountASecond) {
  Burst(&a, "AS9 refused", 1024);
  Burst(&a, "AS9 refused", 512);
  Burst(&a, "AS9 refused", 8);
  std::vector<std::string> expected = Lines("AS9 refused", 3);
  expected.push_back("AS9 refused" + kCount + "1021 [20502]");
  expected.push_back("AS9 refused" + kCount + "512 [20502]");
  EXPECT_EQ(env.LogLines(), expected);
  lines.Flush();  // the timer: the last second is over
  expected.push_back("AS9 refused" + kCount + "8 [20502]");
  EXPECT_EQ(env.LogLines(), expected);
  // After a quiet second the next refusal is written as it comes.
  env.clock.AdvanceSeconds(1);
  lines.Flush();
  lines.Write(&a, "AS9 refused");
  expected.push_back("AS9 refused");
  EXPECT_EQ(env.LogLines(), expected);
}

// Each connection has its own count; another text ends a run with its count.
TEST_F(RepeatedLinesTest, CountsArePerConnectionAndPerText) {
  for (int i = 0; i < 5; ++i) lines.Write(&a, "AS8 refused");
  for (int i = 0; i < 4; ++i) lines.Write(&b, "AS8 refused");
  lines.Write(&a, "AS7 refused");
  std::vector<std::string> expected = Lines("AS8 refused", 6);
  expected.push_back("AS8 refused" + kCount + "2 [20502]");
  expected.push_back("AS7 refused");
  EXPECT_EQ(env.LogLines(), expected);
  lines.WriteAll();  // closing: the count still held is written
  expected.push_back("AS8 refused" + kCount + "1 [20502]");
  EXPECT_EQ(env.LogLines(), expected);
}

}  // namespace
}  // namespace orv
