/*
 * Holds the pictures of a replayed combat and draws them in list order, with the interrupt icon
 * last so that it lies on top.
 */
#include "flow/replay_combat.h"

#include "flow/replay_map_chip.h"
#include "flow/replay_unit.h"
#include "media/graph_mng.h"
#include "platform/platform.h"
#include "ui/object.h"

namespace {

constexpr int kInterruptIcon = 54;  // interrupticon.png
constexpr int kInterruptIconRise = 20;

}  // namespace

void ReplayCombat::Draw(double scrollX, double scrollY, double originX, double originY) const {
  for (const sp<Object>& object : objects) {
    if (object) object->Draw(scrollX, scrollY, originX, originY);
  }
  const ReplayUnit* marked = markedUnit.Get();
  // The mark needs a unit that still exists, a hex under it and that hex's view element; if one is
  // gone, no icon is drawn.
  const Object* cell =
      marked != nullptr && marked->hex != nullptr ? marked->hex->cell.Get() : nullptr;
  if (cell == nullptr) return;
  // Each term is cut to whole pixels before the sum: 10.7 - 3.9 gives 10 - 3 = 7, not 6.
  const int x = static_cast<int>(originX) + static_cast<int>(cell->x) - static_cast<int>(scrollX);
  const int y = static_cast<int>(cell->y) + static_cast<int>(originY) - static_cast<int>(scrollY) -
                kInterruptIconRise;
  platform::DrawImageRotated(x, y, 1.0, 0.0, GraphMng::GetInstance()->GetPicture(kInterruptIcon),
                             true);
}

void ReplayCombat::AddObject(const sp<Object>& object) {
  objects.push_back(object);
}

void ReplayCombat::RemoveObject(Object* object) {
  for (auto it = objects.begin(); it != objects.end(); ++it) {
    if (it->Get() == object) {
      // Erasing invalidates the iterator, so the loop has to end here.
      objects.erase(it);
      return;
    }
  }
}

void ReplayCombat::Clear() {
  objects.clear();
  markedUnit = nullptr;
  current = nullptr;
}
