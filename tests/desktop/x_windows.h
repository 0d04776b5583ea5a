#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Reads what a window manager shows: the managed windows in stacking order,
// their names, outer edges, icons and who has the keyboard.
namespace orv::test {

struct OuterRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const OuterRect&) const = default;
};

class XWindows {
 public:
  explicit XWindows(const std::string& display);
  ~XWindows();
  XWindows(const XWindows&) = delete;
  XWindows& operator=(const XWindows&) = delete;

  bool Connected() const { return m_Connection != nullptr; }

  // The managed client windows, bottom first (_NET_CLIENT_LIST_STACKING).
  std::vector<xcb_window_t> Stacking();
  // The window's title (_NET_WM_NAME, else WM_NAME), UTF-8.
  std::string Name(xcb_window_t window);
  uint32_t Pid(xcb_window_t window);
  // The outer edges of a managed window: its area on the root window plus
  // the frame the manager announces (_NET_FRAME_EXTENTS).
  std::optional<OuterRect> Outer(xcb_window_t window);
  bool HasIcon(xcb_window_t window);
  bool IsViewable(xcb_window_t window);
  xcb_window_t ActiveWindow();
  // True when the X input focus is on window or a window inside it.
  bool HasInputFocus(xcb_window_t window);

 private:
  xcb_atom_t Atom(const char* name);
  std::vector<uint32_t> Cardinals(xcb_window_t window, xcb_atom_t property, xcb_atom_t type);
  std::string Text(xcb_window_t window, xcb_atom_t property, xcb_atom_t type);

  xcb_connection_t* m_Connection = nullptr;
  xcb_window_t m_Root = XCB_WINDOW_NONE;
};

}  // namespace orv::test
