#pragma once

#include <QDialog>

#include "shell/about.h"

class QLabel;
class QTimer;

namespace orv {

class cTextCatalogue;

// The about window Orvane_Receiver_About, shown once per run as a start-up
// splash. It closes itself about ten seconds after it opened (its timer), or
// when the owner closes it, for example on the main window's activation. It
// deletes itself when closed.
class cAboutWindow final : public QDialog {
  Q_OBJECT

 public:
  // Without a parent the window is a tool window, so that it gets no
  // task-bar entry of its own.
  explicit cAboutWindow(const cTextCatalogue& texts, QWidget* parent = nullptr);

  QLabel* Label() const { return m_Label; }
  QTimer* UnloadTimer() const { return m_Timer; }

  // One tick of Timer_Unload.
  void OnUnloadTimer();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* m_Label = nullptr;
  QTimer* m_Timer = nullptr;
  cAboutCloseCounter m_Counter;
};

}  // namespace orv
