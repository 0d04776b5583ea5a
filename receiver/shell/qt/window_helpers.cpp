#include "shell/qt/window_helpers.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/placement.h"

namespace orv {
namespace {

xcb_connection_t* X11Connection() {
  auto* app = qGuiApp;
  if (!app) return nullptr;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_window_t RootOf(xcb_connection_t* c) {
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  if (!it.rem) return XCB_WINDOW_NONE;
  return it.data->root;
}

// Sends the window manager a configure request for window the ICCCM way, as
// XReconfigureWMWindow does once a manager has framed the window: stack mode
// only, or stack mode and sibling.
void RequestRestack(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, uint8_t mode,
                    xcb_window_t sibling) {
  xcb_configure_request_event_t configure{};
  configure.response_type = XCB_CONFIGURE_REQUEST;
  configure.parent = root;
  configure.window = window;
  configure.sibling = sibling;
  configure.stack_mode = mode;
  configure.value_mask = XCB_CONFIG_WINDOW_STACK_MODE;
  if (sibling != XCB_WINDOW_NONE) configure.value_mask |= XCB_CONFIG_WINDOW_SIBLING;
  // Events travel as 32 bytes; the configure request's struct is shorter.
  char buffer[32] = {};
  static_assert(sizeof configure <= sizeof buffer);
  std::memcpy(buffer, &configure, sizeof configure);
  xcb_send_event(c, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, buffer);
}

// The managed windows, bottom first, as the window manager lists them.
std::vector<xcb_window_t> ManagedStacking(xcb_connection_t* c, xcb_window_t root) {
  static constexpr char kName[] = "_NET_CLIENT_LIST_STACKING";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof kName - 1, kName), nullptr);
  std::vector<xcb_window_t> windows;
  if (atom && atom->atom != XCB_ATOM_NONE) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1u << 16), nullptr);
    if (reply && reply->format == 32) {
      const auto* data = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
      windows.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
  }
  std::free(atom);
  return windows;
}

// Places window directly beneath sibling under a window manager. Managers
// disagree on a request for "below this sibling" (one ignores it, another
// lowers the window to the bottom of its layer), but all of them raise a
// window that asks to be raised. So the window is raised, then the sibling
// above it, then, in their order, this program's windows that stood above
// the sibling: the order of everything else stays as it was.
bool RestackThroughManager(xcb_connection_t* c, xcb_window_t window, xcb_window_t sibling) {
  const xcb_window_t root = RootOf(c);
  if (root == XCB_WINDOW_NONE) return false;
  std::vector<xcb_window_t> ours;
  for (QWindow* top : QGuiApplication::topLevelWindows()) {
    if (top->handle() && top->isVisible()) ours.push_back(static_cast<xcb_window_t>(top->winId()));
  }
  const std::vector<xcb_window_t> stacking = ManagedStacking(c, root);
  RequestRestack(c, root, window, XCB_STACK_MODE_ABOVE, XCB_WINDOW_NONE);
  RequestRestack(c, root, sibling, XCB_STACK_MODE_ABOVE, XCB_WINDOW_NONE);
  const auto at = std::find(stacking.begin(), stacking.end(), sibling);
  if (at != stacking.end()) {
    for (auto above = at + 1; above != stacking.end(); ++above) {
      if (*above != window && std::find(ours.begin(), ours.end(), *above) != ours.end())
        RequestRestack(c, root, *above, XCB_STACK_MODE_ABOVE, XCB_WINDOW_NONE);
    }
  }
  xcb_flush(c);
  return true;
}

}  // namespace

void CenterForm(QWidget* window) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QRect frame = window->frameGeometry();
  window->move(area.x() + CenteredStart(area.width(), frame.width()),
               area.y() + CenteredStart(area.height(), frame.height()));
}

void SetTopMost(QWidget* window, bool topMost) {
  if (IsTopMost(window) == topMost) return;
  const Qt::WindowFlags flags = window->windowFlags().setFlag(Qt::WindowStaysOnTopHint, topMost);
  if (QWindow* native = window->windowHandle()) {
    // A window that exists on screen changes its state in place;
    // QWidget::setWindowFlags would re-create and hide it.
    window->overrideWindowFlags(flags);
    native->setFlags(flags);
  } else {
    window->setWindowFlags(flags);
  }
}

bool IsTopMost(const QWidget* window) {
  return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

bool StackBeneath(QWidget* window, QWidget* reference) {
  if (!window || !reference || window == reference) return false;
  xcb_connection_t* c = X11Connection();
  if (!c) return false;
  const auto id = static_cast<xcb_window_t>(window->winId());
  const auto sibling = static_cast<xcb_window_t>(reference->winId());
  const uint32_t values[] = {sibling, XCB_STACK_MODE_BELOW};
  xcb_void_cookie_t cookie = xcb_configure_window_checked(
      c, id, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
  if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
    // BadMatch: the windows are not siblings, a manager has framed them.
    std::free(error);
    return RestackThroughManager(c, id, sibling);
  }
  return true;
}

}  // namespace orv

namespace orv {

bool IsMappedEvent(const QByteArray& eventType, void* message) {
  if (!message || eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  return (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
}

void WithdrawWindow(QWidget* window) {
  xcb_connection_t* c = X11Connection();
  if (!c || !window || !window->internalWinId()) return;
  const xcb_window_t root = RootOf(c);
  if (root == XCB_WINDOW_NONE) return;
  const auto id = static_cast<xcb_window_t>(window->internalWinId());
  xcb_unmap_window(c, id);
  xcb_unmap_notify_event_t unmap{};
  unmap.response_type = XCB_UNMAP_NOTIFY;
  unmap.event = root;
  unmap.window = id;
  char buffer[32] = {};
  static_assert(sizeof unmap <= sizeof buffer);
  std::memcpy(buffer, &unmap, sizeof unmap);
  xcb_send_event(c, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, buffer);
  xcb_flush(c);
}

}  // namespace orv
