#pragma once

#include <string>

#include "journal/alarm_rates.h"

namespace orv {

// The alarm-rate figures as plain UTF-8 text, one figure per line; from and
// to name the days the figures cover.
std::string FormatAlarmRateFigures(const cAlarmRateFigures& figures,
                                   const cAlarmRateSettings& settings, const std::string& from,
                                   const std::string& to);

}  // namespace orv
