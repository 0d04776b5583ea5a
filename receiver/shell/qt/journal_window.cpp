/*
 * Reads a range of journal days in short slices on the event loop and shows both the lines that
 * match the search and alarm figures for the whole range. A changed date or search restarts
 * m_Settle, whose timeout runs StartReading; that sets up a fresh run and starts m_ReadTimer.
 * ReadSlice then feeds the list model and the counter until no day is left, and FinishReading
 * shows the figures and emits ReadFinished. The query, day list, position and counter belong to
 * one run and are replaced together. The export reads the journal again on its own.
 */
#include "shell/qt/journal_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "foundation/catalogue.h"
#include "foundation/datetime.h"
#include "foundation/text.h"
#include "journal/journal_csv.h"
#include "shell/qt/artwork.h"
#include "shell/qt/hour_chart.h"
#include "shell/qt/journal_model.h"
#include "shell/qt/qt_text.h"

namespace orv {

namespace {

// Day files read per turn of the event loop at most this long (a single
// day file is always read whole).
constexpr int kSliceMilliseconds = 40;
// How long the dates and the search must rest before a reading starts, so that typing a word
// quickly reads the journal once and not once per letter.
constexpr int kSettleMilliseconds = 300;

QDate ToQDate(const cJournalDate& d) { return QDate(d.year, d.month, d.day); }
cJournalDate ToJournalDate(const QDate& d) { return cJournalDate{d.year(), d.month(), d.day()}; }

cJournalDate DayOf(JournalSeconds at) {
  // Rounds down for times before day 0 too: -1 becomes -86400 / 86400 = day -1, where plain
  // division would give day 0. 86399 is still day 0 and 86400 is day 1.
  const int64_t day = (at >= 0 ? at : at - 86399) / 86400;
  const cCivilTime t = CivilFromDateTime(static_cast<DateTime>(day));
  return cJournalDate{t.year, t.month, t.day};
}

QString Utf8(const std::string& utf8) { return QString::fromStdString(utf8); }

// "YYYY-MM-DD HH:NN" of a 10-minute period.
QString PeriodText(JournalSeconds at) { return Utf8(FormatJournalSeconds(at).substr(0, 16)); }

QString AlarmName(const std::string& sender, const std::string& text) {
  return ToQString(sender) + QStringLiteral("  ") + ToQString(text);
}

QString Count(int64_t value) { return QString::number(value); }

}  // namespace

cJournalWindow::cJournalWindow(const cTextCatalogue& texts, cJournalSources sources,
                               std::size_t listCap, QWidget* parent)
    : QWidget(parent, Qt::Window), m_Texts(texts), m_Sources(std::move(sources)) {
  setObjectName(QStringLiteral("Orvane_Receiver_Journal"));
  setWindowTitle(Text(TextId::kJournalTitle, "Journal"));
  setWindowIcon(art::ProgramIcon());

  // Both dates start at today, so the window opens with one day's journal. Without a clock
  // function it starts at day 0.
  const QDate today = ToQDate(DayOf(m_Sources.now ? m_Sources.now() : 0));
  auto dateEdit = [&] {
    auto* edit = new QDateEdit(today, this);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    return edit;
  };
  m_From = dateEdit();
  m_To = dateEdit();
  m_Search = new QLineEdit(this);
  m_Search->setPlaceholderText(Text(TextId::kJournalSearch, "Search"));
  m_Search->setClearButtonEnabled(true);
  m_NewestFirst = new QCheckBox(Text(TextId::kJournalNewestFirst, "Newest first"), this);
  m_NewestFirst->setChecked(true);
  m_Export = new QPushButton(Text(TextId::kJournalExport, "Export CSV\u2026"), this);

  auto* bar = new QHBoxLayout;
  auto* fromLabel = new QLabel(Text(TextId::kJournalFrom, "From"), this);
  fromLabel->setBuddy(m_From);
  auto* toLabel = new QLabel(Text(TextId::kJournalTo, "To"), this);
  toLabel->setBuddy(m_To);
  bar->addWidget(fromLabel);
  bar->addWidget(m_From);
  bar->addWidget(toLabel);
  bar->addWidget(m_To);
  bar->addWidget(m_Search, 1);
  bar->addWidget(m_NewestFirst);
  bar->addWidget(m_Export);

  m_Model = new cJournalModel(listCap, this);
  m_Model->SetHeaders({Text(TextId::kJournalColumnDate, "Date"),
                       Text(TextId::kJournalColumnTime, "Time"),
                       Text(TextId::kJournalColumnText, "Text")});
  m_List = new QTableView(this);
  m_List->setModel(m_Model);
  m_List->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_List->setWordWrap(false);
  m_List->setShowGrid(false);
  m_List->setAlternatingRowColors(true);
  m_List->verticalHeader()->hide();
  // Fixed row heights: the view then never measures the rows of a long range.
  m_List->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  m_List->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  m_List->horizontalHeader()->setStretchLastSection(true);
  m_List->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  const int digits = fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 16;
  m_List->setColumnWidth(cJournalModel::kDate, digits);
  m_List->setColumnWidth(cJournalModel::kTime,
                         fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 16);

  m_Figures = new QTreeWidget(this);
  m_Figures->setColumnCount(2);
  m_Figures->setHeaderLabels(
      {Text(TextId::kFigureColumnName, "Figure"), Text(TextId::kFigureColumnValue, "Value")});
  m_Figures->setRootIsDecorated(true);
  m_Figures->setUniformRowHeights(true);
  m_Chart = new cHourChart(this);
  m_Chart->SetCaption(Text(TextId::kFigurePerHour, "Alarms per hour"));

  auto* figuresPage = new QWidget(this);
  auto* figuresLayout = new QVBoxLayout(figuresPage);
  figuresLayout->addWidget(m_Figures, 3);
  figuresLayout->addWidget(m_Chart, 1);

  m_Tabs = new QTabWidget(this);
  m_Tabs->addTab(m_List, Text(TextId::kJournalLinesTab, "Lines"));
  m_Tabs->addTab(figuresPage, Text(TextId::kJournalFiguresTab, "Figures"));

  m_Status = new QLabel(this);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(m_Tabs, 1);
  layout->addWidget(m_Status);
  resize(900, 560);
  // Opened to look something up: the search takes the first keys.
  m_Search->setFocus();

  // Starting a single-shot timer that is already running restarts it, so the wait counts from the
  // last change.
  m_Settle.setSingleShot(true);
  m_Settle.setInterval(kSettleMilliseconds);
  // An interval of 0 fires again as soon as the event loop has handled what is waiting, which lets
  // input and painting in between slices.
  m_ReadTimer.setInterval(0);
  connect(&m_Settle, &QTimer::timeout, this, [this] { StartReading(); });
  connect(&m_ReadTimer, &QTimer::timeout, this, [this] { ReadSlice(); });
  connect(m_From, &QDateEdit::dateChanged, this, [this](const QDate& date) {
    // Keeps the range in order by moving the other end along: From set to the 10th with To on the
    // 5th moves To to the 10th. To's own handler then finds the order right, so the two do not
    // keep setting each other.
    if (m_To->date() < date) m_To->setDate(date);
    m_Settle.start();
  });
  connect(m_To, &QDateEdit::dateChanged, this, [this](const QDate& date) {
    if (m_From->date() > date) m_From->setDate(date);
    m_Settle.start();
  });
  connect(m_Search, &QLineEdit::textChanged, this, [this] { m_Settle.start(); });
  connect(m_NewestFirst, &QCheckBox::toggled, this, [this](bool newestFirst) {
    // The order is only a matter of display, so the journal is not read again.
    m_Model->SetNewestFirst(newestFirst);
    m_List->scrollToTop();
  });
  connect(m_Export, &QPushButton::clicked, this, [this] { ExportCsv(); });

  // This only prepares the run; the first slice comes with a later turn of the event loop, so a
  // caller can still connect to ReadFinished after construction.
  StartReading();
}

cJournalWindow::~cJournalWindow() = default;

QString cJournalWindow::Text(TextId id, const char* fallback) const {
  // A catalogue of an older release may lack the journal's texts.
  const std::string text = m_Texts.GetText(id);
  // An empty text or one starting with "*** " counts as missing. The fallbacks are read as UTF-8
  // because some hold an ellipsis.
  if (text.empty() || text.starts_with("*** ")) return QString::fromUtf8(fallback);
  return ToQString(text);
}

cJournalQuery cJournalWindow::Query() const {
  // Takes the dates and search as they stand now; the search is converted from UTF-8 for
  // comparison with the journal's text.
  return cJournalQuery{ToJournalDate(m_From->date()), ToJournalDate(m_To->date()),
                       FromUtf8(m_Search->text().toStdString())};
}

void cJournalWindow::Refresh() {
  // Reads at once, without the wait, and cancels a pending start so that the same range is not
  // read twice.
  m_Settle.stop();
  StartReading();
}

void cJournalWindow::StartReading() {
  // May be called while a reading is under way: everything the slices work from is replaced here,
  // so the next slice begins at the first day of the new range.
  m_Settle.stop();
  // A snapshot for this run: dates changed while it is going on do not affect its figures.
  m_Query = Query();
  // Done once here because ReadSlice compares it with each line.
  m_UpperFilter = UpperCase(m_Query.filter);
  // A folder that cannot be listed is only noted. The run still goes on to FinishReading, which
  // chooses the message, so ReadFinished comes in that case too.
  m_FolderReadable = ListJournalDays(m_Sources.logFolder, m_Query.from, m_Query.to, m_Days);
  m_NextDay = 0;
  // A new counter for each run, so that nothing counted in an abandoned one is carried over.
  m_Counter = std::make_unique<cAlarmRateCounter>(m_Sources.markers, m_Sources.settings);
  m_Model->Clear();
  m_Status->setText(Text(TextId::kJournalReading, "Reading the journal\u2026"));
  m_ReadTimer.start();
}

void cJournalWindow::ReadSlice() {
  QElapsedTimer elapsed;
  elapsed.start();
  std::string folder = m_Sources.logFolder;
  // An empty folder stays empty, as adding a slash would point at the root folder.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  std::vector<cJournalLine> listed;
  // The time is checked before a file, never within one: at 15 ms per file, three are read (0, 15
  // and 30 ms are under the limit) and the slice ends at 45.
  while (m_NextDay < m_Days.size() && elapsed.elapsed() < kSliceMilliseconds) {
    const auto& [date, name] = m_Days[m_NextDay++];
    // The figures count every line of the range; the list only the lines
    // the search finds.
    ReadJournalDay(folder + name, date, std::string(), [&](const cJournalLine& line) {
      // Counting comes before the search test; otherwise a search would change the figures.
      m_Counter->Add(line);
      if (ContainsNoCase(line.m_Text, m_UpperFilter)) listed.push_back(line);
    });
  }
  // One call per slice gives the view one change to handle and not one per line. Append expects
  // lines newer than those it holds, so the days must come in date order.
  m_Model->Append(std::move(listed));
  // Also reached in the very first slice when the range has no day files.
  if (m_NextDay >= m_Days.size()) FinishReading();
}

void cJournalWindow::FinishReading() {
  // The timer repeats, so without this it would go on firing and finish the same run again and
  // again.
  m_ReadTimer.stop();
  const JournalSeconds now = m_Sources.now ? m_Sources.now() : 0;
  // Uses the end date of the range that was read, not the one in the date field, which may have
  // changed since.
  ShowFigures(m_Counter->Figures(now, m_Query.to));
  if (!m_FolderReadable) {
    m_Status->setText(Text(TextId::kJournalNoFolder, "The journal folder cannot be read:") +
                      QLatin1Char(' ') + QString::fromStdString(m_Sources.logFolder));
  } else {
    // Counts the lines listed, after search and cap, not all lines of the range. With a cap of
    // 1000 and 1500 matches it says 1000, and the part about the cap follows.
    QString status = Text(TextId::kJournalLineCount, "%1 lines").arg(m_Model->rowCount());
    if (m_Model->Dropped() > 0) {
      status += QStringLiteral("; ") +
                Text(TextId::kJournalCapped,
                     "only the newest %1 lines are listed: narrow the range or search")
                    .arg(static_cast<qulonglong>(m_Model->Cap()));
    }
    m_Status->setText(status);
  }
  // Comes last, so a receiver of the signal finds the list, figures and status line already up to
  // date.
  emit ReadFinished();
}

void cJournalWindow::ShowFigures(const cAlarmRateFigures& f) {
  const cAlarmRateSettings& s = m_Sources.settings;
  m_Figures->clear();
  auto add = [this](QTreeWidgetItem* parent, const QString& name, const QString& value) {
    // A null parent makes a top-level row. Either way the tree owns the item, and the clear above
    // deletes those of the previous run.
    auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_Figures);
    item->setText(0, name);
    item->setText(1, value);
    return item;
  };
  const QString none = Text(TextId::kFigureNone, "none");
  const QString dash = QStringLiteral("-");
  auto staleItems = [&](QTreeWidgetItem* parent, const std::vector<cStaleAlarm>& stale) {
    for (const cStaleAlarm& a : stale) {
      // Start time, then duration: an alarm from 08:00 until 11:00 has 10800 seconds to format.
      QString value = Utf8(FormatJournalSeconds(a.since)) + QStringLiteral(", ") +
                      Utf8(FormatDuration(static_cast<double>(a.until - a.since)));
      if (a.stillActive)
        value += QStringLiteral(", ") + Text(TextId::kFigureStillActive, "still active");
      add(parent, AlarmName(a.sender, a.text), value);
    }
  };

