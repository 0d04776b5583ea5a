/*
 * Turns the bar's five controls into one filter for the alarm list view. A change in one of them
 * runs Apply, which builds the filter anew and passes it on; the model's RowsApplied signal brings
 * the count of shown alarms up to date. The two drop-downs are filled from the stored alarms just
 * before they open. Code that sets controls itself blocks their signals, so that no half-set
 * filter reaches the view.
 */
#include "shell/qt/alarm_filter_bar.h"

#include <QHBoxLayout>
#include <QShortcut>
#include <set>

#include "foundation/catalogue.h"
#include "foundation/text.h"
#include "shell/qt/alarm_list_widget.h"
#include "shell/qt/qt_text.h"
#include "shell/qt/view_texts.h"
#include "store/alarm_filter.h"
#include "store/alarm_list.h"

namespace orv {

// The hook must run before the base class opens the list, or the popup would show the entries of
// the time before. Without a hook the box behaves like a plain one.
void cRefreshingComboBox::showPopup() {
  if (m_BeforePopup) m_BeforePopup();
  QComboBox::showPopup();
}

cAlarmFilterBar::cAlarmFilterBar(cAlarmList& list, cAlarmListWidget& view, QWidget* parent)
    : QWidget(parent),
      m_List(list),
      m_View(view),
      m_Text(new QLineEdit(this)),
      m_Unacknowledged(new QCheckBox(this)),
      m_Active(new QCheckBox(this)),
      m_Category(new cRefreshingComboBox(this)),
      m_Sender(new cRefreshingComboBox(this)),
      m_Shown(new QLabel(this)) {
  setObjectName(QStringLiteral("AlarmFilterBar"));
  m_Text->setClearButtonEnabled(true);
  m_Text->setMinimumWidth(160);
  m_Category->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  m_Sender->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // Entry 0 means no restriction and carries empty data, which Apply reads instead of the visible
  // text. It is added before the signals are connected, because the first entry changes the
  // current index and would run Apply.
  m_Category->addItem(m_AllCategories, QString());
  m_Sender->addItem(m_AllSenders, QString());

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->addWidget(m_Text, 1);
  layout->addWidget(m_Unacknowledged);
  layout->addWidget(m_Active);
  layout->addWidget(m_Category);
  layout->addWidget(m_Sender);
  layout->addWidget(m_Shown);

  connect(m_Text, &QLineEdit::textChanged, this, [this] { Apply(); });
  connect(m_Unacknowledged, &QCheckBox::toggled, this, [this] { Apply(); });
  connect(m_Active, &QCheckBox::toggled, this, [this] { Apply(); });
  connect(m_Category, &QComboBox::currentIndexChanged, this, [this] { Apply(); });
  connect(m_Sender, &QComboBox::currentIndexChanged, this, [this] { Apply(); });
  m_Category->m_BeforePopup = [this] {
    Fill(m_Category, m_AllCategories, [](const cAlarmList& list, int row) {
      return list.RecordAt(row)->m_Alarm->m_Alarm.GetCondition(2);
    });
  };
  m_Sender->m_BeforePopup = [this] {
    Fill(m_Sender, m_AllSenders,
         [](const cAlarmList& list, int row) { return list.RecordAt(row)->m_Alarm->m_Sender; });
  };
  // Alarms come and go without any change of the filter, so the count follows the model as well.
  connect(m_View.Model(), &cAlarmListModel::RowsApplied, this, [this] { UpdateShown(); });

  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  // Escape acts only while the focus is in the bar or one of its controls; elsewhere in the window
  // it keeps its own meaning.
  escape->setContext(Qt::WidgetWithChildrenShortcut);
  connect(escape, &QShortcut::activated, this, [this] { ClearAndHide(); });

  setToolTip(QStringLiteral(
      "The filter only hides rows. F9 and Shift+F9 acknowledge all alarms, shown or not."));
  m_Unacknowledged->setText(QStringLiteral("Unacknowledged only"));
  m_Active->setText(QStringLiteral("Active only"));
  m_Text->setPlaceholderText(QStringLiteral("Filter"));
  UpdateShown();
  hide();
}

void cAlarmFilterBar::SetTexts(const cTextCatalogue& texts) {
  m_Text->setPlaceholderText(
      CatalogueText(texts, TextId::kFilterPlaceholder, m_Text->placeholderText()));
  m_Unacknowledged->setText(
      CatalogueText(texts, TextId::kFilterUnacknowledgedOnly, m_Unacknowledged->text()));
  m_Active->setText(CatalogueText(texts, TextId::kFilterActiveOnly, m_Active->text()));
  m_AllCategories = CatalogueText(texts, TextId::kFilterAllCategories, m_AllCategories);
  m_AllSenders = CatalogueText(texts, TextId::kFilterAllSenders, m_AllSenders);
  // Renaming entry 0 in place keeps its empty data and the current choice, so a change of language
  // does not filter again.
  m_Category->setItemText(0, m_AllCategories);
  m_Sender->setItemText(0, m_AllSenders);
  m_ShownPattern = CatalogueText(texts, TextId::kFilterShown, m_ShownPattern);
  setToolTip(CatalogueText(texts, TextId::kFilterToolTip, toolTip()));
  UpdateShown();
}

void cAlarmFilterBar::ShowAndFocus() {
  show();
  m_Text->setFocus(Qt::ShortcutFocusReason);
  m_Text->selectAll();
}

void cAlarmFilterBar::ClearAndHide() {
  {
    // Unblocked, each control that changes would run Apply. The blockers end with this scope, and
    // the one Apply after it sees the controls all cleared.
    const QSignalBlocker blockText(m_Text);
    const QSignalBlocker blockUnacknowledged(m_Unacknowledged);
    const QSignalBlocker blockActive(m_Active);
    const QSignalBlocker blockCategory(m_Category);
    const QSignalBlocker blockSender(m_Sender);
    m_Text->clear();
    m_Unacknowledged->setChecked(false);
    m_Active->setChecked(false);
    m_Category->setCurrentIndex(0);
    m_Sender->setCurrentIndex(0);
  }
  Apply();
  hide();
  m_View.setFocus(Qt::OtherFocusReason);
}

void cAlarmFilterBar::Apply() {
  cAlarmFilter filter;
  filter.SetText(FromUtf8(m_Text->text().toStdString()));
  filter.m_UnacknowledgedOnly = m_Unacknowledged->isChecked();
  filter.m_ActiveOnly = m_Active->isChecked();
  // The item data holds the stored value itself, so the translated text of entry 0 never ends up
  // in the filter.
  filter.m_Category = FromUtf8(m_Category->currentData().toString().toStdString());
  filter.m_Sender = FromUtf8(m_Sender->currentData().toString().toStdString());
  m_View.SetFilter(filter);
  UpdateShown();
}

void cAlarmFilterBar::UpdateShown() {
  // With 12 of 40 alarms shown the default pattern gives "Shown 12 of 40 alarms". A translated
  // pattern needs both %1 and %2.
  m_Shown->setText(
      m_ShownPattern.arg(m_View.Model()->ShownCount()).arg(m_View.Model()->TotalCount()));
}

void cAlarmFilterBar::Fill(QComboBox* box, const QString& all,
                           const std::function<std::string(const cAlarmList&, int)>& value) {
  // Distinct without regard to case, as the filter compares them.
  std::set<std::string> seen;
  std::vector<std::string> values;
  for (int row = 0; row < m_List.RowCount(); ++row) {
    std::string text = value(m_List, row);
    if (text.empty()) continue;
    // The first spelling met is the one listed: "Fire" followed by "FIRE" gives the single entry
    // "Fire".
    if (seen.insert(UpperCase(text)).second) values.push_back(std::move(text));
  }
  std::sort(values.begin(), values.end(),
            [](const std::string& a, const std::string& b) { return UpperCase(a) < UpperCase(b); });
  // Must be read before clear(), which drops the items and their data.
  const QString current = box->currentData().toString();
  // Clearing and refilling move the current index, which would otherwise run Apply with a choice
  // the operator never made.
  const QSignalBlocker block(box);
  box->clear();
  box->addItem(all, QString());
  int keep = 0;
  for (const std::string& text : values) {
    const QString item = ToQString(text);
    // count() before the item is added is the index it will get. As 0 belongs to the "all" entry,
    // keep == 0 afterwards means that no value matched.
    if (item.compare(current, Qt::CaseInsensitive) == 0) keep = box->count();
    box->addItem(item, item);
  }
  if (keep == 0 && !current.isEmpty()) {
    // The chosen value is no longer stored: it stays chosen.
    keep = box->count();
    box->addItem(current, current);
  }
  // The choice is the same as before apart from its case, so the filter in force still fits and
  // Apply is not needed.
  box->setCurrentIndex(keep);
}

}  // namespace orv
