// A briefing table (operationNN.csv) as a player could leave it: any bytes,
// any length. Every line's text must come out in whole pieces of at most 74
// bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/shell.h"
#include "flow/message_mng.h"
#include "fuzz_scratch.h"
#include "fuzz_text.h"
#include "ui/object.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  baseDirectory = fuzzscratch::Folder("data/csv");
  fuzzscratch::WriteBytes(baseDirectory + "/data/csv/operation09.csv", data, size);
  Object text;
  MessageMng::GetInstance()->LoadTextLines("operation09.csv", &text);
  for (const sp<MessageText>& piece : text.messages)
    fuzztext::CheckWhole(piece->text, kMessagePieceBytes);
  return 0;
}
