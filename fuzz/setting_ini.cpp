// setting.ini as a player could leave it: any bytes, any length.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/game_setting_mng.h"

// Whatever the bytes were, decoding must leave each choice on one of its three offered values, the
// volumes within 0 to 255 and the switches at 0 or 1.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GameSettingMng* settings = GameSettingMng::GetInstance();
  settings->DecodeSetting(data, size);
  auto offered = [](int value, int a, int b, int c) {
    return value == a || value == b || value == c;
  };
  // The finiteness tests are needed beside the minimum sizes: a NaN width compares false with 800
  // and would pass that test alone.
  if (!offered(settings->messageSpeed, 1, 3, 5) || !offered(settings->unitSpeed, 3, 6, 9) ||
      !offered(settings->scrollSpeed, 20, 15, 10) || !offered(settings->resultFrames, 30, 60, 90) ||
      settings->musicVolume < 0 || settings->musicVolume > 255 || settings->effectVolume < 0 ||
      settings->effectVolume > 255 || settings->messageSound > 1 || settings->sightDisplay > 1 ||
      settings->visitorMessages > 1 || !std::isfinite(settings->windowWidth) ||
      !std::isfinite(settings->windowHeight) || settings->windowWidth < 800 ||
      settings->windowHeight < 600) {
    std::abort();
  }
  uint8_t encoded[kSettingFileBytes];
  // The encoded bytes are not compared with the input; the encoder only has to get through
  // settings that passed the check.
  settings->EncodeSetting(encoded);
  return 0;
}
