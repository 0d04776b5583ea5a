// Any settings text as the sender list: loading never fails, the table
// never holds more than its limit, loaded names are found as listed in any
// letter case, and at most one warning is shown per cause. The section is
// read into a buffer of 512 bytes rather than the program's 4,096: the cut
// (an entry that no longer fits with its NUL, the warning, the table full
// before or after it) is then reached by inputs of a few hundred bytes, and
// the loader's rules do not depend on the buffer's size. Reaching the real
// one took inputs of 4,100 to 6,000 bytes, every run of them paying for the
// length; the unit tests keep that boundary.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/catalogue.h"
#include "foundation/clock.h"
#include "foundation/daily_log.h"
#include "foundation/inifile.h"
#include "foundation/text.h"
#include "reception/sender_supervision.h"

using namespace orv;

namespace {

class StillClock final : public Clock {
 public:
  DateTime Now() const override { return 45000.5; }
  double SteadySeconds() const override { return 100.0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const StillClock clock;
  static const cTextCatalogue texts;
  // No program folder: log lines are lost, as on a missing folder.
  static cDailyLog log("/nonexistent-orv-fuzz/", clock, texts);
  const cIniFile ini = cIniFile::InMemory(std::string(reinterpret_cast<const char*>(data), size));
  cSenderSupervision senders(clock, log, texts, nullptr, nullptr);
  int warnings = 0;
  constexpr int32_t kSectionBuffer = 512;
  senders.LoadSenders(
      ini, [&warnings](const std::string&) { ++warnings; }, kSectionBuffer);
  const int32_t count = senders.SenderCount();
  if (count > cSenderSupervision::kMaxSenders || warnings > 2) std::abort();
  // The lookup walks the whole table, so checking every entry against it
  // costs the square of the table; the first, the last and one the input's
  // length picks (in capitals) show the same over many runs.
  if (count > 0) {
    const auto& list = senders.Senders();
    if (!senders.IsListed(list.front().Name) || !senders.IsListed(list.back().Name) ||
        !senders.IsListed(UpperCase(list[size % list.size()].Name)))
      std::abort();
  }
  // The warning without senders is written to the log, a file opened per
  // line: one input in 16 shows it.
  if (senders.WarnWhenRefusingWithoutSenders(false)) std::abort();
  if (size % 16 == 0 && senders.WarnWhenRefusingWithoutSenders(true) != (count == 0)) std::abort();
  return 0;
}
