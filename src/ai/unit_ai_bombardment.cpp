// Bombardment units: the hex each takes on and when it fires at it.
#include <algorithm>

#include "ai/ai_mng.h"
#include "ai/unit_ai.h"
#include "battlefield/catalogue_unit.h"
#include "battlefield/los_mng.h"
#include "battlefield/magic.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit.h"
#include "combat/combat_mng.h"
#include "flow/operation_mng.h"

namespace {

// The share of a hex's shelling one unit takes on.
double ShellingShare(const Unit* unit) {
  // Damage is counted in hundredths: a weaponA of damage 40 takes on 0.4. A unit without a type or
  // weaponA takes on 0, so it lowers no hex's worth for the others.
  const Magic* weapon = unit->type != nullptr ? unit->type->weaponA : nullptr;
  return weapon != nullptr ? weapon->damage / 100.0 : 0.0;
}

void ReleaseShare(Unit* unit, MapChip* hex) {
  BombardmentCell& cell = AIMng::GetInstance()->Cell(hex);
  // The share is worked out again here, not remembered from the booking; the floor at 0 keeps a
  // mismatch or rounding from leaving a negative sum, which would raise the hex's worth.
  cell.assigned = std::max(cell.assigned - ShellingShare(unit), 0.0);
  unit->bombardmentHex = nullptr;
}

int IndexOf(const MapChip* hex) {
  return HexIndex(static_cast<int>(hex->column), static_cast<int>(hex->row));
}

}  // namespace

void UnitAI::PlanBombardment(Unit* unit) {
  if (unit->bombardmentHex == nullptr) {
    ChooseBombardmentHex(unit);
  } else if (unit->setUpCountdown == 0 && unit->GetSuppressionLevel() < 2) {
    // Until the countdown is 0 and suppression is below 2, the hex and its booked share stay as
    // they are.
    RecheckBombardment(unit);
  }
}

void UnitAI::ChooseBombardmentHex(Unit* unit) {
  AIMng* ai = AIMng::GetInstance();
  MapChipMng* map = MapChipMng::GetInstance();
  MapChip* chosen = nullptr;
  // Starting from the threshold makes it a strict lower bound: score 1.0 with 0.7 assigned leaves
  // 0.3 and is passed over.
  double best = kBombardmentWorth;
  // Columns outer, rows inner: of equal cells the first in that order wins.
  for (int x = 0; x < map->ColumnCount() && x < kMaxMapSize; ++x) {
    for (int y = 0; y < map->RowCount() && y < kMaxMapSize; ++y) {
      MapChip* hex = map->grid[HexIndex(x, y)].Get();
      if (hex == nullptr) continue;
      const BombardmentCell& cell = ai->bombardmentGrid[HexIndex(x, y)];
      const double worth = cell.score - cell.assigned;
      if (worth > best) {
        best = worth;
        chosen = hex;
      }
    }
  }
  if (chosen == nullptr) return;
  unit->bombardmentHex = chosen;
  // Booked at once, so the next unit to search sees this hex's worth already reduced.
  ai->Cell(chosen).assigned += ShellingShare(unit);
  if (OperationMng::GetInstance()->deploying == 0) unit->endFlag = 1;
  unit->entrenchmentStarted = 0;
  unit->setUpCountdown = 2;
}

void UnitAI::RecheckBombardment(Unit* unit) {
  MapChip* hex = unit->bombardmentHex;
  const BombardmentCell& cell = AIMng::GetInstance()->Cell(hex);
  // A zero score alone does not prove the hex empty; without sight on it the unit still fires.
  const bool seenEmpty =
      cell.score == 0.0 && LOSMng::GetInstance()->GetSightCount(1, IndexOf(hex)) > 0;
  if (hex->CountRedUnits() == 0 && !seenEmpty) {
    CombatMng::GetInstance()->BookBombardmentCombat(unit, hex);
    hex->CenterMapView();
    ReleaseShare(unit, hex);
    return;
  }
  // Released before the new search, so the unit's own share does not count against the hex it may
  // pick again.
  ReleaseShare(unit, hex);
  ChooseBombardmentHex(unit);
}