  add(nullptr, Text(TextId::kFigureAlarms, "Alarms received"), Count(f.alarms));
  // With no period at all there is no start time to name, so a dash is shown.
  add(nullptr, Text(TextId::kFigureLatest, "Alarms in the latest 10 minutes"),
      f.periods > 0
          ? Count(f.latest) + QStringLiteral(" (") + PeriodText(f.latestStart) + QStringLiteral(")")
          : dash);
  // A peak of 0 belongs to no particular period and is shown without a time.
  add(nullptr, Text(TextId::kFigurePeak, "Most alarms in 10 minutes"),
      f.peak > 0
          ? Count(f.peak) + QStringLiteral(" (") + PeriodText(f.peakStart) + QStringLiteral(")")
          : Count(0));
  add(nullptr, Text(TextId::kFigureAverage, "Average alarms per 10 minutes"),
      QString::number(f.AveragePerPeriod(), 'f', 2));
  // The share is a fraction: 0.0208 is shown as 2.1 %.
  add(nullptr,
      Text(TextId::kFigureFlood, "10-minute periods in flood (more than %1 alarms)")
          .arg(s.FloodAlarms),
      Count(f.floodPeriods) + QStringLiteral(" / ") + Count(f.periods) + QStringLiteral(" (") +
          QString::number(100.0 * f.FloodShare(), 'f', 1) + QStringLiteral(" %)"));

