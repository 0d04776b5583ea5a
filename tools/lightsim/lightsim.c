/* lightsim: a stand-in for the USB signal-light driver library.
 *
 * It exports the calls the receiver makes, with C linkage, and simulates the
 * devices named in ORV_LIGHTSIM_DEVICES: a comma-separated list of names,
 * each optionally followed by ":" and its device type 1..4 (type 1 when
 * absent), for example "devA,devB:2". ORV_LIGHTSIM_VERSION sets the version
 * that DelcomGetDLLVersion returns (default 2.5; 0 makes the library count
 * as unavailable). When ORV_LIGHTSIM_TRACE names a file, every call is
 * appended to it as one line: the function's name, its arguments separated
 * by blanks, and " -> " with the result for the calls whose result matters.
 *
 * A device handle is the device's position in the list plus 1; names that
 * are not listed do not open (handle 0). The environment is read at every
 * call, so that a test may change it between calls. */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define LIGHTSIM_API __attribute__((visibility("default")))
#define NAME_BUFFER 512
#define MAX_DEVICES 64

struct device {
  char name[NAME_BUFFER];
  int type;
};

static void trace(const char* format, ...) {
  const char* path = getenv("ORV_LIGHTSIM_TRACE");
  if (path == NULL || *path == '\0') return;
  FILE* f = fopen(path, "a");
  if (f == NULL) return;
  va_list args;
  va_start(args, format);
  vfprintf(f, format, args);
  va_end(args);
  fputc('\n', f);
  fclose(f);
}

/* Fills devices from the environment; returns how many. */
static int load_devices(struct device* devices) {
  const char* list = getenv("ORV_LIGHTSIM_DEVICES");
  int count = 0;
  if (list == NULL) return 0;
  while (*list != '\0' && count < MAX_DEVICES) {
    const char* end = strchr(list, ',');
    size_t length = end ? (size_t)(end - list) : strlen(list);
    char entry[NAME_BUFFER];
    if (length >= sizeof entry) length = sizeof entry - 1;
    memcpy(entry, list, length);
    entry[length] = '\0';
    int type = 1;
    char* colon = strrchr(entry, ':');
    if (colon != NULL) {
      type = atoi(colon + 1);
      *colon = '\0';
    }
    if (entry[0] != '\0') {
      strcpy(devices[count].name, entry);
      devices[count].type = type;
      ++count;
    }
    if (end == NULL) break;
    list = end + 1;
  }
  return count;
}

LIGHTSIM_API double DelcomGetDLLVersion(void) {
  const char* text = getenv("ORV_LIGHTSIM_VERSION");
  double version = (text != NULL && *text != '\0') ? atof(text) : 2.5;
  trace("DelcomGetDLLVersion -> %g", version);
  return version;
}

LIGHTSIM_API int DelcomGetDeviceCount(int type) {
  struct device devices[MAX_DEVICES];
  int n = load_devices(devices), count = 0;
  for (int i = 0; i < n; ++i) {
    if (devices[i].type == type) ++count;
  }
  trace("DelcomGetDeviceCount %d -> %d", type, count);
  return count;
}

LIGHTSIM_API int DelcomGetNthDevice(int type, int index, char* buffer) {
  struct device devices[MAX_DEVICES];
  int n = load_devices(devices), seen = 0;
  for (int i = 0; i < n; ++i) {
    if (devices[i].type != type) continue;
    if (seen++ == index) {
      strncpy(buffer, devices[i].name, NAME_BUFFER - 1);
      buffer[NAME_BUFFER - 1] = '\0';
      trace("DelcomGetNthDevice %d %d -> %s", type, index, buffer);
      return 1;
    }
  }
  trace("DelcomGetNthDevice %d %d ->", type, index);
  return 0;
}

LIGHTSIM_API int DelcomOpenDevice(const char* name, int mode) {
  struct device devices[MAX_DEVICES];
  int n = load_devices(devices), handle = 0;
  for (int i = 0; i < n && name != NULL; ++i) {
    if (strcmp(devices[i].name, name) == 0) {
      handle = i + 1;
      break;
    }
  }
  trace("DelcomOpenDevice %s %d -> %d", name ? name : "", mode, handle);
  return handle;
}

LIGHTSIM_API int DelcomLoadPreScalar(int handle, unsigned char prescaler) {
  trace("DelcomLoadPreScalar %d %u", handle, prescaler);
  return 0;
}

LIGHTSIM_API int DelcomLoadLedFreqDuty(int handle, unsigned char led, unsigned char first,
                                       unsigned char second) {
  trace("DelcomLoadLedFreqDuty %d %u %u %u", handle, led, first, second);
  return 0;
}

LIGHTSIM_API int DelcomLoadInitialPhaseDelay(int handle, unsigned char led, unsigned char delay) {
  trace("DelcomLoadInitialPhaseDelay %d %u %u", handle, led, delay);
  return 0;
}

LIGHTSIM_API int DelcomLEDPower(int handle, int led, int power) {
  trace("DelcomLEDPower %d %d %d", handle, led, power);
  return 0;
}

LIGHTSIM_API int DelcomLEDControl(int handle, int led, int mode) {
  trace("DelcomLEDControl %d %d %d", handle, led, mode);
  return 0;
}

LIGHTSIM_API int DelcomSyncLeds(int handle) {
  trace("DelcomSyncLeds %d", handle);
  return 0;
}

LIGHTSIM_API int DelcomCloseDevice(int handle) {
  trace("DelcomCloseDevice %d", handle);
  return 0;
}
