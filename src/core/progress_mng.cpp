/*
 * Drives the game's work within a frame and owns the queue of effects through which changes reach
 * the game. DispatchInput lets the player act only when nothing else is running; the computer, the
 * replay and unit movement then advance by their own counters and states. Update applies the
 * queued effects, or gives the frame to the loader while loads pend. SaveTail and LoadTail
 * complete a save or a load, working from tailFile and tailPending, which must be set before they
 * run.
 */
#include "core/progress_mng.h"

#include "ai/ai_mng.h"
#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/magic_mng.h"
#include "battlefield/move_mng.h"
#include "battlefield/record_io.h"
#include "battlefield/unit_mng.h"
#include "combat/combat_mng.h"
#include "combat/log_mng.h"
#include "core/bounded_read.h"
#include "core/game_setting_mng.h"
#include "core/loading_mng.h"
#include "flow/game_mode.h"
#include "flow/load_mng.h"
#include "flow/operation_class.h"
#include "flow/operation_mng.h"
#include "flow/replay_mng.h"
#include "flow/replay_move.h"
#include "flow/save_mng.h"
#include "flow/scene_mng.h"
#include "media/key_input_mng.h"
#include "media/screen_mng.h"
#include "media/sound_mng.h"
#include "platform/platform.h"
#include "ui/object.h"
#include "ui/window.h"
#include "ui/window_mng.h"

namespace {

constexpr int kReplayCounterCap = 1000;
constexpr int kPlayByMailKind = 2;

bool IsPlayByMail() {
  sp<GameMode> mode = GameSettingMng::GetInstance()->GetGameMode();
  return mode && mode->GetKind() == kPlayByMailKind;
}

bool ReplayHasShotObjects() {
  ReplayMng* replay = ReplayMng::GetInstance();
  return replay->combat && !replay->combat->objects.empty();
}

}  // namespace

ProgressMng* ProgressMng::GetInstance() {
  static ProgressMng instance;
  return &instance;
}

ProgressMng::ProgressMng()
    : screen(ScreenMng::GetInstance()),
      keyInput(KeyInputMng::GetInstance()),
      scenes(SceneMng::GetInstance()) {
  effectFactory.Reset(new EffectFactory);
}

ProgressMng::~ProgressMng() = default;

void ProgressMng::Init() {
  GameSettingMng::GetInstance()->LoadSetting();
  CatalogueUnitMng::GetInstance();
  UnitMng::GetInstance();
  SoundMng::GetInstance();
  MagicMng::GetInstance();
}

void ProgressMng::AddEffect(Effect* effect) {
  mainQueue.push_back(sp<Effect>(effect));
}

void ProgressMng::AddSharedEffect(const sp<Effect>& effect) {
  mainQueue.push_back(effect);
}

void ProgressMng::AddDeferredEffect(Effect* effect) {
  deferredQueue.push_back(sp<Effect>(effect));
}

void ProgressMng::BeginFrame() {
  frameStart = platform::GetMicroseconds();
}

void ProgressMng::DispatchInput() {
  // An input event lasts a single frame, so a click made while one of these conditions holds is
  // lost, not kept for later.
  if (MoveMng::GetInstance()->IsMoving()) return;
  if (IsLoadPending()) return;
  if (CombatMng::GetInstance()->HasShotObjects()) return;
  if (AIMng::GetInstance()->active != 0) return;
  if (scenes->fadeCounter > 0) return;
  // While keyInput holds a field, the windows get no update from here, but keyInput itself still
  // does.
  if (!keyInput->HoldsField()) {
    WindowMng::GetInstance()->UpdateWindows(screen->scrollX, screen->scrollY);
  }
  keyInput->Update();
}

void ProgressMng::UpdateAI() {
  AIMng* ai = AIMng::GetInstance();
  if (ai->active == 0) return;
  // The counter is tested before it is raised: with a stepInterval of 1 and the counter at 0, the
  // first frame only counts and the second calls Update.
  if (ai->frameCounter >= GameSettingMng::GetInstance()->stepInterval) ai->Update();
  ++ai->frameCounter;
}

void ProgressMng::UpdateReplay() {
  ReplayMng* replay = ReplayMng::GetInstance();
  if (replay->active == 0) return;
  if (replay->frameCounter >= GameSettingMng::GetInstance()->stepInterval) replay->Step();
  // The counter stands still during a pause, a replayed move or flying shots, so the wait for the
  // next step does not run out meanwhile. Testing after Step means that a move the step has just
  // started already holds it.
  if (replay->paused == 0 && !ReplayMove::GetInstance()->IsRunning() && !ReplayHasShotObjects()) {
    ++replay->frameCounter;
  }
  if (replay->frameCounter > kReplayCounterCap) replay->frameCounter = kReplayCounterCap;
}

void ProgressMng::UpdateMovement() {
  // Shots in flight hold up both kinds of movement; after that a live move goes before a replayed
  // one.
  if (CombatMng::GetInstance()->HasShotObjects()) return;
  MoveMng* move = MoveMng::GetInstance();
  if (move->IsMoving()) {
    move->Step();
  } else if (ReplayMove::GetInstance()->IsRunning()) {
    ReplayMove::GetInstance()->Step();
  }
}

bool ProgressMng::InBattle() const {
  return WindowMng::GetInstance()->hexWindow != nullptr || scenes->IsTacticsScene();
}

