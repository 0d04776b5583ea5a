/*
 * Asks an X server about windows over one xcb connection, as plain values that tests can compare.
 * Atom turns a property name into the server's number, and Cardinals and Text fetch the property
 * with it; these three use the connection unchecked, so the queries built on them test it first.
 * Without a connection, or when a window has gone, the queries answer with an empty, zero or false
 * value. Each request waits for its own reply, so windows can change between two of them.
 */
#include "x_windows.h"

#include <cstdlib>
#include <cstring>

namespace orv::test {

XWindows::XWindows(const std::string& display) {
  int screen = 0;
  xcb_connection_t* c = xcb_connect(display.c_str(), &screen);
  // xcb_connect returns an object even on failure, and that object has to be released too.
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return;
  }
  m_Connection = c;
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  // The display name may select a screen other than the first, and each screen has its own root
  // window.
  for (int i = 0; i < screen && it.rem; ++i) xcb_screen_next(&it);
  m_Root = it.data->root;
}

XWindows::~XWindows() {
  if (m_Connection) xcb_disconnect(m_Connection);
}

xcb_atom_t XWindows::Atom(const char* name) {
  // The 0 lets the server create an unknown name, so XCB_ATOM_NONE means that the request failed.
  // The reply belongs to the caller, and freeing a null one is harmless.
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      m_Connection,
      xcb_intern_atom(m_Connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  xcb_atom_t atom = XCB_ATOM_NONE;
  if (reply) atom = reply->atom;
  std::free(reply);
  return atom;
}

std::vector<uint32_t> XWindows::Cardinals(xcb_window_t window, xcb_atom_t property,
                                          xcb_atom_t type) {
  std::vector<uint32_t> values;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      m_Connection, xcb_get_property(m_Connection, 0, window, property, type, 0, 1u << 20),
      nullptr);
  // A missing property has format 0 and gives an empty list. The length comes in bytes, hence the
  // division by 4, while the limit in the request counts units of four bytes.
  if (reply && reply->format == 32) {
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    values.assign(data, data + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return values;
}

std::string XWindows::Text(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
  std::string text;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      m_Connection, xcb_get_property(m_Connection, 0, window, property, type, 0, 4096), nullptr);
  if (reply && reply->format == 8) {
    // The value has no terminating zero, so its length must be passed. Names beyond 4096 * 4 =
    // 16384 bytes are cut.
    text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                static_cast<size_t>(xcb_get_property_value_length(reply)));
  }
  std::free(reply);
  return text;
}

// The window manager keeps this list from bottom to top, so the last entry is the topmost window.
std::vector<xcb_window_t> XWindows::Stacking() {
  if (!m_Connection) return {};
  return Cardinals(m_Root, Atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
}

std::string XWindows::Name(xcb_window_t window) {
  if (!m_Connection) return {};
  std::string name = Text(window, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"));
  // Falls back to the older property for windows that set no UTF-8 name.
  if (name.empty()) name = Text(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
  return name;
}

uint32_t XWindows::Pid(xcb_window_t window) {
  if (!m_Connection) return 0;
  const std::vector<uint32_t> pid = Cardinals(window, Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
  return pid.empty() ? 0 : pid[0];
}

std::optional<OuterRect> XWindows::Outer(xcb_window_t window) {
  if (!m_Connection) return std::nullopt;
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(m_Connection, xcb_get_geometry(m_Connection, window), nullptr);
  xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
      m_Connection, xcb_translate_coordinates(m_Connection, window, m_Root, 0, 0), nullptr);
  std::optional<OuterRect> rect;
  if (geometry && origin) {
    const std::vector<uint32_t> extents =
        Cardinals(window, Atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    // The extents come in the order left, right, top, bottom, and count as zero if not set. With
    // 1, 1, 20, 5, a client area of 478x85 at 101,120 gives 480x110 at 100,100.
    const int left = extents.size() == 4 ? static_cast<int>(extents[0]) : 0;
    const int right = extents.size() == 4 ? static_cast<int>(extents[1]) : 0;
    const int top = extents.size() == 4 ? static_cast<int>(extents[2]) : 0;
    const int bottom = extents.size() == 4 ? static_cast<int>(extents[3]) : 0;
    rect = OuterRect{origin->dst_x - left, origin->dst_y - top, geometry->width + left + right,
                     geometry->height + top + bottom};
  }
  std::free(geometry);
  std::free(origin);
  return rect;
}

bool XWindows::HasIcon(xcb_window_t window) {
  if (!m_Connection) return false;
  // Width, height and at least one pixel.
  return Cardinals(window, Atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL).size() > 2;
}

bool XWindows::IsViewable(xcb_window_t window) {
  if (!m_Connection) return false;
  xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
      m_Connection, xcb_get_window_attributes(m_Connection, window), nullptr);
  // Viewable requires the parents to be mapped as well, so a window inside a hidden frame does not
  // count.
  const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
  std::free(reply);
  return viewable;
}

xcb_window_t XWindows::ActiveWindow() {
  if (!m_Connection) return XCB_WINDOW_NONE;
  const std::vector<uint32_t> active =
      Cardinals(m_Root, Atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
  if (active.empty()) return XCB_WINDOW_NONE;
  return active[0];
}

bool XWindows::HasInputFocus(xcb_window_t window) {
  if (!m_Connection) return false;
  xcb_get_input_focus_reply_t* focus =
      xcb_get_input_focus_reply(m_Connection, xcb_get_input_focus(m_Connection), nullptr);
  xcb_window_t w = XCB_WINDOW_NONE;
  if (focus) w = focus->focus;
  std::free(focus);
  // Walk up from the focus window to the root.
  while (w != XCB_WINDOW_NONE && w != m_Root) {
    // The focus may sit on a child window inside the one asked about, so a match on any level
    // counts.
    if (w == window) return true;
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(m_Connection, xcb_query_tree(m_Connection, w), nullptr);
    // Cleared first so that a failed reply ends the loop instead of asking about the same window
    // again.
    w = XCB_WINDOW_NONE;
    if (tree) w = tree->parent;
    std::free(tree);
  }
  return false;
}

}  // namespace orv::test
