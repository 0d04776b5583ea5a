#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <cstdint>

// The receiver's pictures, drawn in code so that they scale cleanly and need
// no files beside the program.
namespace orv::art {

// The alarm list's picture set, numbered from 0. Odd numbers 1-25 are
// symbols; the even number after each is the same symbol with a small check
// mark (observed). 0 is empty. 26 marks an alarm nobody has observed yet
// (an unopened envelope) and 27 an observed one (a check mark), for the
// "Observed" column. The first four pairs follow
// the statuses, as the settings template uses them:
//   1 inactive (green)     3 active (red "!")   5 acknowledged (blue check)
//   7 message ("i")        9 warning (triangle) 11 fire
//  13 water               15 bell              17 power
//  19 temperature         21 intrusion (lock)  23 technical (gear)
//  25 fault (cross)
inline constexpr int kListPictureCount = 28;
inline constexpr int kPictureNotObserved = 26;
inline constexpr int kPictureObserved = 27;
QPixmap ListPicture(int number, int size = 16);

// The popup's status pictures, index = alarm status: 0 and 2 show a calm
// picture, 1 and 3 an alerting one.
QPixmap PopupStatusPicture(int status, int size = 32);

// The program's icon (a bell on a blue shield).
QIcon ProgramIcon();
// The same icon in the sizes a caption and a window list show (16 to 48
// pixels), for windows that come in numbers: the window system receives a
// window's icon whole, in every size, with each window that opens.
QIcon SmallProgramIcon();

// The tray's pictures ImageIcon 0 to 2: 0 the program icon, 1 the attention
// picture (red, lit), 2 the normal picture.
QIcon TrayPicture(int index);

// Direction pictures of the debug list: 1 outgoing, 2 incoming.
QPixmap DirectionPicture(int picture, int size = 16);

}  // namespace orv::art

namespace orv {

// The colour of a red + 256 * green + 65536 * blue value.
QColor ColourToQColor(int32_t colour);

}  // namespace orv
