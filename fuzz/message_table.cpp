// A message table as a player could leave it in data/csv: any bytes, any
// length. Every message read must be whole characters of at most 1000 bytes,
// and typing it out in both kinds of box must keep the lines whole and short.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/shell.h"
#include "flow/message_mng.h"
#include "flow/message_text.h"
#include "ui/message_window.h"

namespace {

const std::string& Base() {
  static const std::string base = [] {
    char folder[] = "/tmp/vh_fuzz_messagesXXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    const std::string path(folder);
    if (std::system(("mkdir -p " + path + "/data/csv").c_str()) != 0) std::abort();
    return path;
  }();
  return base;
}

template <class Box>
void TypeOut(const sp<MessageText>& message, size_t breakBytes) {
  Box box;
  box.SetMessage(message);
  box.SkipTyping();
  if (!box.IsFinished()) std::abort();
  for (const sp<MessageText>& line : box.lines) {
    if (line->text.size() > breakBytes + 1) std::abort();
    if (WholeCharacterLength(line->text, line->text.size()) != line->text.size()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  baseDirectory = Base();
  FILE* file = std::fopen((Base() + "/data/csv/fuzz.csv").c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  MessageMng* messages = MessageMng::GetInstance();
  messages->LoadMessages("fuzz.csv");
  for (const sp<MessageText>& message : messages->queue) {
    const std::string& text = message->text;
    if (text.empty() || text.size() > 1000) std::abort();
    if (WholeCharacterLength(text, text.size()) != text.size()) std::abort();
    TypeOut<MessageTextObject>(message, MessageTextObject::kBreakBytes);
    TypeOut<ThirdPersonMessageTextObject>(message, ThirdPersonMessageTextObject::kBreakBytes);
  }
  messages->queue.clear();
  return 0;
}
