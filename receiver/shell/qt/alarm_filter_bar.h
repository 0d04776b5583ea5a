#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

namespace orv {

class cAlarmList;
class cAlarmListWidget;
class cTextCatalogue;

// A choice whose entries are filled again each time it opens.
class cRefreshingComboBox final : public QComboBox {
  Q_OBJECT
 public:
  using QComboBox::QComboBox;
  std::function<void()> m_BeforePopup;

 protected:
  void showPopup() override;
};

// The bar above the alarm list that narrows down the rows shown: a text,
// "unacknowledged only", "active only", a category and a sender, and how
// many of the alarms are shown. It hides rows only: every alarm is still
// stored, signalled and counted, and the acknowledge-all keys reach every
// alarm, shown or not.
class cAlarmFilterBar final : public QWidget {
  Q_OBJECT
 public:
  cAlarmFilterBar(cAlarmList& list, cAlarmListWidget& view, QWidget* parent = nullptr);

  // Texts of the catalogue in use.
  void SetTexts(const cTextCatalogue& texts);
  // Shows the bar and puts the cursor in its text box.
  void ShowAndFocus();
  // Empties every choice (all rows shown again) and hides the bar.
  void ClearAndHide();

  QLineEdit* TextBox() const { return m_Text; }
  QCheckBox* UnacknowledgedOnly() const { return m_Unacknowledged; }
  QCheckBox* ActiveOnly() const { return m_Active; }
  QComboBox* Category() const { return m_Category; }
  QComboBox* Sender() const { return m_Sender; }
  QLabel* ShownLabel() const { return m_Shown; }

 private:
  void Apply();
  void UpdateShown();
  // Fills a choice with "all" and the sorted distinct values that value
  // gives for the stored alarms, keeping the current choice.
  void Fill(QComboBox* box, const QString& all,
            const std::function<std::string(const cAlarmList&, int)>& value);

  cAlarmList& m_List;
  cAlarmListWidget& m_View;
  QLineEdit* m_Text;
  QCheckBox* m_Unacknowledged;
  QCheckBox* m_Active;
  cRefreshingComboBox* m_Category;
  cRefreshingComboBox* m_Sender;
  QLabel* m_Shown;
  QString m_ShownPattern = QStringLiteral("Shown %1 of %2 alarms");
  QString m_AllCategories = QStringLiteral("All categories");
  QString m_AllSenders = QStringLiteral("All senders");
};

}  // namespace orv
