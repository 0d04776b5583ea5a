// The operator's yes/no question: a box built ahead and kept between
// questions, answered here by its own buttons.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "qt_environment.h"
#include "shell/qt/message_port_qt.h"

namespace orv {
namespace {

// Answers the modal box that is open once the question's event loop runs:
// notes which box it was and its text, then presses the given button.
class Answerer {
 public:
  void Press(QMessageBox::StandardButton button, std::function<void()> meanwhile = nullptr) {
    QTimer::singleShot(0, [this, button, meanwhile = std::move(meanwhile)] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      boxes.push_back(box);
      texts.push_back(box->text());
      if (meanwhile) meanwhile();
      box->button(button)->click();
    });
  }
  std::vector<QPointer<QMessageBox>> boxes;
  std::vector<QString> texts;
};

TEST(QtMessagePort, ThePreparedQuestionIsShownAgainWithEachText) {
  QWidget window;
  cQtMessagePort port(std::string(), &window);
  port.PrepareQuestion();
  port.PrepareQuestion();  // a second call keeps the first box
  Answerer answerer;

  struct Row {
    const char* text;
    QMessageBox::StandardButton press;
    bool answer;
  };
  const Row rows[] = {
      {"Close the receiver?", QMessageBox::Yes, true},
      {"Really?", QMessageBox::No, false},
      {"Once more?", QMessageBox::Yes, true},
  };
  for (const Row& row : rows) {
    answerer.Press(row.press);
    EXPECT_EQ(port.AskYesNo(row.text), row.answer) << row.text;
  }
  ASSERT_EQ(answerer.boxes.size(), 3u);
  for (size_t i = 0; i < answerer.boxes.size(); ++i) {
    EXPECT_EQ(answerer.texts[i], QString::fromUtf8(rows[i].text));
    // One box for all three, a child of the window, hidden between them.
    EXPECT_EQ(answerer.boxes[i], answerer.boxes[0]);
  }
  ASSERT_TRUE(answerer.boxes[0]);
  EXPECT_EQ(answerer.boxes[0]->parentWidget(), &window);
  EXPECT_FALSE(answerer.boxes[0]->isVisible());
  EXPECT_EQ(static_cast<QAbstractButton*>(answerer.boxes[0]->defaultButton()),
            answerer.boxes[0]->button(QMessageBox::No));
}

TEST(QtMessagePort, AQuestionAskedWhileTheKeptBoxIsOpenGetsABoxOfItsOwn) {
  QWidget window;
  cQtMessagePort port(std::string(), &window);
  port.PrepareQuestion();
  Answerer outer;
  Answerer inner;
  bool innerAnswer = true;
  outer.Press(QMessageBox::Yes, [&] {
    inner.Press(QMessageBox::No);
    innerAnswer = port.AskYesNo("Inner?");
  });
  EXPECT_TRUE(port.AskYesNo("Outer?"));
  EXPECT_FALSE(innerAnswer);
  ASSERT_EQ(outer.boxes.size(), 1u);
  ASSERT_EQ(inner.boxes.size(), 1u);
  EXPECT_EQ(inner.texts[0], QStringLiteral("Inner?"));
  EXPECT_NE(inner.boxes[0], outer.boxes[0]);
  // The inner box was the question's own and has gone with it.
  test::ProcessEvents();
  EXPECT_FALSE(inner.boxes[0]);
  EXPECT_TRUE(outer.boxes[0]);
}

TEST(QtMessagePort, WithoutPreparingEveryQuestionStillGetsItsAnswer) {
  QWidget window;
  cQtMessagePort port(std::string(), &window);
  Answerer answerer;
  answerer.Press(QMessageBox::Yes);
  EXPECT_TRUE(port.AskYesNo("Close?"));
  answerer.Press(QMessageBox::No);
  EXPECT_FALSE(port.AskYesNo("Close?"));
}

}  // namespace
}  // namespace orv
