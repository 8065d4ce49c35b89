// visitingmessage.csv as a player could leave it: the first byte picks the
// step whose coming operation the flags are read for, the rest is the table.
// Every message kept must come from a line read whole (of at most 1000
// bytes), be whole characters and type out whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/game_setting_mng.h"
#include "core/shell.h"
#include "flow/message_mng.h"
#include "fuzz_scratch.h"
#include "fuzz_text.h"
#include "ui/screen_windows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The formation steps of the story, and one that is none of them.
  static constexpr int kSteps[] = {9, 13, 17, 21, 25, 29, 33, 37, 41, 46, 51, 55, 3};
  GameSettingMng::GetInstance()->currentStep = kSteps[data[0] % std::size(kSteps)];
  baseDirectory = fuzzscratch::Folder("data/csv");
  fuzzscratch::WriteBytes(baseDirectory + "/data/csv/visitingmessage.csv", data + 1, size - 1);
  FormationWindow window;
  MessageMng::GetInstance()->LoadVisitingMessages(&window);
  // Before the text stand 12 flags and the portrait, each at least a character
  // and a comma: a text of a line the reader kept whole is this much shorter.
  constexpr size_t kLeastPrefixBytes = 13 * 2;
  for (const sp<MessageText>& message : window.visitorMessageList) {
    fuzztext::CheckMessage(message);
    if (message->text.size() > kMessageLineBytes - kLeastPrefixBytes) std::abort();  // a cut line
  }
  return 0;
}
