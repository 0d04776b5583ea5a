#include "shell/qt/window_helpers.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>

#include "foundation/placement.h"

namespace orv {
namespace {

xcb_connection_t* X11Connection() {
  auto* app = qGuiApp;
  if (!app) return nullptr;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t InternAtom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

// Asks the window manager to restack: the standard way once a manager has
// reparented the windows into frames of its own.
bool RestackThroughManager(xcb_connection_t* c, xcb_window_t window, xcb_window_t sibling) {
  const xcb_atom_t restack = InternAtom(c, "_NET_RESTACK_WINDOW");
  if (restack == XCB_ATOM_NONE) return false;
  const xcb_setup_t* setup = xcb_get_setup(c);
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
  if (!it.rem) return false;
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = restack;
  event.data.data32[0] = 2;  // source: a pager-like request, honoured as given
  event.data.data32[1] = sibling;
  event.data.data32[2] = XCB_STACK_MODE_BELOW;
  char buffer[32] = {};
  static_assert(sizeof event == sizeof buffer);
  std::memcpy(buffer, &event, sizeof buffer);
  xcb_send_event(c, 0, it.data->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, buffer);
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
