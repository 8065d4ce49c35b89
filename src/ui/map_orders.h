// What the map view and its hexes ask of the rest of the battle screen:
// the selection, which pop-ups are open, the pop-up effects they queue, and
// the tests of the point-fire and arc orders.
#pragma once

class MapChip;
class Unit;

// Picture table indices of the map's overlays.
namespace map_picture {
constexpr int Minimap = 15, MoveRange = 20, MoveRoute = 21, Shadow = 22, ShotAngle = 23, Mist = 24,
              FacingMarker = 27, ArrowIcon = 30, PassengerMarker = 35, CaptainMedal = 36,
              LeaderMedal = 37, AttackFlag = 43, StackPlate = 56;
}

Unit* SelectedUnit();
void SelectUnitNow(Unit* unit);
bool IsStackOpen();
bool IsCombatStackOpen();
bool IsTransportOpen();
bool IsTurnAngleOpen();
bool IsBombardmentOpen();
bool IsDirectAttackOpen();
bool IsReplayRunning();

void QueueStackWindow(MapChip* hex);
void QueueCombatStackWindow(MapChip* hex);
void QueueRemoveStackWindow();
void QueueRemoveTransportWindow();
void QueueRemoveBombardmentWindow();
void QueueRemoveDirectAttackWindow();
// The unit information panel rebuilds its icons for the new selection.
void MarkUnitInformationStale();

// Point fire at a hex: seen from the unit's hex, within its longer range,
// inside its firing arc.
bool CanFireAtHex(const Unit* unit, const MapChip* hex);
