// Times one key press to the window it brings up, in one process: presses
// the keys through the XTEST extension, as a keyboard would (the window
// manager sees them first), and waits for a new managed window of the given
// title to be viewable. Prints the milliseconds and the window's id in hex;
// exits 1 when no such window came within 15 s.
//   key_probe "Orvane - Larmmottagare"       (Alt+F4 to the focused window)
#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Own(T* reply) {
  return Reply<T>(reply, &std::free);
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  auto reply = Own(xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The key code that gives keysym, 0 when the keyboard has none.
xcb_keycode_t KeyCode(xcb_connection_t* c, uint32_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  auto map = Own(xcb_get_keyboard_mapping_reply(
      c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<uint8_t>(count)), nullptr));
  if (!map) return 0;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
  const int per = map->keysyms_per_keycode;
  for (int k = 0; k < count; ++k)
    for (int i = 0; i < per; ++i)
      if (syms[k * per + i] == keysym) return static_cast<xcb_keycode_t>(setup->min_keycode + k);
  return 0;
}

std::vector<xcb_window_t> ClientList(xcb_connection_t* c, xcb_window_t root, xcb_atom_t list) {
  auto reply = Own(xcb_get_property_reply(
      c, xcb_get_property(c, 0, root, list, XCB_ATOM_WINDOW, 0, 4096), nullptr));
  if (!reply || reply->format != 32) return {};
  const auto* first = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
  return {first, first + xcb_get_property_value_length(reply.get()) / 4};
}

std::string Title(xcb_connection_t* c, xcb_window_t w, xcb_atom_t netName, xcb_atom_t utf8) {
  auto reply =
      Own(xcb_get_property_reply(c, xcb_get_property(c, 0, w, netName, utf8, 0, 256), nullptr));
  if (!reply || xcb_get_property_value_length(reply.get()) == 0)
    reply = Own(xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 256), nullptr));
  if (!reply) return {};
  return {static_cast<const char*>(xcb_get_property_value(reply.get())),
          static_cast<size_t>(xcb_get_property_value_length(reply.get()))};
}

bool Viewable(xcb_connection_t* c, xcb_window_t w) {
  auto reply = Own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
  return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: key_probe <title of the window the keys bring up>\n");
    return 2;
  }
  const std::string_view wanted = argv[1];
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "key_probe: no display\n");
    return 2;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const xcb_atom_t list = Atom(c, "_NET_CLIENT_LIST");
  const xcb_atom_t netName = Atom(c, "_NET_WM_NAME");
  const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
  const xcb_keycode_t alt = KeyCode(c, 0xffe9);  // Alt_L
  const xcb_keycode_t f4 = KeyCode(c, 0xffc1);   // F4
  if (alt == 0 || f4 == 0) {
    std::fprintf(stderr, "key_probe: no Alt or F4 key\n");
    return 2;
  }
  // Told of every change of the managed windows' list.
  const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
  std::vector<xcb_window_t> before = ClientList(c, root, list);
  std::sort(before.begin(), before.end());

  const auto t0 = Clock::now();
  for (const auto& [type, code] : {std::pair{XCB_KEY_PRESS, alt}, std::pair{XCB_KEY_PRESS, f4},
                                   std::pair{XCB_KEY_RELEASE, f4}, std::pair{XCB_KEY_RELEASE, alt}})
    xcb_test_fake_input(c, static_cast<uint8_t>(type), code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_flush(c);

  // Looks at the new managed windows when the list changes; while one of
  // the title is not yet viewable, every millisecond, so that the waiting
  // adds little to the X server's work.
  pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
  bool look = true;
  xcb_window_t found = XCB_NONE;
  while (Clock::now() - t0 < std::chrono::seconds(15)) {
    if (!look && found == XCB_NONE) poll(&fd, 1, 50);
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
      if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
          reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == list)
        look = true;
      std::free(event);
    }
    if (xcb_connection_has_error(c)) return 2;
    if (look) {
      look = false;
      for (const xcb_window_t w : ClientList(c, root, list))
        if (!std::binary_search(before.begin(), before.end(), w) &&
            Title(c, w, netName, utf8) == wanted)
          found = w;
    }
    if (found == XCB_NONE) continue;
    if (Viewable(c, found)) {
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      std::printf("%.1f 0x%x\n", ms, found);
      xcb_disconnect(c);
      return 0;
    }
    poll(&fd, 1, 1);
  }
  xcb_disconnect(c);
  return 1;
}
