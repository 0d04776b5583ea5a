#pragma once

class QByteArray;
class QWidget;

// Window-system services that the receiver's windows share.
namespace orv {

// Centres a top-level window on the screen it is on.
void CenterForm(QWidget* window);

// Keeps a top-level window above all ordinary windows, or lets it be
// covered again. Position, size and visibility are kept.
void SetTopMost(QWidget* window, bool topMost);
bool IsTopMost(const QWidget* window);

// Places window directly beneath reference in the stacking order, without
// moving or resizing either. On X11 this is a ConfigureWindow request with a
// sibling, or, under a reparenting window manager that refuses it, raise
// requests to the manager (the ICCCM way): the window, the reference, and
// this program's windows that stood above the reference. Elsewhere (offscreen, other
// window systems) nothing happens and the result is false.
bool StackBeneath(QWidget* window, QWidget* reference);

// True when a native event of a window says the window system mapped it
// (on X11: a MapNotify).
bool IsMappedEvent(const QByteArray& eventType, void* message);

// Takes a window off the screen that the window manager mapped although the
// program had hidden it (a hide that reached the manager before its own map
// of the window): unmapped and withdrawn the ICCCM way. Elsewhere nothing.
void WithdrawWindow(QWidget* window);

}  // namespace orv