  QTreeWidgetItem* top = add(nullptr, Text(TextId::kFigureTop, "Most frequent alarms"),
                             f.top.empty() ? none : Count(static_cast<int64_t>(f.top.size())));
  for (const cAlarmCount& a : f.top) add(top, AlarmName(a.sender, a.text), Count(a.count));

  // Each arg call fills the lowest placeholder left, so %1 is the number of alarms and %2 the
  // seconds even where a translation puts them in another order.
  QTreeWidgetItem* chattering =
      add(nullptr,
          Text(TextId::kFigureChattering, "Chattering alarms (%1 or more within %2 s)")
              .arg(s.ChatterAlarms)
              .arg(s.ChatterSeconds),
          Count(static_cast<int64_t>(f.chattering.size())));
  for (const cChatteringAlarm& a : f.chattering) {
    add(chattering, AlarmName(a.sender, a.text),
        Count(a.mostInWindow) + QStringLiteral(" (") + Utf8(FormatJournalSeconds(a.firstAt)) +
            QStringLiteral(")"));
  }

  const QString staleLabel =
      Text(TextId::kFigureStale, "Alarms active for more than %1 h").arg(s.StaleHours);
  // The inner call creates the heading row with its count, and the alarms are then hung below it.
  staleItems(add(nullptr, staleLabel, Count(static_cast<int64_t>(f.stale.size()))), f.stale);

