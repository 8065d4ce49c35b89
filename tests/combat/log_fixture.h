// A battle screen for the log's and the replay's tests: a 60 x 60 field
// with two units a side, the map view and the log panel, side 0 watching.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "battlefield/catalogue_unit.h"
#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/magic_mng.h"
#include "battlefield/unit.h"
#include "combat/log.h"
#include "combat/log_mng.h"
#include "combat/log_object.h"
#include "core/loading_mng.h"
#include "core/shell.h"
#include "flow/player_mng.h"
#include "support/battle_field.h"
#include "support/battle_reset.h"
#include "support/headless.h"
#include "ui/battle_windows.h"
#include "ui/window_mng.h"

namespace logtest {

// The weapon and unit tables, read again when a test before has emptied
// them (the catalogue's weapons point into the weapon table).
inline void EnsureTables() {
  vhtest::EnsureCatalogue();
  MagicMng* magics = MagicMng::GetInstance();
  if (magics->magics.count(1075) != 0) return;
  magics->StartLoad();
  CatalogueUnitMng::GetInstance()->StartLoad();
  LoadingMng* loader = LoadingMng::GetInstance();
  for (int i = 0; i < 100000 && loader->pendingCount > 0; ++i) loader->Update();
}

class LogTest : public vhtest::BattleTest {
 protected:
  void SetUp() override {
    vhtest::EnsureHeadless();
    EnsureTables();
    static bool fonts = false;
    if (!fonts) {
      InitColors();
      LoadFont();
      fonts = true;
    }
    vhtest::MakeLargeField(60, 60, 2, 4);
    PlayerMng::GetInstance()->side = 0;
    WindowMng* windows = WindowMng::GetInstance();
    windows->ClearWindows();
    windows->CreateHexWindow();
    windows->CreateLogWindow();
    log = GetLogWindow();
    ASSERT_NE(log, nullptr);
    LogMng::GetInstance()->lastNewest = nullptr;
    blue = vhtest::FindUnit(1);     // at (0, 0)
    blue2 = vhtest::FindUnit(2);    // at (7, 13)
    red = vhtest::FindUnit(1000);   // at (3, 30)
    red2 = vhtest::FindUnit(1001);  // at (14, 35)
    ASSERT_TRUE(blue && blue2 && red && red2);
    weapon = blue->type->weaponA;
    ASSERT_NE(weapon, nullptr);
  }
  void TearDown() override {
    WindowMng::GetInstance()->ClearWindows();
    LogMng::GetInstance()->lastNewest = nullptr;
  }

  // The newest line's pieces' texts, joined.
  std::string NewestText() const {
    std::string joined;
    if (log->lines.empty()) return joined;
    for (const sp<Log>& piece : log->lines.front()->pieces) joined += piece->text;
    return joined;
  }
  const sp<Log>& NewestPiece(int index) const {
    auto it = log->lines.front()->pieces.begin();
    std::advance(it, index);
    return *it;
  }

  LogWindow* log = nullptr;
  Unit* blue = nullptr;
  Unit* blue2 = nullptr;
  Unit* red = nullptr;
  Unit* red2 = nullptr;
  Magic* weapon = nullptr;
};

}  // namespace logtest
