// Any settings text as the sender list: loading never fails, the table
// never holds more than its limit, every loaded name is found as listed,
// and at most one warning is shown per cause.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/catalogue.h"
#include "foundation/clock.h"
#include "foundation/daily_log.h"
#include "foundation/inifile.h"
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
  senders.LoadSenders(ini, [&warnings](const std::string&) { ++warnings; });
  if (senders.SenderCount() > cSenderSupervision::kMaxSenders || warnings > 2) std::abort();
  for (const cSenderEntry& entry : senders.Senders()) {
    if (!senders.IsListed(entry.Name)) std::abort();
  }
  senders.WarnWhenRefusingWithoutSenders(true);
  return 0;
}
