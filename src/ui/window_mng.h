// The panels of the current screen in drawing order, the routing of the
// frame's input to the panel and element under the mouse, edge scrolling,
// the selected unit, and one pointer per kind of panel so that each kind
// is open at most once.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <string>

#include "combat/effect.h"
#include "core/sp.h"

class MapChipMng;
class Object;
class Unit;
class Window;

class WindowMng {
 public:
  static WindowMng* GetInstance();
  virtual ~WindowMng();

  // Every panel's drawing in list order, then the hover drawing on top.
  void DrawWindows(double scrollX, double scrollY);
  // The frame's input: edge scrolling, then the one event to the topmost
  // panel under the mouse (or the panel that holds the drag).
  void UpdateWindows(double scrollX, double scrollY);
  void SelectUnit(Unit* unit);
  // A selected unit that died is deselected and the orders given for it
  // close; unit-list pop-ups drop the pictures of dead units and close once
  // they list none.
  void ForgetDeadUnits();
  // Removes every panel; the map scroll returns to (0, 0).
  void ClearWindows();

  // Creators. A pop-up kind that is open already is not opened again
  // (except the confirm box). Each returns the open panel of its kind.
  Window* CreateHexWindow();
  Window* CreateMenuWindow();
  Window* CreateLogWindow();
  Window* CreateReplayWindow();
  Window* CreateMiniMapWindow();
  Window* CreateStackWindow(std::list<Unit*>* stack);
  Window* CreateCombatStackWindow(std::list<Unit*>* stack);
  Window* CreateTransportWindow(std::list<Unit*>* stack);
  Window* CreateTurnAngleWindow(double facing);
  Window* CreateBombardmentWindow();
  Window* CreateDirectAttackWindow();
  Window* CreateConfirmWindow();
  Window* CreateMessageWindow(int picture);
  Window* CreateUnitDataWindow(int catalogueId);
  Window* CreateConfigWindow();
  // The formation screen with the briefing of that table (none for an
  // empty name); the story's screen also has the visitors' door.
  Window* BuildFormationScreen(const std::string& briefing = "");
  Window* BuildPBEMSettingScreen();
  Window* BuildSingleSettingScreen();
  Window* CreateInputPasswordWindow();
  // The battle screen: map view, replay, menu, log and minimap panels, and
  // in a play-by-e-mail game the password window on top.
  void BuildTacticsScreen();
  // The title with its four entries, the start settings of a story game,
  // and the credits.
  void BuildTitleScreen();
  void BuildPreSettingScreen();
  void BuildEndingScreen();

  // Removers (the six that return void with no argument also serve as
  // delegate targets of queued effects).
  void RemoveStackWindow();
  void RemoveCombatStackWindow();
  void RemoveTransportWindow();
  void RemoveTurnAngleWindow();
  void RemoveBombardmentWindow();
  void RemoveDirectAttackWindow();
  void RemoveConfirmWindow();
  void RemoveMessageWindow();
  void RemoveUnitDataWindow();
  void RemoveConfigWindow();
  void RemoveInputPasswordWindow();

  // Appends a panel on top of the others.
  Window* AddWindow(Window* window);
  // Takes a panel off the list; false when it is not there. The panel is no
  // longer the hover, the drag's owner, nor the owner of the text entry.
  bool Unlink(Window* window);
  // The panel is in the list.
  bool Holds(const Window* window) const;
  // Forgets the hover panel and element and any drag.
  void ClearHover();

  Window* GetHoverWindow() const { return hoverWindow.Get(); }
  Object* GetHoverObject() const { return hoverObject.Get(); }

  wp<Window> hoverWindow;
  wp<Object> hoverObject;
  UnitHandle selectedUnit;  // a load resets the units under the open screen
  uint8_t dragCaptured = 0;
  // Plain: a panel dies only when it leaves `windows`, and every way off the
  // list (Unlink, ClearWindows) clears the kind pointer that names it.
  Window* hexWindow = nullptr;
  Window* menuWindow = nullptr;
  Window* stackWindow = nullptr;
  Window* combatStackWindow = nullptr;
  Window* turnAngleWindow = nullptr;
  Window* logWindow = nullptr;
  Window* replayWindow = nullptr;
  Window* messageWindow = nullptr;
  Window* formationWindow = nullptr;
  Window* unitDataWindow = nullptr;
  Window* configWindow = nullptr;
  Window* bombardmentWindow = nullptr;
  Window* transportWindow = nullptr;
  Window* directAttackWindow = nullptr;
  Window* confirmWindow = nullptr;
  Window* pbemSettingWindow = nullptr;
  Window* singleSettingWindow = nullptr;
  Window* inputPasswordWindow = nullptr;
  uint8_t minimapShown = 0;
  MapChipMng* mapChipMng = nullptr;
  std::list<sp<Window>> windows;

 private:
  WindowMng();
  void ScrollAtEdges();
  void FindHoverWindow();
  void RouteEvent(Window* window, double scrollX, double scrollY);
  void RouteKeys(Window* window, Object* element);
  void RemoveKind(Window*& pointer);
  Window* OpenPopUp(Window*& pointer, Window* window);
  void ClearKindPointers();
  void ForgetKind(const Window* window);
  std::array<Window**, 18> KindPointers();
};

// The scene on screen is the battle scene.
bool IsTacticsScene();
// Queues a call of one of the manager's removers (or any operation without
// arguments) on the main effect queue, to run after the frame.
void QueueWindowMngCall(void (WindowMng::*call)());
