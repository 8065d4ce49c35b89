// A --script file as anyone could write it: any bytes, any length. A script
// that is taken is delivered whole into the headless layer (keys, mouse,
// typed text as Shift-JIS, dialog answers); none of it may crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_platform.h"
#include "platform/internal.h"
#include "platform/platform.h"

namespace {

// Typed text reaches the game as whole Shift-JIS characters.
void TakeText(const std::string& sjis) {
  for (size_t at = 0; at < sjis.size();) {
    const bool lead = platform::IsSjisLead(static_cast<unsigned char>(sjis[at]));
    if (lead && at + 1 >= sjis.size()) std::abort();
    at += lead ? 2 : 1;
  }
}

void StartOnce() {
  if (fuzzplatform::StartHeadlessOnce()) platform::detail::SetTextHook(TakeText);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartOnce();
  std::string error;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!platform::detail::LoadScriptText(text, &error)) {
    if (error.empty()) std::abort();  // a refusal says which line
    return 0;
  }
  platform::detail::ApplyScript(INT64_MAX);
  bool ok = false;
  std::string answer;
  while (platform::detail::TakeDialogAnswer(&ok, &answer)) {
    if (ok == answer.empty()) std::abort();  // an answer names a file, a cancel none
  }
  platform::detail::ResetInput();
  return 0;
}
