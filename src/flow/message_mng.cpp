/*
 * Reads the tables under data/csv and hands their texts to the windows. LoadMessages fills
 * `queue`, each ShowNextMessage takes one message off it, and the call that finds it empty ends
 * the sequence through FinishMessages, which turns the settings' nextStep into a request. Briefing
 * lines and visitor messages bypass the queue and go straight to their element or window.
 * FinishMessages acts only while `finished` is 0 and nothing here sets it back, so it must be 0
 * again before another sequence can end.
 */
#include "flow/message_mng.h"

#include <cstdio>
#include <string>
#include <vector>

#include "battlefield/table_line.h"
#include "combat/battlefield_effects.h"
#include "core/delegate.h"
#include "core/game_setting_mng.h"
#include "core/progress_mng.h"
#include "core/shell.h"
#include "flow/message_text.h"
#include "flow/scene_class.h"
#include "flow/scene_mng.h"
#include "platform/platform.h"
#include "ui/message_window.h"
#include "ui/object.h"
#include "ui/screen_windows.h"
#include "ui/window_mng.h"

namespace {

constexpr size_t kMessageFields = 3;
// A visitor line has 14 fields: 0 to 11 are the marks for operations 2 to 13, 12 is the portrait
// and 13 the text.
constexpr size_t kVisitorFlags = 12;
constexpr size_t kVisitorFields = kVisitorFlags + 2;
constexpr int kFirstVisitedOperation = 2;

sp<MessageText> MakeText(int box, int portrait, const std::string& text) {
  sp<MessageText> message(new MessageText);
  message->box = box;
  message->portrait = portrait;
  // Drops a lead byte left alone at the end, as when a line was cut in the middle of a character.
  message->text = text.substr(0, WholeCharacterLength(text, text.size()));
  return message;
}

}  // namespace

// Walks from the start because a trail byte can have the value of a lead byte, so the bytes next
// to the cut can't be judged alone. With 73 single bytes, then a pair, and a limit of 74, the pair
// would end at 75, so the result is 73.
size_t WholeCharacterLength(const std::string& text, size_t limit) {
  size_t end = 0;
  while (end < text.size()) {
    const bool pair =
        platform::IsSjisLead(static_cast<unsigned char>(text[end])) && end + 1 < text.size();
    const size_t step = pair ? 2 : 1;
    if (end + step > limit) break;
    // A lead byte with nothing after it is not a character.
    if (!pair && platform::IsSjisLead(static_cast<unsigned char>(text[end]))) break;
    end += step;
  }
  return end;
}

// A short text is appended as the same shared object; a longer one becomes new messages with the
// same box and portrait. 150 single-byte characters give pieces of 74, 74 and 2 bytes.
void SplitMessageText(std::list<sp<MessageText>>& list, const sp<MessageText>& message) {
  if (!message) return;
  const std::string& text = message->text;
  if (text.size() <= kMessagePieceBytes) {
    list.push_back(message);
    return;
  }
  size_t start = 0;
  while (start < text.size()) {
    const std::string rest = text.substr(start);
    size_t length = WholeCharacterLength(rest, kMessagePieceBytes);
    // With a length of 0 `start` would stop moving and the loop would never end.
    if (length == 0) break;  // only a stray lead byte is left
    list.push_back(MakeText(message->box, message->portrait, rest.substr(0, length)));
    start += length;
  }
}

MessageMng* MessageMng::GetInstance() {
  static MessageMng instance;
  return &instance;
}

MessageMng::~MessageMng() = default;

int MessageMng::OpenTableFile(const char* fileName) {
  if (fileName == nullptr || fileName[0] == '\0') return 0;
  const std::string name(fileName);
  // Table names come from the step tables and scripts: plain names only.
  if (name.find_first_of("/\\") != std::string::npos || name == "..") return 0;
  // Switched off for this open only, and on again before the result is looked at, so a failed open
  // restores it too. It is set to true whatever it was before.
  platform::SetAsyncLoad(false);
  ChangeToBaseDirectory();
  const int file = platform::FileOpenForLines(("data/csv/" + name).c_str());
  platform::SetAsyncLoad(true);
  if (file <= 0) std::fprintf(stderr, "vornhale: message table %s cannot be opened\n", fileName);
  return file;
}

