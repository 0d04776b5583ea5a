/*
 * Draws one bar per hour, scaled so that the highest count fills the height. The setters only
 * store their values and ask for a repaint; paintEvent works out the whole layout anew from the
 * current size, font and palette, so no geometry is kept that a resize could make stale.
 */
#include "shell/qt/hour_chart.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <algorithm>

namespace orv {

namespace {

// "YYYY-MM-DD HH:00".
QString HourText(JournalSeconds at) {
  // Keeps the 14 characters up to and including the colon and puts "00" for the minutes.
  return QString::fromStdString(FormatJournalSeconds(at).substr(0, 14) + "00");
}

}  // namespace

cHourChart::cHourChart(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void cHourChart::SetCaption(const QString& caption) {
  m_Caption = caption;
  update();
}

void cHourChart::SetHours(JournalSeconds firstHour, std::vector<int64_t> perHour) {
  m_FirstHour = firstHour;
  m_PerHour = std::move(perHour);
  update();
}

QSize cHourChart::sizeHint() const { return {480, 8 * fontMetrics().height()}; }

QSize cHourChart::minimumSizeHint() const { return {160, 5 * fontMetrics().height()}; }

void cHourChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& pal = palette();
  painter.fillRect(rect(), pal.color(QPalette::Base));
  painter.setPen(pal.color(QPalette::Text));
  const QFontMetrics metrics(font());
  const int line = metrics.height();
  const int margin = 4;
  const int64_t highest =
      m_PerHour.empty() ? 0 : *std::max_element(m_PerHour.begin(), m_PerHour.end());

  // The caption above the bars, the highest count at the right end of the
  // dotted line the highest bar reaches, the first and last hour below.
  const QRect top(margin, margin, width() - 2 * margin, line);
  painter.drawText(top, Qt::AlignLeft, m_Caption);
  painter.drawText(top, Qt::AlignRight, QString::number(highest));
  const QRect area(margin, margin + line + 2, width() - 2 * margin,
                   height() - 2 * margin - 2 * line - 4);
  // Too small for bars: the caption and highest count are already drawn, the rest is left out.
  if (area.width() < 2 || area.height() < 2) return;
  painter.drawLine(area.bottomLeft(), area.bottomRight());
  // Also keeps the division by the highest count below from meeting zero.
  if (m_PerHour.empty() || highest <= 0) return;
  painter.save();
  painter.setPen(QPen(pal.color(QPalette::Mid), 1, Qt::DotLine));
  painter.drawLine(area.topLeft(), area.topRight());
  painter.restore();

  const int count = static_cast<int>(m_PerHour.size());
  const double step = static_cast<double>(area.width()) / count;
  const QColor bar = pal.color(QPalette::Highlight);
  for (int i = 0; i < count; ++i) {
    const int64_t value = m_PerHour[static_cast<std::size_t>(i)];
    if (value <= 0) continue;
    // At least one pixel, so a lone alarm beside a big peak stays visible: 1 of 200 in a height of
    // 58 gives 0.29, drawn as 1.
    const int h =
        std::max(1, static_cast<int>(static_cast<double>(area.height()) *
                                     static_cast<double>(value) / static_cast<double>(highest)));
    // Both edges are computed from the bar's index, so rounding does not add up: 4 bars in 10
    // pixels start at 0, 2, 5 and 7. With more hours than pixels, bars share a column and the
    // tallest shows.
    const int x0 = area.left() + static_cast<int>(i * step);
    const int x1 = area.left() + static_cast<int>((i + 1) * step);
    // A gap between bars while they are wide enough to show one.
    const int w = std::max(1, x1 - x0 - (step >= 4 ? 1 : 0));
    painter.fillRect(QRect(x0, area.bottom() - h + 1, w, h), bar);
  }
  const QRect labels(area.left(), area.bottom() + 2, area.width(), line);
  painter.drawText(labels, Qt::AlignLeft, HourText(m_FirstHour));
  if (count > 1) {
    // A single hour is labelled once. For 24 bars from 00:00 the right label is 23 hours later,
    // the start of the last hour.
    painter.drawText(labels, Qt::AlignRight,
                     HourText(m_FirstHour + static_cast<JournalSeconds>(count - 1) * 3600));
  }
}

}  // namespace orv
