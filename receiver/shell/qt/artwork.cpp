/*
 * Draws the program's symbols and icons with QPainter at whatever size is asked for. The drawing
 * functions work in fixed 64 x 64 coordinates, and the painter they receive is already scaled to
 * the target size. The public functions go through Cached, one table shared by all of them, in
 * which each kind of picture has its own kind number so that their entries cannot collide. The
 * table has no lock and holds pixmaps, so calls belong on the GUI thread.
 */
#include "shell/qt/artwork.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <functional>
#include <numbers>

namespace orv::art {
namespace {

// Every picture is drawn on a 64 x 64 canvas and scaled to the size asked.
constexpr double kCanvas = 64.0;

using DrawFn = void (*)(QPainter&);

// At size 16 the scale is 16 / 64 = 0.25, so a 3 unit outline comes out 0.75 pixels wide;
// antialiasing keeps such thin lines visible.
QPixmap Render(int size, DrawFn draw) {
  QPixmap pixmap(size, size);
  // A new QPixmap has undefined content, so it must be cleared before the first stroke.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / kCanvas, size / kCanvas);
  draw(p);
  return pixmap;
}

QPen Outline(const QColor& color, double width = 3.0) {
  return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void Disc(QPainter& p, const QColor& fill, const QColor& edge) {
  p.setPen(Outline(edge));
  p.setBrush(fill);
  p.drawEllipse(QRectF(5, 5, 54, 54));
}

void Exclamation(QPainter& p, const QColor& color) {
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawRoundedRect(QRectF(27, 13, 10, 26), 4, 4);
  p.drawEllipse(QRectF(27, 43, 10, 10));
}

// The three points are fractions of the box, so one shape serves the large check and the small
// badge. In a box at 14, 14 of size 36 the stroke starts at (18.32, 33.8), turns at (28.4, 43.52)
// and ends at (46.4, 20.48).
void CheckMark(QPainter& p, const QRectF& box, const QColor& color, double width) {
  QPainterPath path;
  path.moveTo(box.left() + box.width() * 0.12, box.top() + box.height() * 0.55);
  path.lineTo(box.left() + box.width() * 0.40, box.top() + box.height() * 0.82);
  path.lineTo(box.left() + box.width() * 0.90, box.top() + box.height() * 0.18);
  p.setPen(Outline(color, width));
  // Without this the brush left by an earlier shape would fill the open path as a triangle.
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

void Alarm(QPainter& p) {
  Disc(p, QColor(220, 30, 30), QColor(130, 0, 0));
  Exclamation(p, Qt::white);
}

void Normal(QPainter& p) {
  Disc(p, QColor(40, 170, 60), QColor(10, 90, 25));
  p.setPen(Qt::NoPen);
  // Partly transparent white, so the green shows through as a highlight.
  p.setBrush(QColor(255, 255, 255, 170));
  p.drawEllipse(QRectF(18, 14, 16, 12));
}

void Acknowledged(QPainter& p) {
  Disc(p, QColor(45, 110, 210), QColor(15, 50, 120));
  CheckMark(p, QRectF(14, 14, 36, 36), Qt::white, 7);
}

void Warning(QPainter& p) {
  QPolygonF triangle;
  triangle << QPointF(32, 5) << QPointF(60, 57) << QPointF(4, 57);
  p.setPen(Outline(QColor(120, 90, 0)));
  p.setBrush(QColor(250, 200, 20));
  p.drawPolygon(triangle);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawRoundedRect(QRectF(28, 22, 8, 20), 3, 3);
  p.drawEllipse(QRectF(28, 45, 8, 8));
}

void Message(QPainter& p) {
  Disc(p, QColor(30, 140, 200), QColor(10, 70, 110));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(27, 12, 10, 10));
  p.drawRoundedRect(QRectF(27, 26, 10, 26), 3, 3);
}

// Each curve starts where the one before ended, and the last returns to the first point, so the
// outlines close. The inner flame is painted second to lie on the outer one.
void Fire(QPainter& p) {
  QPainterPath outer;
  outer.moveTo(32, 4);
  outer.cubicTo(44, 18, 56, 28, 54, 42);
  outer.cubicTo(52, 54, 42, 60, 32, 60);
  outer.cubicTo(20, 60, 10, 52, 10, 40);
  outer.cubicTo(10, 30, 18, 24, 20, 14);
  outer.cubicTo(26, 20, 26, 26, 26, 28);
  outer.cubicTo(30, 22, 32, 14, 32, 4);
  p.setPen(Outline(QColor(140, 30, 0), 2.5));
  p.setBrush(QColor(235, 80, 20));
  p.drawPath(outer);
  QPainterPath inner;
  inner.moveTo(32, 30);
  inner.cubicTo(40, 38, 44, 44, 42, 50);
  inner.cubicTo(40, 56, 24, 56, 22, 50);
  inner.cubicTo(20, 44, 28, 40, 32, 30);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 210, 60));
  p.drawPath(inner);
}

void Water(QPainter& p) {
  QPainterPath drop;
  drop.moveTo(32, 4);
  drop.cubicTo(40, 20, 52, 30, 52, 42);
  drop.cubicTo(52, 54, 42, 60, 32, 60);
  drop.cubicTo(22, 60, 12, 54, 12, 42);
  drop.cubicTo(12, 30, 24, 20, 32, 4);
  p.setPen(Outline(QColor(10, 60, 140), 2.5));
  p.setBrush(QColor(40, 130, 230));
  p.drawPath(drop);
  p.setPen(Outline(QColor(255, 255, 255, 200), 4));
  p.setBrush(Qt::NoBrush);
  // drawArc counts in sixteenths of a degree, counterclockwise from the right: this starts at the
  // left (180) and sweeps 70 degrees towards the bottom, a glint on the lower left.
  p.drawArc(QRectF(19, 34, 18, 18), 180 * 16, 70 * 16);
}

// Dome, rim, clapper and top knob share one pen and brush. DrawProgramIcon and LitBell draw this
// bell too, so a change here shows in their pictures.
void Bell(QPainter& p) {
  QPainterPath bell;
  bell.moveTo(14, 46);
  bell.cubicTo(18, 40, 16, 30, 18, 24);
  bell.cubicTo(20, 14, 26, 10, 32, 10);
  bell.cubicTo(38, 10, 44, 14, 46, 24);
  bell.cubicTo(48, 30, 46, 40, 50, 46);
  bell.closeSubpath();
  p.setPen(Outline(QColor(120, 85, 0), 2.5));
  p.setBrush(QColor(250, 190, 30));
  p.drawPath(bell);
  p.drawRoundedRect(QRectF(10, 45, 44, 6), 3, 3);
  p.drawEllipse(QRectF(27, 50, 10, 10));
  p.drawEllipse(QRectF(29, 4, 6, 6));
}

void Power(QPainter& p) {
  QPolygonF bolt;
  bolt << QPointF(38, 3) << QPointF(12, 36) << QPointF(30, 36) << QPointF(24, 61) << QPointF(52, 26)
       << QPointF(34, 26);
  p.setPen(Outline(QColor(110, 80, 0), 2.5));
  p.setBrush(QColor(255, 215, 0));
  p.drawPolygon(bolt);
}

void Temperature(QPainter& p) {
  p.setPen(Outline(QColor(90, 90, 90), 3));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(25, 4, 14, 42), 7, 7);
  p.setBrush(QColor(215, 30, 30));
  p.drawEllipse(QRectF(19, 38, 26, 22));
  p.setPen(Qt::NoPen);
  // Has no outline and reaches down to 42, into the bulb that starts at 38, so it covers the
  // bulb's edge and the two look joined.
  p.drawRect(QRectF(29, 18, 6, 24));
  p.setPen(Outline(QColor(90, 90, 90), 2));
  // Gives three marks, at 12, 19 and 26; the next, 33, is past the limit.
  for (int y = 12; y <= 32; y += 7) p.drawLine(QPointF(40, y), QPointF(46, y));
}

