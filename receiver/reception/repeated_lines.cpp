/*
 * Logs the first repeats of a source's line and only counts the rest. Write first lets Roll close
 * a second that is over, which writes its count through WriteCount; Flush does the same for runs
 * that get no further line.
 */
#include "reception/repeated_lines.h"

#include <cmath>

#include "foundation/catalogue.h"
#include "foundation/clock.h"
#include "foundation/daily_log.h"
#include "foundation/text_ids.h"

namespace orv {

int64_t cRepeatedLines::Second() const {
  return static_cast<int64_t>(std::floor(m_Clock.SteadySeconds()));
}

void cRepeatedLines::WriteCount(Run& run) const {
  if (run.suppressed == 0) return;
  // "…" is the ellipsis of the log's code page.
  m_Log.WriteLog(run.text + " \x85 " + m_Texts.GetText(TextId::kRepeated) + " " +
                 std::to_string(run.suppressed) + " " + m_Texts.GetText(TextId::kRepeatedTimes));
  run.suppressed = 0;
}

void cRepeatedLines::Roll(Run& run, int64_t second) const {
  if (second == run.second) return;
  // Counting carries on only into the very next second: of 5 equal lines in second 10, 3 are
  // written and 2 counted; a line in second 11 is then counted at once, one in second 12 written
  // again.
  const bool continuing = run.suppressed > 0 && second == run.second + 1;
  WriteCount(run);
  run.collapsed = continuing;
  run.second = second;
  run.inSecond = 0;
}

void cRepeatedLines::Write(const void* source, const std::string& text) {
  const int64_t second = Second();
  Run& run = m_Runs[source];
  if (run.text != text) {
    // The old text's count must go out before the run is replaced, or it would be lost.
    WriteCount(run);
    run = Run{text, second, 0, 0, false};
  }
  Roll(run, second);
  if (!run.collapsed && run.inSecond < kFreeLines) {
    ++run.inSecond;
    m_Log.WriteLog(text);
    return;
  }
  ++run.suppressed;
}

void cRepeatedLines::Flush() {
  const int64_t second = Second();
  for (auto it = m_Runs.begin(); it != m_Runs.end();) {
    Roll(it->second, second);
    // A run that has been quiet for a whole second holds nothing.
    if (!it->second.collapsed && it->second.suppressed == 0 && it->second.inSecond == 0)
      it = m_Runs.erase(it);
    else
      ++it;
  }
}

void cRepeatedLines::WriteAll() {
  for (auto& [source, run] : m_Runs) WriteCount(run);
  m_Runs.clear();
}

}  // namespace orv
