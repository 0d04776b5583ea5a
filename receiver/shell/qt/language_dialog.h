#pragma once

#include <QDialog>
#include <string>

#include "foundation/catalogue.h"

class QComboBox;
class QPushButton;

namespace orv {

// The language dialog Orvane_Explorer_Language: the catalogues found in the
// program folder, sorted by name, with the locale's language preselected.
// Ok (or the close box, which counts as Ok without a choice) closes it; Ok
// with a choice writes "Language" and, when empty, "CountryFilter".
class cLanguageDialog final : public QDialog {
  Q_OBJECT

 public:
  cLanguageDialog(const std::string& programFolder, std::string settingsPath, cLocaleNames locale,
                  QWidget* parent = nullptr);

  QComboBox* Combo() const { return m_Combo; }
  QPushButton* OkButton() const { return m_Ok; }

 private:
  void OnOk();

  std::string m_SettingsPath;
  cLocaleNames m_Locale;
  QComboBox* m_Combo = nullptr;
  QPushButton* m_Ok = nullptr;
};

// The width a fixed-size window needs for its caption to show whole in a
// window manager's title bar.
int TitleFitWidth(const QString& title);

// Shows the dialog modally and returns when it has closed.
void RunLanguageDialog(const std::string& programFolder, const std::string& settingsPath,
                       const cLocaleNames& locale);

}  // namespace orv