void Lock(QPainter& p) {
  p.setPen(Outline(QColor(70, 70, 80), 6));
  p.setBrush(Qt::NoBrush);
  // The half circle ends at half the height of its box, y = 6 + 17 = 23, where the two straight
  // legs take over. They run to 30, and the body drawn later from 28 covers their ends.
  p.drawArc(QRectF(18, 6, 28, 34), 0, 180 * 16);
  p.drawLine(QPointF(18, 23), QPointF(18, 30));
  p.drawLine(QPointF(46, 23), QPointF(46, 30));
  p.setPen(Outline(QColor(70, 50, 0), 2.5));
  p.setBrush(QColor(215, 160, 40));
  p.drawRoundedRect(QRectF(10, 28, 44, 32), 4, 4);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 40, 0));
  p.drawEllipse(QRectF(28, 36, 8, 8));
  p.drawRect(QRectF(30, 42, 4, 10));
}

// The origin moves to the centre so that the teeth can be drawn by rotation. Save and restore are
// needed because DrawListPicture may draw a badge with the same painter afterwards.
void Gear(QPainter& p) {
  p.save();
  p.translate(32, 32);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(110, 115, 125));
  // Eight turns of 45 degrees make a full circle. The teeth reach in to 15 units from the centre,
  // where the disc of radius 20 covers their inner ends.
  for (int i = 0; i < 8; ++i) {
    p.drawRoundedRect(QRectF(-5, -29, 10, 14), 2, 2);
    p.rotate(45);
  }
  p.setPen(Outline(QColor(60, 60, 70), 2.5));
  p.drawEllipse(QRectF(-20, -20, 40, 40));
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(-8, -8, 16, 16));
  p.restore();
}