  // Without an acknowledged alarm there is no median; a zero would read as acknowledged at once.
  add(nullptr, Text(TextId::kFigureAckMedian, "Time to acknowledge, median"),
      f.acknowledged > 0 ? Utf8(FormatDuration(f.medianAckSeconds)) : dash);
  add(nullptr, Text(TextId::kFigureAckP90, "Time to acknowledge, 90th percentile"),
      f.acknowledged > 0 ? Utf8(FormatDuration(f.p90AckSeconds)) : dash);
  add(nullptr, Text(TextId::kFigureAcknowledged, "Acknowledged"), Count(f.acknowledged));
  add(nullptr, Text(TextId::kFigureNotAcknowledged, "Not acknowledged"), Count(f.notAcknowledged));
  add(nullptr, Text(TextId::kFigureAckUnseen, "Acknowledged, received before the range"),
      Count(f.acknowledgedUnseen));

  // What the journal of the range cannot tell: the alarms held now, also
  // those received before the range.
  if (m_Sources.listedAlarms) {
    // The list is a picture of this moment, so its ages are measured to the present and not to the
    // end of the range.
    const JournalSeconds now = m_Sources.now ? m_Sources.now() : 0;
    const cListedAlarmFigures listed = CountListedAlarms(m_Sources.listedAlarms(), now, s);
    QTreeWidgetItem* list =
        add(nullptr, Text(TextId::kFigureListNow, "In the alarm list now"), Count(listed.alarms));
    add(list, Text(TextId::kFigureNotAcknowledged, "Not acknowledged"),
        Count(listed.notAcknowledged));
    staleItems(add(list, staleLabel, Count(static_cast<int64_t>(listed.stale.size()))),
               listed.stale);
  }
  // Expanded before the column is sized, because only rows that are laid out count towards the
  // width and the names below a closed heading would be cut.
  m_Figures->expandAll();
  m_Figures->resizeColumnToContents(0);
  m_Chart->SetHours(f.firstHour, f.perHour);
}

