// The alarm list widget over a list of many rows. Prints one line per
// figure: "<what>: <value> <unit>".

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/catalogue.h"
#include "foundation/inifile.h"
#include "foundation/settings.h"
#include "shell/qt/alarm_list_widget.h"
#include "store/alarm_filter.h"
#include "store/alarm_list.h"
#include "store/category_setting.h"

namespace {

using Clock = std::chrono::steady_clock;

// Reads the steady clock on each call, so two calls with the same start give different values. The
// result keeps its fraction of a millisecond, which the per-alarm figures need when they scale it
// to microseconds.
double Ms(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// The texts follow from i through different divisors, so they repeat at different intervals. For i
// = 1000 the status is 0, the station 23 (1000 - 977), the area 8 (1000 - 992) and the category
// TECHNICAL. Condition 3 is left unset.
orv::AlarmPtr NewAlarm(long i, orv::DateTime now) {
  auto alarm = std::make_shared<orv::cOrvaneRecieverAlarm>(now);
  alarm->m_Alarm.m_Status = static_cast<int16_t>(i % 4);
  alarm->m_Alarm.m_TimeStampFromSCADA = now;
  alarm->m_Alarm.SetCondition(0, "Pump station " + std::to_string(i % 977) + " high level");
  alarm->m_Alarm.SetCondition(1, "Area " + std::to_string(i % 31));
  alarm->m_Alarm.SetCondition(2, i % 3 == 0 ? "FIRE" : "TECHNICAL");
  alarm->m_Alarm.SetCondition(4, "Level 3.4 m");
  alarm->m_Sender = "AS1";
  return alarm;
}

}  // namespace

// The phases run on one list, one widget and one running time, so each starts from the state the
// one before it left: rows added by the refresh rounds stay, and the sort by t0 holds until the
// flood. Moving a phase changes what the later figures measure.
int main(int argc, char** argv) {
  // Read before QApplication is built, because that takes argc by reference and may remove
  // arguments it recognises. Text that is not a number gives 0 rows.
  const long rows = argc > 1 ? std::atol(argv[1]) : 100000;
  QApplication app(argc, argv);

  // The process id keeps runs at the same time apart. The trailing slash lets file names be
  // appended directly.
  const std::string dir = "/tmp/orv-bench-list-" + std::to_string(::getpid()) + "/";
  std::system(("mkdir -p " + dir).c_str());
  const std::string iniPath = dir + "OrvReceiver.INI";
  // The order matters further down: t0 stands at index 3, counted from 0, and the sort phase
  // clicks that section.
  orv::WriteIniString("General", "Columns",
                      "StateIcon,Observed,AlarmDateTime,t0,t1,t2,t4,StateText,DateTime", iniPath);
  orv::WriteIniString("General", "DateFormat", "YYYY-MM-DD", iniPath);
  orv::WriteIniString("General", "TimeFormat", "HH:NN:SS", iniPath);
  orv::WriteIniString("CategorySpecificSetting_FIRE", "BackColor_Active", "255,0,0", iniPath);
  orv::WriteIniString("CategorySpecificSetting_FIRE", "FontBold_Active", "1", iniPath);
  orv::cIniFile ini(iniPath);
  orv::cTextCatalogue texts;
  orv::cCategorySettings categories;
  categories.Build(ini, dir);
  orv::cAlarmList list(categories, texts);
  const orv::cReceiverSettings settings = orv::ReadReceiverSettings(ini);

  orv::cAlarmListWidget widget(list);
  widget.resize(1100, 420);
  widget.show();
  list.SetUp(settings, ini);
  list.SetDefaultFont(categories.Default());

  // A DateTime counts days, so 1.0 / 86400.0 is one second. Every alarm is a second later than the
  // one before it, through all phases; 100000 rows span about 1.16 days.
  orv::DateTime now = 45000.0;
  auto t = Clock::now();
  list.BeginBatch();
  // Building the alarms falls inside the measured time too.
  for (long i = 0; i < rows; ++i) {
    list.AddAlarmToList(NewAlarm(i, now));
    now += 1.0 / 86400.0;
  }
  list.EndBatch();
  std::printf("load of %ld rows (one reset): %.1f ms\n", rows, Ms(t));

  t = Clock::now();
  // grab() renders the widget at once into a pixmap, which is dropped here. That puts the painting
  // inside the measured time although no event loop is running yet.
  widget.grab();
  std::printf("first paint: %.1f ms\n", Ms(t));

  // New alarms at the limit: add, push the oldest out, bring into view.
  const int flood = 2000;
  t = Clock::now();
  for (int i = 0; i < flood; ++i) {
    const orv::AlarmPtr alarm = NewAlarm(rows + i, now);
    list.AddAlarmToList(alarm);
    // The oldest row is the last one in descending order and row 0 otherwise. One row out for each
    // one in keeps the row count steady.
    list.RemoveRecord(list.RecordAt(list.SortDescending() ? list.RowCount() - 1 : 0));
    list.BringIntoView(*alarm);
    now += 1.0 / 86400.0;
  }
  // Total milliseconds to microseconds per alarm: 50 ms over 2000 alarms is 50 * 1000 / 2000 = 25
  // us.
  std::printf("new alarm, own cost: %.1f us\n", Ms(t) * 1000.0 / flood);
  // The same with a row selected by the operator before each alarm.
  t = Clock::now();
  for (int i = 0; i < flood; ++i) {
    // Selected anew in every round, so that each add and removal meets a selection. The cost of
    // selecting is part of the figure.
    list.SetRowSelected(5, true);
    const orv::AlarmPtr alarm = NewAlarm(rows + flood + 100 + i, now);
    list.AddAlarmToList(alarm);
    list.RemoveRecord(list.RecordAt(list.SortDescending() ? list.RowCount() - 1 : 0));
    list.BringIntoView(*alarm);
    now += 1.0 / 86400.0;
  }
  std::printf("new alarm with a selected row, own cost: %.1f us\n", Ms(t) * 1000.0 / flood);

  // The refresh of the next tick: one reset and the repaint it causes.
  double worst = 0;
  for (int round = 0; round < 5; ++round) {
    // Added before the clock starts, so the figure leaves out the cost of adding. Nothing is
    // removed here, and the list grows by one row a round.
    list.AddAlarmToList(NewAlarm(rows + flood + round, now));
    t = Clock::now();
    list.Populate();
    widget.ApplyPendingChanges();
    widget.grab();
    worst = std::max(worst, Ms(t));
  }
  std::printf("refresh with repaint (worst of 5): %.1f ms\n", worst);

  t = Clock::now();
  widget.verticalScrollBar()->setValue(widget.verticalScrollBar()->maximum() / 2);
  widget.grab();
  std::printf("scroll to the middle and paint: %.1f ms\n", Ms(t));

  t = Clock::now();
  // Emitting the header's own signal takes the path of a mouse click without needing a mouse
  // event.
  emit widget.horizontalHeader()->sectionClicked(3);  // t0, by text
  widget.grab();
  std::printf("user sort by text column with repaint: %.1f ms\n", Ms(t));

  worst = 0;
  for (int round = 0; round < 3; ++round) {
    list.AddAlarmToList(NewAlarm(rows + flood + 10 + round, now));
    t = Clock::now();
    list.Populate();
    widget.ApplyPendingChanges();
    widget.grab();
    worst = std::max(worst, Ms(t));
  }
  std::printf("refresh with repaint while sorted by the user (worst of 3): %.1f ms\n", worst);

  t = Clock::now();
  list.SelectAll();
  widget.grab();
  std::printf("select all with repaint: %.1f ms\n", Ms(t));

  // The operator types a filter text, one key at a time: each key filters
  // every row again and repaints.
  list.ClearSelection();
  worst = 0;
  double total = 0;
  const std::string typed = "station 97";
  // Goes through the prefixes "s", "st" and so on up to all 10 characters. The full text occurs in
  // the alarms whose i % 977 is 97 or 970 to 976, so in about 8 of every 977.
  for (std::size_t n = 1; n <= typed.size(); ++n) {
    orv::cAlarmFilter filter;
    filter.SetText(typed.substr(0, n));
    t = Clock::now();
    widget.SetFilter(filter);
    widget.grab();
    const double ms = Ms(t);
    worst = std::max(worst, ms);
    total += ms;
  }
  std::printf("filter per typed key with repaint (worst of %zu): %.1f ms\n", typed.size(), worst);
  std::printf("filter per typed key with repaint (mean): %.1f ms\n", total / typed.size());
  std::printf("rows shown after typing: %d of %d\n", widget.Model()->rowCount(), list.RowCount());

  {
    // Set before the clock starts, so the rounds measure a refresh under a standing filter and not
    // the setting of it. "high" is in condition 0 of every alarm, so the text must be matched but
    // excludes none by itself.
    orv::cAlarmFilter filter;
    filter.m_UnacknowledgedOnly = true;
    filter.m_ActiveOnly = true;
    filter.m_Category = "fire";
    filter.SetText("high");
    widget.SetFilter(filter);
    worst = 0;
    for (int round = 0; round < 3; ++round) {
      list.AddAlarmToList(NewAlarm(rows + flood + 20 + round, now));
      t = Clock::now();
      list.Populate();
      widget.ApplyPendingChanges();
      widget.grab();
      worst = std::max(worst, Ms(t));
    }
    std::printf("refresh with repaint while filtered (worst of 3): %.1f ms\n", worst);
  }
  // Backspace over the whole text: each key widens the filter, so every row
  // of the list is matched again.
  worst = 0;
  // The test comes before the decrement, so the body sees 9 down to 0 and the unsigned n never
  // wraps inside it. The first round also replaces the combined filter set above, and the last one
  // has an empty text.
  for (std::size_t n = typed.size(); n-- > 0;) {
    orv::cAlarmFilter filter;
    filter.SetText(typed.substr(0, n));
    t = Clock::now();
    widget.SetFilter(filter);
    widget.grab();
    worst = std::max(worst, Ms(t));
  }
  std::printf("filter per erased key with repaint (worst of %zu): %.1f ms\n", typed.size(), worst);
  widget.SetFilter(orv::cAlarmFilter{});

  // Key response in a flood: alarms arrive at kRate a second through the
  // event loop (add, push the oldest out, bring into view), with the list's
  // refresh on its own timer and the play timer's tick; every 100 ms a key
  // press is posted to the list, and the delay until the list handles it is
  // noted.
  list.ClearSelection();
  widget.Model()->sort(-1, Qt::AscendingOrder);  // back to the list's order
  constexpr int kRate = 10000;
  constexpr int kSeconds = 5;
  // Holds at most one outstanding key press. The filter runs before the widget's own handler, so a
  // delay ends when the key is delivered, not when its handling is done. Returning false lets the
  // widget still get the event.
  struct KeyProbe : QObject {
    std::vector<double> delays;
    Clock::time_point posted;
    bool waiting = false;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::KeyPress && waiting) {
        delays.push_back(Ms(posted));
        waiting = false;
      }
      return false;
    }
  } probe;
  widget.installEventFilter(&probe);
  widget.setFocus();
  long sent = 0;
  const auto floodStart = Clock::now();
  QTimer arrivals;
  QObject::connect(&arrivals, &QTimer::timeout, [&] {
    // The number of alarms due by now, so a late timeout catches up in one go: at 25 ms 250 are
    // due, and with 100 sent the loop adds 150. It is fixed before the loop, so slow adding cannot
    // keep one timeout running on.
    const double due = Ms(floodStart) * kRate / 1000.0;
    for (; sent < due; ++sent) {
      const orv::AlarmPtr alarm = NewAlarm(sent, now);
      list.AddAlarmToList(alarm);
      list.RemoveRecord(list.RecordAt(list.SortDescending() ? list.RowCount() - 1 : 0));
      list.BringIntoView(*alarm);
      now += 1.0 / 86400.0;
    }
  });
  arrivals.start(1);
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { list.Populate(); });
  tick.start(500);
  QTimer keys;
  QObject::connect(&keys, &QTimer::timeout, [&] {
    // A new key would overwrite the posted time of the one still queued. A long stall therefore
    // counts as one long delay, and fewer than the nominal 50 keys may be noted.
    if (probe.waiting) return;
    probe.posted = Clock::now();
    probe.waiting = true;
    // Posted rather than sent, so the key waits its turn in the event queue behind the flood's
    // work. The queue takes ownership of the event, which is why it is made with new.
    QCoreApplication::postEvent(&widget,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  });
  keys.start(100);
  QTimer::singleShot(kSeconds * 1000, &app, &QCoreApplication::quit);
  app.exec();
  arrivals.stop();
  // Both at() and the worst value, taken from the back, rely on ascending order.
  std::sort(probe.delays.begin(), probe.delays.end());
  // Rounds the position down: with 50 delays, q = 0.5 gives 24.5 and so index 24. The empty case
  // is split off because size() - 1 would wrap.
  const auto at = [&](double q) {
    return probe.delays.empty() ? 0.0
                                : probe.delays[static_cast<size_t>(q * (probe.delays.size() - 1))];
  };
  // Divides by the time that really passed, so the rate printed is the one reached and not kRate.
  std::printf("flood: %.0f alarms/s for %d s, %zu key presses\n", sent * 1000.0 / Ms(floodStart),
              kSeconds, probe.delays.size());
  std::printf("key response during the flood: median %.1f ms, worst %.1f ms\n", at(0.5),
              probe.delays.empty() ? 0.0 : probe.delays.back());

  std::system(("rm -rf " + dir).c_str());
  return 0;
}
