#pragma once

// Every export of liborvane3.so, once, in the order of orvane3.h. The build
// turns this list into the linker's version script (only these names are
// exported), and the tests resolve and check the exports from it. One
// export per line: the build reads the lines as text.

// clang-format off
#define ORVANE3_EXPORTS(ORVANE3_EXPORT) \
  ORVANE3_EXPORT(GetRunningApps)        \
  ORVANE3_EXPORT(SetRunningApps)        \
  ORVANE3_EXPORT(IncreaseWatchdog)      \
  ORVANE3_EXPORT(ReadWatchdog)          \
  ORVANE3_EXPORT(SetSysInfo)            \
  ORVANE3_EXPORT(GetSysInfo)            \
  ORVANE3_EXPORT(GetShareViewName)      \
  ORVANE3_EXPORT(GetShareMutexName)     \
  ORVANE3_EXPORT(CyclicCleanup)         \
  ORVANE3_EXPORT(GetOrvaneDLLVersion)   \
  ORVANE3_EXPORT(SetSysLogEntry)        \
  ORVANE3_EXPORT(GetSysLogEntry)        \
  ORVANE3_EXPORT(ClearSysLogQueue)      \
  ORVANE3_EXPORT(SetTreeViewEntry)      \
  ORVANE3_EXPORT(GetTreeViewEntry)      \
  ORVANE3_EXPORT(ClearTreeViewQueue)    \
  ORVANE3_EXPORT(SetDebugEntry)         \
  ORVANE3_EXPORT(GetDebugEntry)         \
  ORVANE3_EXPORT(ClearDebugQueue)       \
  ORVANE3_EXPORT(SetCommandEntry)       \
  ORVANE3_EXPORT(GetCommandEntry)       \
  ORVANE3_EXPORT(ClearCommandQueue)     \
  ORVANE3_EXPORT(SendPRN)               \
  ORVANE3_EXPORT(AsynchFileExist)
// clang-format on