bool cJournalWindow::ExportCsvTo(const QString& path) {
  // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
  // export leaves an existing file of that name as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  bool written = file.write(kJournalCsvHeader) >= 0;
  std::string record;
  // The whole range, not only the lines the list holds: the export is not
  // bound by the list's cap.
  ReadJournal(m_Sources.logFolder, Query(), [&](const cJournalLine& line) {
    // The reading goes on after a failed write, but nothing more is written, so a later success
    // cannot hide the failure.
    if (!written) return;
    record = JournalCsvRecord(line);
    // A record written only in part counts as failed too.
    written = file.write(record.data(), static_cast<qint64>(record.size())) ==
              static_cast<qint64>(record.size());
  });
  if (!written) {
    file.cancelWriting();
    return false;
  }
  // The last step can fail as well, for example when the target cannot be replaced, so its result
  // decides.
  return file.commit();
}

void cJournalWindow::ExportCsv() {
  const cJournalQuery query = Query();
  const QString suggested = QDir::home().filePath(
      QStringLiteral("journal-%1-%2.csv")
          .arg(Utf8(FormatJournalDate(query.from)), Utf8(FormatJournalDate(query.to))));
  const QString path =
      QFileDialog::getSaveFileName(this, Text(TextId::kJournalExport, "Export CSV\u2026"),
                                   suggested, QStringLiteral("CSV (*.csv)"));
  // An empty path means the operator cancelled; nothing is written and no message appears.
  if (path.isEmpty()) return;
  // The export runs in one go on this thread and the window does not respond meanwhile, hence the
  // wait cursor. It is taken back before the message box, which would otherwise show it too.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool written = ExportCsvTo(path);
  QApplication::restoreOverrideCursor();
  if (!written) {
    QMessageBox::warning(this, windowTitle(),
                         Text(TextId::kJournalExportFailed, "The file could not be written:") +
                             QLatin1Char(' ') + path);
  }
}

}  // namespace orv