void ProgressMng::Update() {
  // While loads pend the frame does nothing else here: queued effects stay in the queue, and
  // windows, scenes and the requested step wait.
  if (IsLoadPending()) {
    LoadingMng::GetInstance()->Update();
    return;
  }
  if (!InBattle()) {
    ApplyQueue(mainQueue);
  } else {
    // Combat or the replay's shots advance only when no effect is waiting, so earlier results are
    // applied before new ones arise. Effects they add to the queue are applied by the loop below
    // in the same frame.
    if (mainQueue.empty()) {
      ReplayMng* replay = ReplayMng::GetInstance();
      if (replay->active != 0) {
        // A copy: an object may take itself off the list while it updates.
        std::list<sp<Object>> objects =
            replay->combat ? replay->combat->objects : std::list<sp<Object>>();
        for (const sp<Object>& object : objects) {
          if (object) object->Update();
        }
      } else {
        CombatMng::GetInstance()->Update();
      }
    }
    for (auto it = mainQueue.begin(); it != mainQueue.end(); ++it) {
      if (Effect* effect = it->Get()) effect->Apply();
    }
    // Walking a copy keeps the iteration valid, and each window alive, when a Tick opens or closes
    // windows.
    std::list<sp<Window>> windows = WindowMng::GetInstance()->windows;
    for (const sp<Window>& window : windows) {
      if (window) window->Tick();
    }
    mainQueue.clear();
    LogMng::GetInstance()->Update();
    if (sp<OperationClass> operation = OperationMng::GetInstance()->operation) {
      operation->CheckEvents();
      operation->OnBattleFinished();
    }
  }
  // The step change and the scenes come last, when the frame's effects have been applied and the
  // queue is empty.
  RunRequestedStep(GameSettingMng::GetInstance());
  scenes->Update();
}

void ProgressMng::ApplyQueue(std::list<sp<Effect>>& queue) {
  // std::list keeps the iterator valid while effects append to the queue.
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    if (Effect* effect = it->Get()) effect->Apply();
  }
  queue.clear();
}

void ProgressMng::SaveTail() {
  if (tailPending == 0) return;
  FILE* file = tailFile;
  if (file != nullptr) {
    // Empty holders write nothing, so the count leaves them out.
    int32_t count = 0;
    for (const sp<Effect>& effect : deferredQueue) {
      if (effect) ++count;
    }
    // The count precedes the records because ReadTailRecords needs it to know how many to read.
    record_io::WriteInt(file, count);
    for (const sp<Effect>& effect : deferredQueue) {
      if (effect) effect->Save(file);
    }
  }
  // Done even without a file: the raised count would otherwise keep the loader pending. Clearing
  // tailPending makes a repeated call return at once.
  LoadingMng::GetInstance()->LowerPending();
  SaveMng::GetInstance()->saving = 0;
  tailPending = 0;
  if (file != nullptr) {
    // The replay section directly follows the effect records and exists only in play by mail;
    // LoadTail reads it under the same condition.
    if (IsPlayByMail() && !ReplayMng::GetInstance()->Save(file)) {
      SaveMng::GetInstance()->lastError = "the replay could not be written";
    }
    // The save manager puts the composed file on disk.
    SaveMng::GetInstance()->FinishFile(file);
  }
  tailFile = nullptr;
}

// On success the file position stands just after the last record, where LoadTail expects the
// replay section.
bool ProgressMng::ReadTailRecords(FILE* file) {
  int32_t count = 0;
  // Refuses a negative count, and one whose smallest possible records would need more bytes than
  // the file has left, before the loop starts.
  if (!record_io::ReadInt(file, &count) || !CountFits(file, count, kEmptyEffectRecordBytes)) {
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    int32_t typeId = 0;
    if (!record_io::ReadInt(file, &typeId)) return false;
    // Read past: the re-created effect is not queued.
    sp<Effect> effect = effectFactory->CreateEffect(typeId);
    if (!effect->Load(file)) return false;
  }
  return true;
}

// Walks the same layout as ReadTailRecords, but has Effect::CheckRecord go through each record
// instead of creating an effect object.
bool ProgressMng::CheckTailRecords(FILE* file, const SaveCheck& check) {
  int32_t count = 0;
  if (!record_io::ReadInt(file, &count) || !CountFits(file, count, kEmptyEffectRecordBytes)) {
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    int32_t typeId = 0;
    if (!record_io::ReadInt(file, &typeId) || !Effect::CheckRecord(file, check)) return false;
  }
  return true;
}

void ProgressMng::LoadTail() {
  if (tailPending == 0) return;
  FILE* file = tailFile;
  const bool whole = file != nullptr && ReadTailRecords(file);
  // The job counts as done whether or not the records were whole, so a damaged tail cannot leave
  // the loader pending.
  LoadingMng::GetInstance()->LowerPending();
  tailPending = 0;
  tailFile = nullptr;
  if (file == nullptr) return;
  // A damaged tail leaves the file position inside it: the replay section
  // cannot be found, so it is not read.
  if (whole && IsPlayByMail()) ReplayMng::GetInstance()->Load(file, nullptr);
  LoadMng::GetInstance()->FinishFile(file);
  OperationMng::GetInstance()->SwitchArmyBGM();
  // Prepared only after the replay has been read, the file finished and the army's music switched;
  // a damaged tail has no replay to prepare.
  if (whole && IsPlayByMail()) ReplayMng::GetInstance()->PrepareReplay();
}
