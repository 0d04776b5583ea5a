/*
 * Lets the user pick a language from the catalogues that ListLanguages finds and passes the chosen
 * number to WriteLanguageChoice. RunLanguageDialog builds the dialog on the stack and blocks until
 * it closes. The catalogue number travels as the item data of each combo entry, from the
 * constructor to OnOk.
 */
#include "shell/qt/language_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QPushButton>
#include <algorithm>

#include "shell/qt/artwork.h"
#include "shell/qt/qt_text.h"
#include "shell/qt/twips.h"
#include "shell/qt/window_helpers.h"

namespace orv {

// Integer arithmetic adds a fifth to the measured text, then 120 pixels: a title 200 pixels wide
// gives 200 * 6 / 5 + 120 = 360.
int TitleFitWidth(const QString& title) {
  // Window managers draw captions in a bold font of about the desktop's
  // size, beside the icon and up to four buttons.
  QFont font = QApplication::font();
  font.setBold(true);
  constexpr int kIconAndButtons = 5 * 24;
  return QFontMetrics(font).horizontalAdvance(title) * 6 / 5 + kIconAndButtons;
}

cLanguageDialog::cLanguageDialog(const std::string& programFolder, std::string settingsPath,
                                 cLocaleNames locale, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_SettingsPath(std::move(settingsPath)),
      m_Locale(std::move(locale)) {
  setObjectName("Orvane_Explorer_Language");
  // No catalogue is loaded yet: the caption is fixed.
  setWindowTitle(QStringLiteral("Orvane - Select Language"));
  setWindowIcon(art::ProgramIcon());
  setFixedSize(std::max(TwipsToPixelsX(3372, this), TitleFitWidth(windowTitle())),
               TwipsToPixelsY(1212, this));

  m_Combo = new QComboBox(this);
  m_Combo->setObjectName("Combo_Language");
  m_Combo->setEditable(false);
  m_Combo->setGeometry(TwipsToPixelsX(240, this), TwipsToPixelsY(210, this),
                       TwipsToPixelsX(2955, this), std::max(TwipsToPixelsY(315, this), 22));
  // Reads m_Locale, not the parameter, which the initialiser list has already moved from.
  const cLanguageList list = ListLanguages(programFolder, m_Locale);
  for (const cLanguageChoice& choice : list.choices)
    m_Combo->addItem(ToQString(choice.name), int(choice.number));
  m_Combo->setCurrentIndex(list.preselected);

  m_Ok = new QPushButton(QStringLiteral("Ok"), this);
  m_Ok->setObjectName("Command_Ok");
  m_Ok->setDefault(true);
  m_Ok->setGeometry(TwipsToPixelsX(1920, this), TwipsToPixelsY(690, this),
                    TwipsToPixelsX(975, this), TwipsToPixelsY(375, this));
  connect(m_Ok, &QPushButton::clicked, this, &cLanguageDialog::OnOk);
}

void cLanguageDialog::OnOk() {
  // The index is -1 when the combo has no selection, as with an empty list; nothing is written
  // then, but the dialog still closes.
  if (m_Combo->currentIndex() >= 0) {
    const auto number = static_cast<int16_t>(m_Combo->currentData().toInt());
    WriteLanguageChoice(m_SettingsPath, number, m_Locale.englishCountry);
  }
  accept();
}

void RunLanguageDialog(const std::string& programFolder, const std::string& settingsPath,
                       const cLocaleNames& locale) {
  cLanguageDialog dialog(programFolder, settingsPath, locale);
  dialog.show();
  CenterForm(&dialog);
  // exec() runs the modal loop, so the stack object outlives every use of it.
  dialog.exec();
}

}  // namespace orv
