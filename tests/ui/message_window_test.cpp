// The message tables and the typing of the narration and speaker boxes.
#include "ui/message_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/game_setting_mng.h"
#include "core/progress_mng.h"
#include "core/shell.h"
#include "flow/message_mng.h"
#include "flow/message_text.h"
#include "media/graph_mng.h"
#include "ui/graph_objects.h"
#include "ui/window_mng.h"
#include "ui_fixture.h"

namespace {

// "あ" in Shift-JIS: a two-byte character.
const std::string kWide = "あ";

// The count is in pieces, not bytes: kWide takes two bytes, so Repeat(kWide, 100) gives 200 bytes.
std::string Repeat(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

sp<MessageText> Text(int box, int portrait, const std::string& text) {
  sp<MessageText> message(new MessageText);
  message->box = box;
  message->portrait = portrait;
  message->text = text;
  return message;
}

// Sizes are in bytes, as the break lengths are: a full speaker line of 44 holds 22 wide
// characters.
std::vector<size_t> LineLengths(const MessageTextClass& box) {
  std::vector<size_t> lengths;
  for (const sp<MessageText>& line : box.lines) lengths.push_back(line->text.size());
  return lengths;
}

// The managers are singletons, so the queues, settings and windows outlive a test. The fixture
// resets them on both sides to keep the tests independent of their order.
class Messages : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::StartUi();
    settings->messageSpeed = 1;
  }
  // StartUi clears the windows and the main queue but neither the message queue nor the steps, so
  // those must be reset here. Effects still waiting in mainQueue are dropped without being
  // applied.
  void TearDown() override {
    WindowMng::GetInstance()->ClearWindows();
    ProgressMng::GetInstance()->mainQueue.clear();
    MessageMng::GetInstance()->queue.clear();
    settings->messageSpeed = 1;
    // ClicksFinishTheTypingThenShowTheNextMessageThenEnd expects requestedStep to be 0 without
    // setting it, so it depends on this reset.
    settings->currentStep = settings->requestedStep = settings->nextStep = 0;
  }
  GameSettingMng* settings = GameSettingMng::GetInstance();
};

// A line ends once it has reached the break length (44 bytes for a speaker, 40 for the narration),
// and a character that straddles the limit stays whole on it. With "a" and 30 wide characters, 21
// of them make 43 bytes and the 22nd makes 45; the remaining 8 give the second line its 16.
TEST_F(Messages, LinesBreakBeforeTheCharacterThatFollowsTheBreakLength) {
  struct Case {
    bool speaker;
    std::string text;
    std::vector<size_t> lines;
  } cases[] = {
      // 200 bytes: lines of 44, only the last four kept.
      {true, Repeat(kWide, 100), {44, 44, 44, 24}},
      // The 44th byte starts a two-byte character: that line holds 45.
      {true, "a" + Repeat(kWide, 30), {45, 16}},
      {true, Repeat("b", 50), {44, 6}},
      {false, Repeat(kWide, 50), {40, 40, 20}},
      {false, "a" + Repeat(kWide, 25), {41, 10}},
  };
  for (const Case& c : cases) {
    // Both boxes are new for each case, since lines left by an earlier text would count towards
    // the lengths.
    MessageTextObject speaker;
    ThirdPersonMessageTextObject narration;
    // The cast gives both branches a common base type, and the result is a reference to the box
    // itself, so the calls below act on the derived object and not on a sliced copy.
    MessageTextClass& box = c.speaker ? static_cast<MessageTextClass&>(speaker) : narration;
    box.SetMessage(Text(c.speaker ? 1 : 0, 3, c.text));
    box.SkipTyping();
    EXPECT_TRUE(box.IsFinished());
    EXPECT_EQ(LineLengths(box), c.lines) << c.text.size() << " bytes";
    for (const sp<MessageText>& line : box.lines) {
      // The lines made by a break carry the portrait of the message they came from.
      EXPECT_EQ(line->portrait, 3);
      // Never half a character: every line decodes whole.
      EXPECT_EQ(WholeCharacterLength(line->text, line->text.size()), line->text.size());
    }
  }
}

TEST_F(Messages, FrameByFrameTypingMatchesSkipping) {
  settings->messageSpeed = 5;
  MessageTextObject typed;
  MessageTextObject skipped;
  const std::string text = "a" + Repeat(kWide, 9);  // 10 characters
  typed.SetMessage(Text(1, 1, text));
  skipped.SetMessage(Text(1, 1, text));
  skipped.SkipTyping();
  int frames = 0;
  // The cap turns typing that never ends into a failed count instead of a hanging test.
  while (!typed.IsFinished() && frames < 1000) {
    typed.TypeNext();
    ++frames;
  }
  // At speed 5 a character takes five calls of TypeNext, and a wide one counts once: 10 characters
  // give 50 frames, where the 19 bytes would give 95.
  EXPECT_EQ(frames, 50);
  EXPECT_EQ(LineLengths(typed), LineLengths(skipped));
  EXPECT_EQ(typed.lines.back()->text, text);
}