void Fault(QPainter& p) {
  Disc(p, QColor(90, 90, 90), QColor(40, 40, 40));
  p.setPen(Outline(Qt::white, 8));
  p.drawLine(QPointF(21, 21), QPointF(43, 43));
  p.drawLine(QPointF(43, 21), QPointF(21, 43));
}

void NotObserved(QPainter& p) {
  // An unopened envelope with a blue dot: something new nobody has looked
  // at. White with a dark edge, it reads on every row colour.
  p.setPen(Outline(QColor(40, 40, 60), 3));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(5, 15, 50, 36), 3, 3);
  QPainterPath flap;
  flap.moveTo(6, 17);
  flap.lineTo(30, 37);
  flap.lineTo(54, 17);
  p.setBrush(Qt::NoBrush);
  p.drawPath(flap);
  // The white edge sets the dot off from the envelope's corner, which it overlaps.
  p.setPen(Outline(Qt::white, 2));
  p.setBrush(QColor(30, 100, 230));
  p.drawEllipse(QRectF(40, 4, 22, 22));
}

void Observed(QPainter& p) {
  // A white halo under the check keeps it readable on red or green rows.
  CheckMark(p, QRectF(6, 6, 52, 52), Qt::white, 15);
  CheckMark(p, QRectF(6, 6, 52, 52), QColor(20, 150, 40), 9);
}

// The order fixes the picture numbers: entry i serves the numbers 2i + 1 and 2i + 2, so a symbol
// moved or inserted here changes the picture of existing numbers.
const DrawFn kSymbols[] = {Normal, Alarm, Acknowledged, Message, Warning, Fire, Water,
                           Bell,   Power, Temperature,  Lock,    Gear,    Fault};

// An odd number gives the plain symbol, the even one after it the same symbol with a badge: 3 and
// 4 both take entry 1, Alarm, and 25 takes entry 12, Fault. The two named numbers are tested
// before the range check. Any other number outside 1 to 25 draws nothing and leaves the picture
// transparent.
void DrawListPicture(QPainter& p, int number) {
  if (number == kPictureNotObserved) return NotObserved(p);
  if (number == kPictureObserved) return Observed(p);
  if (number < 1 || number > 25) return;
  kSymbols[(number - 1) / 2](p);
  if (number % 2 == 0) {
    // The observed variant: a small check mark in a white badge.
    p.setPen(Outline(QColor(20, 110, 30), 2));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(34, 34, 28, 28));
    CheckMark(p, QRectF(38, 38, 20, 20), QColor(20, 140, 40), 5);
  }
}

// Calls make just when the key is new. Entries stay for the life of the program, so the table
// grows with the number of different sizes asked for.
QPixmap Cached(int kind, int number, int size, const std::function<QPixmap()>& make) {
  static QHash<quint64, QPixmap> cache;
  // Kind sits from bit 48 up, number in bits 32 to 47, size in the low 32: kind 2, number 1, size
  // 16 gives 0x0002000100000010. The cast to 16 bits keeps the sign bits of a negative number out
  // of the kind.
  const quint64 key = (quint64(kind) << 48) | (quint64(quint16(number)) << 32) | quint32(size);
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.insert(key, make());
  return *it;
}

void DrawProgramIcon(QPainter& p) {
  QPainterPath shield;
  shield.moveTo(32, 2);
  shield.lineTo(58, 10);
  shield.cubicTo(58, 36, 48, 52, 32, 62);
  shield.cubicTo(16, 52, 6, 36, 6, 10);
  shield.closeSubpath();
  p.setPen(Outline(QColor(10, 40, 100), 2.5));
  p.setBrush(QColor(30, 80, 170));
  p.drawPath(shield);
  p.save();
  // Moved before scaling, so the offset counts in canvas units: the bell's middle at x = 32 lands
  // at 14 + 0.56 * 32 = 31.92, close to the centre of the shield.
  p.translate(14, 12);
  p.scale(0.56, 0.56);
  Bell(p);
  p.restore();
}

