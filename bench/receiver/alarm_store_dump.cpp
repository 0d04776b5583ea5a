// Lists the alarms of an alarm folder, one per line: sender TAB condition 0.
// Usage: alarm_store_dump ALARM_FOLDER
#include <cstdio>
#include <string>

#include "alarm/byte_stream.h"
#include "alarm/received_alarm.h"
#include "foundation/files.h"

int main(int argc, char* argv[]) {
  if (argc < 2) return 2;
  const std::string folder = std::string(argv[1]) + "/";
  for (const std::string& name : orv::ListFiles(folder, "A???????.alm")) {
    std::string bytes;
    if (!orv::ReadWholeFile(folder + name, bytes)) continue;
    orv::cByteReader in(bytes);
    orv::cOrvaneRecieverAlarm alarm;
    alarm.ReadFromDisk(in);
    std::printf("%s\t%s\n", alarm.m_Sender.c_str(), alarm.m_Alarm.GetCondition(0).c_str());
  }
  return 0;
}
