/*
 * Keeps the panels of the screen in one list and drives them frame by frame. The drawing pass
 * walks the list from first to last; the input pass scrolls the map at the screen's edges,
 * searches the list from last to first for the panel under the mouse and hands it the frame's
 * event. The hover panel, hover element and drag capture carry over from the input pass to the
 * drawing pass and the next frame. Panels leave through Unlink or ClearWindows, which also end the
 * text entry, hover and kind pointer that refer to them.
 */
#include "ui/window_mng.h"

#include "battlefield/map_chip_mng.h"
#include "battlefield/unit.h"
#include "combat/battlefield_effects.h"
#include "core/delegate.h"
#include "core/game_setting_mng.h"
#include "core/input.h"
#include "core/progress_mng.h"
#include "flow/game_mode.h"
#include "flow/scene_mng.h"
#include "media/key_input_mng.h"
#include "media/screen_mng.h"
#include "ui/object.h"
#include "ui/window.h"

// The instance is built on the first call, so the constructor fetches the map chip manager no
// earlier than that.
WindowMng* WindowMng::GetInstance() {
  static WindowMng instance;
  return &instance;
}

WindowMng::WindowMng() : mapChipMng(MapChipMng::GetInstance()) {}

WindowMng::~WindowMng() = default;

bool IsTacticsScene() {
  return SceneMng::GetInstance()->IsTacticsScene();
}

void QueueWindowMngCall(void (WindowMng::*call)()) {
  auto* effect = new ApplyDelegateEffect;
  effect->delegate = sp<DelegateBase>(Delegate<WindowMng>::Create(WindowMng::GetInstance(), call));
  ProgressMng::GetInstance()->AddEffect(effect);
}

// Compares addresses without following them, so a pointer to a panel that is already gone may be
// asked about. Null is answered first because an empty list entry would otherwise match it.
bool WindowMng::Holds(const Window* window) const {
  if (window == nullptr) return false;
  for (const sp<Window>& each : windows) {
    if (each.Get() == window) return true;
  }
  return false;
}

void WindowMng::ClearHover() {
  hoverWindow = nullptr;
  hoverObject = nullptr;
  dragCaptured = 0;
}

void WindowMng::DrawWindows(double scrollX, double scrollY) {
  // Comes before the copy is taken, so a pop-up that closes because its units died is not drawn
  // once more.
  ForgetDeadUnits();
  // A copy: a panel may open or close panels while it draws.
  const std::list<sp<Window>> panels = windows;
  for (const sp<Window>& window : panels) {
    if (window) window->Draw(scrollX, scrollY);
  }
  // Locking alone is not enough here: a panel taken off the list while drawing is still kept alive
  // by the copy above, so the list itself is asked whether the panel is still on screen.
  sp<Window> window = hoverWindow.Lock();
  sp<Object> element = hoverObject.Lock();
  if (window && element && Holds(window.Get())) window->DrawHover(element.Get(), scrollX, scrollY);
}

void WindowMng::ScrollAtEdges() {
  ScreenMng* screen = ScreenMng::GetInstance();
  // The four tests are independent, so a corner scrolls both ways: with the mouse at (0, 0) and a
  // speed of 15 the calls are Scroll(-15, 0) and Scroll(0, -15).
  const double s = GameSettingMng::GetInstance()->scrollSpeed;
  if (mouseX <= 0) screen->Scroll(-s, 0);
  if (mouseY <= 0) screen->Scroll(0, -s);
  if (mouseX >= screen->screenWidth) screen->Scroll(s, 0);
  if (mouseY >= screen->screenHeight) screen->Scroll(0, s);
}

// A drag that the other button cancelled never sees its drop; its capture
// ends as soon as the mouse is no longer dragging. So does the capture of a
// panel that was taken off the screen.
void WindowMng::FindHoverWindow() {
  // While the capture lasts the search below is skipped, so the panel where the drag began keeps
  // getting its steps even when the mouse is over another one. The Drop event counts as dragging
  // so that this panel is also the one that gets OnDragEnd.
  if (dragCaptured != 0) {
    const bool dragging = mouseState == mouse_state::DragStarted ||
                          mouseState == mouse_state::Dragging || inputEvent == input_event::Drop;
    if (!dragging || !Holds(hoverWindow.Get())) dragCaptured = 0;
  }
  if (dragCaptured != 0) return;
  hoverWindow = nullptr;
  // Backwards, because the panel drawn last lies on top and must be asked first.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    sp<Window> window = *it;  // held: a hit test may change the list
    if (!window) continue;
    if (Window* hit = window->HitTest()) {
      hoverWindow = ObserveOwned(hit);
      return;
    }
  }
}