void MessageMng::LoadMessages(const char* fileName) {
  queue.clear();
  const int file = OpenTableFile(fileName);
  if (file <= 0) return;
  platform::FileReadLine(lineBuffer, sizeof lineBuffer, file);  // the header
  while (!platform::FileAtEnd(file)) {
    if (platform::FileReadLine(lineBuffer, sizeof lineBuffer, file) < 0) break;
    const std::vector<std::string> fields = SplitTableFields(lineBuffer);
    if (fields.size() < kMessageFields) continue;
    sp<MessageText> message = MakeText(TableInt(fields[0]), TableInt(fields[1]), fields[2]);
    if (!message->text.empty()) queue.push_back(message);
  }
  platform::FileClose(file);
}

void MessageMng::LoadTextLines(const char* fileName, Object* element) {
  if (element == nullptr) return;
  const int file = OpenTableFile(fileName);
  if (file <= 0) return;
  // No header is skipped here, unlike in the other two loaders: the first line is already text.
  while (!platform::FileAtEnd(file)) {
    if (platform::FileReadLine(lineBuffer, sizeof lineBuffer, file) < 0) break;
    const std::vector<std::string> fields = SplitTableFields(lineBuffer);
    if (fields.empty()) continue;
    SplitMessageText(element->messages, MakeText(0, 0, fields[0]));
  }
  platform::FileClose(file);
}

// The steps are not evenly spaced (4 apart up to 41, then 5, 5 and 4), hence a table instead of a
// formula. Step 46 gives operation 11; a step that is not listed gives 2.
int ComingOperationOfStep(int step) {
  static constexpr struct {
    int step;
    int operation;
  } kSteps[] = {{13, 3}, {17, 4},  {21, 5},  {25, 6},  {29, 7}, {33, 8},
                {37, 9}, {41, 10}, {46, 11}, {51, 12}, {55, 13}};
  for (const auto& entry : kSteps) {
    if (entry.step == step) return entry.operation;
  }
  return kFirstVisitedOperation;
}

void MessageMng::LoadVisitingMessages(FormationWindow* window) {
  if (window == nullptr) return;
  window->visitorMessageList.clear();
  const int file = OpenTableFile("visitingmessage.csv");
  if (file <= 0) return;
  const int operation = ComingOperationOfStep(GameSettingMng::GetInstance()->currentStep);
  // Step 21 means operation 5, whose mark is field 3. The operation is 2 to 13, so the index stays
  // within 0 to 11.
  const size_t flag = static_cast<size_t>(operation - kFirstVisitedOperation);
  // One byte more than a line may hold tells an over-long line apart.
  char line[kMessageLineBytes + 2] = {};
  platform::FileReadLine(line, sizeof line, file);  // the header
  while (!platform::FileAtEnd(file)) {
    const int read = platform::FileReadLine(line, sizeof line, file);
    if (read < 0) break;
    // An over-long line is dropped whole here; the loaders that use `lineBuffer` make no such
    // test.
    if (read > kMessageLineBytes) continue;
    const std::vector<std::string> fields = SplitTableFields(line);
    // The count is tested first, which keeps this and the two field accesses below in bounds.
    if (fields.size() < kVisitorFields || TableInt(fields[flag]) != 1) continue;
    sp<MessageText> message =
        MakeText(0, TableInt(fields[kVisitorFlags]), fields[kVisitorFlags + 1]);
    if (!message->text.empty()) window->visitorMessageList.push_back(message);
  }
  platform::FileClose(file);
}

void MessageMng::ShowNextMessage() {
  if (queue.empty()) {
    FinishMessages();
    return;
  }
  sp<MessageText> message = queue.front();
  // Taken off before the window is looked up: with no message window the message is lost, but the
  // sequence still runs to its end.
  queue.pop_front();
  if (auto* window = dynamic_cast<MessageWindow*>(WindowMng::GetInstance()->messageWindow)) {
    window->ShowMessage(message);
  }
}

void MessageMng::FinishMessages() {
  if (finished != 0) return;
  finished = 1;
  // The event scene's switch removes every panel itself.
  if (SceneMng::GetInstance()->CurrentSceneId() != kEventSceneId) {
    QueueWindowMngCall(&WindowMng::RemoveMessageWindow);
  }
  GameSettingMng* settings = GameSettingMng::GetInstance();
  // Only a request: RunRequestedStep acts on it at the end of the frame. nextStep must therefore
  // be right by the time the last message has gone.
  settings->requestedStep = settings->nextStep;
}
