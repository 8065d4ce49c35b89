// A message table as a player could leave it in data/csv: any bytes, any
// length. Every message read must be whole characters of at most 1000 bytes,
// and typing it out in both kinds of box must keep the lines whole and short.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/shell.h"
#include "flow/message_mng.h"
#include "fuzz_scratch.h"
#include "fuzz_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The scratch folder stands for the game's base folder.
  baseDirectory = fuzzscratch::Folder("data/csv");
  fuzzscratch::WriteBytes(baseDirectory + "/data/csv/fuzz.csv", data, size);
  MessageMng* messages = MessageMng::GetInstance();
  messages->LoadMessages("fuzz.csv");
  for (const sp<MessageText>& message : messages->queue) {
    fuzztext::CheckMessage(message);
  }
  messages->queue.clear();
  return 0;
}