// SetMessage adds to the speaker box while the portrait stays the same and empties it as soon as
// another one comes, before anything is typed. The narration ignores portraits and is limited just
// by its number of lines.
TEST_F(Messages, AnotherPortraitClearsTheSpeakerBoxTheNarrationKeepsItsLines) {
  MessageTextObject speaker;
  speaker.SetMessage(Text(1, 2, "one"));
  speaker.SkipTyping();
  speaker.SetMessage(Text(1, 2, "two"));
  speaker.SkipTyping();
  EXPECT_EQ(speaker.lines.size(), 2u);
  speaker.SetMessage(Text(1, 5, "three"));
  ASSERT_EQ(speaker.lines.size(), 1u);
  EXPECT_EQ(speaker.lines.front()->portrait, 5);
  EXPECT_EQ(speaker.typed, 0);
  speaker.SkipTyping();
  EXPECT_EQ(speaker.lines.front()->text, "three");

  ThirdPersonMessageTextObject narration;
  // Twenty messages with twenty different portraits: the box fills up to 14 lines instead of being
  // cleared at each change.
  for (int i = 0; i < 20; ++i) {
    narration.SetMessage(Text(0, i, "x"));
    narration.SkipTyping();
  }
  EXPECT_EQ(narration.lines.size(), 14u);
}

TEST_F(Messages, EscapeEndsTheSequenceOnceAndTheWindowGoes) {
  MessageMng* messages = MessageMng::GetInstance();
  messages->queue = {Text(0, 0, "first"), Text(0, 0, "second")};
  settings->currentStep = settings->requestedStep = 7;
  settings->nextStep = 8;
  WindowMng* windows = WindowMng::GetInstance();
  auto* window = static_cast<MessageWindow*>(windows->CreateMessageWindow(136));
  EXPECT_EQ(messages->queue.size(), 1u);  // the first is shown at once
  EXPECT_EQ(settings->requestedStep, 7);
  ProgressMng* progress = ProgressMng::GetInstance();
  // Emptied so that the sizes checked below count what the ESC key queues and nothing from opening
  // the window.
  progress->mainQueue.clear();
  window->OnEscapeKey(nullptr);
  EXPECT_EQ(settings->requestedStep, 8);
  EXPECT_EQ(progress->mainQueue.size(), 1u);
  // Set back to 7 because a second write of 8 over 8 would go unnoticed.
  settings->requestedStep = 7;
  window->OnEscapeKey(nullptr);
  EXPECT_EQ(settings->requestedStep, 7) << "a second ESC changes nothing";
  EXPECT_EQ(progress->mainQueue.size(), 1u);
  // Closing is a queued effect: the window has to outlast the second ESC above, and it goes when
  // the queue is applied.
  ProgressMng::ApplyQueue(progress->mainQueue);
  EXPECT_EQ(windows->messageWindow, nullptr);
  EXPECT_TRUE(windows->windows.empty());
}

// Opening takes "first", leaving two messages. Click 1 completes it, click 2 shows "second", click
// 3 completes that, click 4 takes "nowhere", which has nothing to type, and click 5 finds the
// queue empty and requests nextStep.
TEST_F(Messages, ClicksFinishTheTypingThenShowTheNextMessageThenEnd) {
  MessageMng* messages = MessageMng::GetInstance();
  messages->queue = {Text(1, 1, "first"), Text(2, 3, "second"), Text(7, 0, "nowhere")};
  settings->nextStep = 12;
  auto* window = static_cast<MessageWindow*>(WindowMng::GetInstance()->CreateMessageWindow(136));
  EXPECT_FALSE(window->upperSpeaker->IsFinished());
  window->OnLeftClick(nullptr, 0, 0);  // finishes the typing
  EXPECT_TRUE(window->upperSpeaker->IsFinished());
  EXPECT_EQ(messages->queue.size(), 2u);
  window->OnLeftClick(nullptr, 0, 0);  // the next message, in the lower box
  EXPECT_EQ(window->lowerSpeaker->messages.size(), 1u);
  window->OnLeftClick(nullptr, 0, 0);
  window->OnLeftClick(nullptr, 0, 0);  // box 7 shows nowhere
  EXPECT_TRUE(messages->queue.empty());
  // Taking the last message does not end the sequence; that needs one more click.
  EXPECT_EQ(settings->requestedStep, 0);
  window->OnLeftClick(nullptr, 0, 0);
  EXPECT_EQ(settings->requestedStep, 12);
}

