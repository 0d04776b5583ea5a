#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "journal/alarm_rates.h"

namespace orv {

// A small bar chart of alarms per hour, painted by hand: one bar per hour
// from the first hour on, the highest count and the first and last hour
// written beside the bars.
class cHourChart final : public QWidget {
  Q_OBJECT
 public:
  explicit cHourChart(QWidget* parent = nullptr);

  void SetCaption(const QString& caption);
  void SetHours(JournalSeconds firstHour, std::vector<int64_t> perHour);
  const std::vector<int64_t>& Hours() const { return m_PerHour; }
  JournalSeconds FirstHour() const { return m_FirstHour; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString m_Caption;
  JournalSeconds m_FirstHour = 0;
  std::vector<int64_t> m_PerHour;
};

}  // namespace orv