void WindowMng::UpdateWindows(double scrollX, double scrollY) {
  ScreenMng* screen = ScreenMng::GetInstance();
  // The old mark is saved and the new one zeroed before the edges are tested. A last mark of 1
  // with a present mark of 0 means the scrolling ended in this frame; a frame later both are 0, so
  // the panels are told once.
  screen->scrolledLastFrame = screen->scrolledNow;
  screen->scrolledNow = 0;
  ScrollAtEdges();
  if (screen->scrolledLastFrame != 0 && screen->scrolledNow == 0) {
    const std::list<sp<Window>> panels = windows;
    for (const sp<Window>& window : panels) {
      if (window) window->OnScrollStopped();
    }
  }
  // Before the search, so that a pop-up closed here cannot become the hover panel.
  ForgetDeadUnits();
  FindHoverWindow();
  // Held for the whole dispatch: a handler that closes or rebuilds its own
  // panel must not destroy the panel or the element it is running in.
  sp<Window> window = hoverWindow.Lock();
  if (!window) return;
  RouteEvent(window.Get(), scrollX, scrollY);
}

void WindowMng::RouteEvent(Window* window, double scrollX, double scrollY) {
  // The wheel concerns the panel as a whole: no element is looked up and hoverObject keeps its
  // earlier value.
  if (inputEvent == input_event::WheelUp) {
    window->OnWheelUp();
    return;
  }
  if (inputEvent == input_event::WheelDown) {
    window->OnWheelDown();
    return;
  }
  // Held like the panel; an element that no sp holds is still told, it just
  // cannot be observed across frames.
  Object* target = window->FindObjectAt(scrollX, scrollY);
  hoverObject = ObserveOwned(target);
  sp<Object> element = hoverObject.Lock();
  switch (inputEvent) {
    case input_event::LeftClick:
      window->OnLeftClick(target, scrollX, scrollY);
      return;
    case input_event::RightClick:
      window->OnRightClick(target);
      return;
    case input_event::DragStart:
      window->OnDragStart(target);
      // Set after the handler ran. If the handler closed its own panel, the next FindHoverWindow
      // sees that the list no longer holds the hover panel and releases the capture.
      dragCaptured = 1;
      return;
    case input_event::DragStep:
      window->OnDrag(target);
      return;
    case input_event::Drop:
      window->OnDragEnd(target);
      dragCaptured = 0;
      return;
    default:
      break;
  }
  // With both buttons down nothing counts as hovered, so DrawWindows skips the hover drawing, and
  // keys are not passed on.
  if (mouseState == mouse_state::Both || mouseState == mouse_state::BothInDrag) {
    ClearHover();
    return;
  }
  RouteKeys(window, target);
}

// At most one key is handled per frame; Escape wins over Space, and Space over Z.
void WindowMng::RouteKeys(Window* window, Object* element) {
  if (IsKeyReleased(platform::key::Escape)) {
    window->OnEscapeKey(element);
  } else if (IsKeyReleased(platform::key::Space)) {
    window->OnSpaceKey(element);
  } else if (IsKeyReleased(platform::key::Z)) {
    window->OnZKey(element);
  }
}

// The list's sp holds the panel from here on; the raw pointer handed back keeps nothing alive.
Window* WindowMng::AddWindow(Window* window) {
  windows.push_back(sp<Window>(window));
  return window;
}

namespace {

// Searches the element tree depth first. The depth limit bounds the recursion: starting from 0,
// elements down to depth 9 are compared, but those at depth 9 are not searched further.
bool OwnsElement(const Object* owner, const Object* element, int depth) {
  if (owner == element) return true;
  if (depth > 8) return false;
  for (const sp<Object>& child : owner->children) {
    if (child && OwnsElement(child.Get(), element, depth + 1)) return true;
  }
  return false;
}

// The text entry of an element of this panel ends with the panel.
void CloseEntryOf(const Window* window) {
  KeyInputMng* keys = KeyInputMng::GetInstance();
  const Object* owner = keys->owner.Get();
  if (owner == nullptr) return;
  for (const sp<Object>& child : window->children) {
    if (child && OwnsElement(child.Get(), owner, 0)) {
      keys->CloseField();
      return;
    }
  }
}

}  // namespace

bool WindowMng::Unlink(Window* window) {
  for (auto it = windows.begin(); it != windows.end(); ++it) {
    if (it->Get() != window) continue;
    sp<Window> held = *it;  // dies after the bookkeeping below
    windows.erase(it);
    if (hoverWindow.Get() == window) ClearHover();
    // Walks the panel's children, which still exist because `held` keeps the panel alive after the
    // erase.
    CloseEntryOf(window);
    ForgetKind(window);
    return true;
  }
  return false;
}

// Does nothing for a kind that is not open, so callers need not test first. A panel that is not in
// the list leaves the pointer as it is.
void WindowMng::RemoveKind(Window*& pointer) {
  if (pointer == nullptr) return;
  if (Unlink(pointer)) pointer = nullptr;
}