TEST_F(Messages, ANewWindowReplacesAnOpenOne) {
  WindowMng* windows = WindowMng::GetInstance();
  MessageMng::GetInstance()->queue = {Text(0, 0, "a")};
  windows->CreateMessageWindow(136);
  MessageMng::GetInstance()->queue = {Text(0, 0, "b")};
  windows->CreateMessageWindow(3);
  // What the player sees: one window, the new picture, the new text typed
  // whole at a click.
  ASSERT_EQ(windows->windows.size(), 1u);
  auto* shown = dynamic_cast<MessageWindow*>(windows->windows.front().Get());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(windows->messageWindow, shown);
  const auto* background = dynamic_cast<const GraphObject*>(shown->children.front().Get());
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->picture, GraphMng::GetInstance()->GetPicture(3));
  shown->OnLeftClick(nullptr, 0, 0);
  ASSERT_EQ(shown->narration->lines.size(), 1u);
  EXPECT_EQ(shown->narration->lines.front()->text, "b");
  EXPECT_EQ(MessageMng::GetInstance()->finished, 0);
}

TEST_F(Messages, TablesSkipBlankAndShortLinesAndCutLongOnesOnACharacter) {
  const std::string base = testing::TempDir() + "vh_message_tables";
  std::filesystem::create_directories(base + "/data/csv");
  // The leading "a" puts the start of each wide character at an odd offset, so a cut at an even
  // length such as 994 falls inside one.
  const std::string longText = "a" + Repeat(kWide, 700);  // 1401 bytes
  {
    // Binary mode keeps the mixed line ends as written, and the enclosing block closes the file
    // before it is loaded.
    std::ofstream table(base + "/data/csv/test.csv", std::ios::binary);
    table << "box,portrait,text\r\n"
          << "0,0,narration\r\n"
          << "\r\n"
          << "1,2\n"
          << "   \n"
          << "1,,,2,,speaker,ignored\n"
          << "2,101," << longText << "\n"
          << "2,0,last";  // no line end
  }
  std::ofstream(base + "/data/csv/header.csv") << "box,portrait,text\n";
  {
    std::ofstream lines(base + "/data/csv/brief.csv", std::ios::binary);
    lines << Repeat("c", 150) << ",x\n\n" << Repeat(kWide, 40) << "\n";
  }
  const std::string saved = baseDirectory;
  baseDirectory = base;
  MessageMng* messages = MessageMng::GetInstance();
  messages->LoadMessages("test.csv");
  // Four of the rows survive: the heading, the empty line, "1,2" and the row of spaces give no
  // message, while the last row counts even without a line end.
  ASSERT_EQ(messages->queue.size(), 4u);
  auto it = messages->queue.begin();
  EXPECT_EQ((*it)->text, "narration");
  ++it;
  // Neighbouring commas act as one separator, so "1,,,2,,speaker,ignored" reads as box 1, portrait
  // 2 and text "speaker"; the field after the text is dropped.
  EXPECT_EQ((*it)->box, 1);
  EXPECT_EQ((*it)->portrait, 2);
  EXPECT_EQ((*it)->text, "speaker");
  ++it;
  EXPECT_EQ((*it)->portrait, 101);
  // The line is cut at 1000 bytes, 994 of them text; 994 would split a character.
  EXPECT_EQ((*it)->text.size(), 993u);
  EXPECT_TRUE((*it)->text == longText.substr(0, 993));
  ++it;
  EXPECT_EQ((*it)->text, "last");

  // The four messages from before are gone too: a load replaces the queue rather than adding to
  // it.
  messages->LoadMessages("header.csv");
  EXPECT_TRUE(messages->queue.empty());
  messages->LoadMessages("missing.csv");
  EXPECT_TRUE(messages->queue.empty());
  // This path leads to the table that gave four messages above, so the empty queue comes from the
  // form of the name and not from a file that is absent.
  messages->LoadMessages("../csv/test.csv");
  EXPECT_TRUE(messages->queue.empty());

  Object briefing;
  messages->LoadTextLines("brief.csv", &briefing);
  std::vector<size_t> pieces;
  for (const sp<MessageText>& piece : briefing.messages) pieces.push_back(piece->text.size());
  // The text stops at the comma, so 150 bytes split into 74, 74 and 2; the empty line adds no
  // piece, and the 80 bytes of wide characters split into 74 and 6.
  EXPECT_EQ(pieces, (std::vector<size_t>{74, 74, 2, 74, 6}));
  baseDirectory = saved;
  // Leaves the temporary folder before it is deleted, so that later tests start from a folder that
  // exists.
  platform::SetCurrentDir(baseDirectory.c_str());
  std::filesystem::remove_all(base);
}

// Unlike the typed lines, which may run one byte over, a piece stays within its 74 bytes: "a" and
// 36 wide characters make 73, a 37th would make 75, so the last four go to the second piece as 8
// bytes.
TEST_F(Messages, PiecesOfSplitTextsEndOnWholeCharacters) {
  std::list<sp<MessageText>> list;
  SplitMessageText(list, Text(0, 4, "a" + Repeat(kWide, 40)));  // 81 bytes
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.front()->text.size(), 73u);
  EXPECT_EQ(list.back()->text.size(), 8u);
  EXPECT_EQ(list.back()->portrait, 4);
}

}  // namespace
