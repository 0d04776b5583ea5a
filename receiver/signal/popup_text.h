#pragma once

#include <cstddef>
#include <string>

#include "alarm/received_alarm.h"
#include "foundation/datetime.h"

namespace orv {

class cIniFile;
class cTextCatalogue;

// What the templates read besides the alarm.
struct cPopupTextEnvironment {
  std::string DateFormat = "Short Date";  // [General] DateFormat
  std::string TimeFormat = "Long Time";   // [General] TimeFormat
  cNamedFormats Named;
  const cTextCatalogue* Texts = nullptr;  // kStatusTextIds for [STATUS$]
  const cIniFile* Ini = nullptr;          // [General] Object, read at each [OBJECT]
  // The widest a placeholder's width pads or cuts a value: the longest text
  // a condition can hold. A width from a settings file or a sender's text
  // beyond it would only allocate. A replace makes a value no longer than
  // this either (nor than the value was). Lower only where a test needs it.
  std::size_t WidestValue = 32767;
};

// The text of a popup or a printed alarm from a template: conditional blocks
// "{ACTIVE?...}", "{INACTIVE?...}", "{ACKED?...}", "{MESSAGE?...}", value
// placeholders "[NAME:cut:width]" (field names, [T0]..[T5], character codes
// [1]..[255]) and the operators [REPLACE:find:repl], [CUTFROM:mark:offset],
// [CUTUNTIL:mark:offset] (and R, CF, CU) that act on the next value. A
// message alarm (status 3) uses its condition 0 as the template. Never
// fails: what cannot be computed is empty or left as written.
std::string FormatPopupText(const cOrvaneRecieverAlarm& alarm, const std::string& templateText,
                            const std::string& extraText, const cPopupTextEnvironment& env);

}  // namespace orv