// Overwrites the kind pointer without looking at it; testing whether the kind is already open is
// up to the caller.
Window* WindowMng::OpenPopUp(Window*& pointer, Window* window) {
  pointer = AddWindow(window);
  return window;
}

void WindowMng::RemoveStackWindow() {
  RemoveKind(stackWindow);
}
void WindowMng::RemoveCombatStackWindow() {
  RemoveKind(combatStackWindow);
}
void WindowMng::RemoveTransportWindow() {
  RemoveKind(transportWindow);
}
void WindowMng::RemoveTurnAngleWindow() {
  RemoveKind(turnAngleWindow);
}
void WindowMng::RemoveBombardmentWindow() {
  RemoveKind(bombardmentWindow);
}
void WindowMng::RemoveDirectAttackWindow() {
  RemoveKind(directAttackWindow);
}
void WindowMng::RemoveConfirmWindow() {
  RemoveKind(confirmWindow);
}
void WindowMng::RemoveMessageWindow() {
  RemoveKind(messageWindow);
}
void WindowMng::RemoveUnitDataWindow() {
  RemoveKind(unitDataWindow);
}
void WindowMng::RemoveConfigWindow() {
  RemoveKind(configWindow);
}
void WindowMng::RemoveInputPasswordWindow() {
  RemoveKind(inputPasswordWindow);
}

// ForgetKind and ClearKindPointers both work through this table. A new kind pointer must be
// entered here too, or it would keep naming a panel that is gone.
std::array<Window**, 18> WindowMng::KindPointers() {
  return {&hexWindow,           &menuWindow,         &stackWindow,   &combatStackWindow,
          &turnAngleWindow,     &logWindow,          &replayWindow,  &messageWindow,
          &formationWindow,     &unitDataWindow,     &configWindow,  &bombardmentWindow,
          &transportWindow,     &directAttackWindow, &confirmWindow, &pbemSettingWindow,
          &singleSettingWindow, &inputPasswordWindow};
}

// A panel taken off the list by any way is no longer its kind's open panel,
// so no kind pointer outlives the panel it names.
void WindowMng::ForgetKind(const Window* window) {
  for (Window** pointer : KindPointers()) {
    if (*pointer == window) *pointer = nullptr;
  }
}

void WindowMng::ClearKindPointers() {
  for (Window** pointer : KindPointers()) *pointer = nullptr;
}

void WindowMng::ClearWindows() {
  // Taken off first: a panel's destructor may ask the manager about panels.
  std::list<sp<Window>> old;
  old.swap(windows);
  for (const sp<Window>& window : old) {
    if (window) CloseEntryOf(window.Get());
  }
  ClearHover();
  selectedUnit = nullptr;
  ClearKindPointers();
  ScreenMng* screen = ScreenMng::GetInstance();
  screen->scrollX = 0;
  screen->scrollY = 0;
  // Released last, when the list, the hover, the selection and the kind pointers no longer lead to
  // these panels.
  old.clear();
}

void WindowMng::BuildTacticsScreen() {
  ClearWindows();
  // The order of creation is the drawing order: the map view comes first so that the other panels
  // lie over it and are hit before it.
  CreateHexWindow();
  CreateReplayWindow();
  CreateMenuWindow();
  CreateLogWindow();
  CreateMiniMapWindow();
  sp<GameMode> mode = GameSettingMng::GetInstance()->GetGameMode();
  if (mode && mode->GetKind() == 2) CreateInputPasswordWindow();
}

namespace {

bool IsDead(const Unit* unit) {
  return unit == nullptr || unit->alive == 0;
}

// Drops the unit pictures of dead units; true when that left none.
bool PruneDeadPictures(Window* window) {
  auto& children = window->children;
  bool listsAny = false;
  bool dropped = false;
  for (auto it = children.begin(); it != children.end();) {
    Object* element = it->Get();
    const bool picture = it != children.begin();  // the first is the background
    if (picture && (element == nullptr || IsDead(element->unit))) {
      it = children.erase(it);
      dropped = true;
      continue;
    }
    listsAny = listsAny || picture;
    ++it;
  }
  if (!dropped) return false;
  window->LayoutChildren();
  return !listsAny;
}

}  // namespace

void WindowMng::ForgetDeadUnits() {
  Unit* selected = selectedUnit;
  if (selected != nullptr && selected->alive == 0) {
    selectedUnit = nullptr;
    hoverObject = nullptr;
    RemoveTurnAngleWindow();
    RemoveBombardmentWindow();
    RemoveDirectAttackWindow();
    RemoveTransportWindow();
  }
  // The transport pop-up may have been closed just above; its pointer is null then and it is
  // passed over.
  for (Window** pointer : {&stackWindow, &combatStackWindow, &transportWindow}) {
    if (*pointer != nullptr && PruneDeadPictures(*pointer)) RemoveKind(*pointer);
  }
}