void OutArrow(QPainter& p) {
  QPolygonF arrow;
  arrow << QPointF(6, 24) << QPointF(34, 24) << QPointF(34, 10) << QPointF(60, 32)
        << QPointF(34, 54) << QPointF(34, 40) << QPointF(6, 40);
  p.setPen(Outline(QColor(10, 50, 130), 2.5));
  p.setBrush(QColor(50, 120, 220));
  p.drawPolygon(arrow);
}

// OutArrow mirrored, each x replaced by 64 - x (the tip at 60 moves to 4), in green instead of
// blue.
void InArrow(QPainter& p) {
  QPolygonF arrow;
  arrow << QPointF(58, 24) << QPointF(30, 24) << QPointF(30, 10) << QPointF(4, 32)
        << QPointF(30, 54) << QPointF(30, 40) << QPointF(58, 40);
  p.setPen(Outline(QColor(10, 90, 30), 2.5));
  p.setBrush(QColor(40, 170, 70));
  p.drawPolygon(arrow);
}

void LitBell(QPainter& p) {
  p.setPen(Qt::NoPen);
  QRadialGradient glow(QPointF(32, 32), 32);
  glow.setColorAt(0.0, QColor(255, 60, 40));
  glow.setColorAt(0.7, QColor(220, 20, 20));
  // Same red with alpha 0, so the glow fades out over the outer 30 percent of the radius instead
  // of ending in a hard edge.
  glow.setColorAt(1.0, QColor(220, 20, 20, 0));
  p.setBrush(glow);
  p.drawEllipse(QRectF(0, 0, 64, 64));
  p.save();
  p.translate(8, 6);
  p.scale(0.75, 0.75);
  Bell(p);
  p.restore();
}

}  // namespace

// Sets up its own painter instead of using Render, whose plain function pointer cannot carry the
// number.
QPixmap ListPicture(int number, int size) {
  return Cached(1, number, size, [&] {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / kCanvas, size / kCanvas);
    DrawListPicture(p, number);
    return pixmap;
  });
}

// Status 1 and 3 show the alarm symbol, any other value the acknowledged one. The cache key holds
// just that choice, so there are at most two pictures per size.
QPixmap PopupStatusPicture(int status, int size) {
  const bool alerting = status == 1 || status == 3;
  return Cached(2, alerting ? 1 : 0, size,
                [&] { return Render(size, alerting ? Alarm : Acknowledged); });
}

QIcon ProgramIcon() {
  QIcon icon;
  // Drawn once per size: every window carries it, each popup included.
  for (int size : {16, 24, 32, 48, 64, 128})
    icon.addPixmap(Cached(4, 0, size, [&] { return Render(size, DrawProgramIcon); }));
  return icon;
}

// The icon is put together once, at the first call, and then shared. Its pixmaps come from the
// same cache entries as ProgramIcon's, as kind, number and size agree.
QIcon SmallProgramIcon() {
  static const QIcon icon = [] {
    QIcon small;
    for (int size : {16, 24, 32, 48})
      small.addPixmap(Cached(4, 0, size, [&] { return Render(size, DrawProgramIcon); }));
    return small;
  }();
  return icon;
}

// Index 1 gives the lit bell and 2 the program icon, both with a 22 pixel size added; any other
// index falls back to ProgramIcon.
QIcon TrayPicture(int index) {
  if (index == 1) {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64}) {
      icon.addPixmap(Cached(5, 0, size, [&] { return Render(size, LitBell); }));
    }
    return icon;
  }
  if (index == 2) {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64})
      icon.addPixmap(Cached(4, 0, size, [&] { return Render(size, DrawProgramIcon); }));
    return icon;
  }
  return ProgramIcon();
}

// Picture 1 is the outward arrow; every other value gives the inward one.
QPixmap DirectionPicture(int picture, int size) {
  return Cached(3, picture, size, [&] { return Render(size, picture == 1 ? OutArrow : InArrow); });
}

}  // namespace orv::art

namespace orv {

// Red is in the lowest byte, then green, then blue: 0x00FF8040 becomes red 64, green 128, blue
// 255. The top byte is ignored and the colour is opaque.
QColor ColourToQColor(int32_t colour) {
  return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

}  // namespace orv
