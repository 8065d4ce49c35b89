// Writes the save and turn files. Every file is composed in memory and goes
// to disk whole, through a temporary file renamed over the target: a write
// that fails leaves the old file as it was and the player is told.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <list>
#include <string>

// The kinds of save and turn files.
namespace save_kind {
constexpr int32_t Battle = 2;        // story or single game in battle
constexpr int32_t Progress = 3;      // story or single game between battles
constexpr int32_t PBEMProgress = 5;  // play-by-e-mail game between battles
constexpr int32_t PBEMBattle = 6;    // play-by-e-mail game in battle
constexpr int32_t FormationTurn = 7;
constexpr int32_t BattleTurn = 8;
}  // namespace save_kind

// The folder of the turn files.
constexpr const char* kTurnFolder = "data\\save\\pbemsave";

class SaveMng {
 public:
  static SaveMng* GetInstance();
  virtual ~SaveMng();

  // The save command of the battle panel and the formation screen: the save
  // dialog, then the kind that fits the mode and whether a battle is on.
  void SaveGame();

  // Each writes to `path` (a game path). The two without a battle are done
  // on return: true when the file is on disk. The battle writers start the
  // chain of the battle state and are true when it runs; the file reaches
  // the disk when the chain's tail hands it to `FinishFile`.
  bool WriteBattleSave(const std::string& path);
  bool WritePBEMBattleSave(const std::string& path);
  bool WriteProgressSave(const std::string& path);
  bool WritePBEMProgressSave(const std::string& path);
  // The turn files, under the next free name of the turn folder. The
  // battle's is told to `done` once it is on disk (true) or has failed
  // (false), at once when it could not be started.
  using WriteDone = std::function<void(bool written)>;
  bool WritePBEMFormationTurn();
  bool WritePBEMBattleTurn(WriteDone done = nullptr);

  // "save" + a number: one past the count of turn files, and past any name
  // already taken, so that no turn file is ever overwritten.
  std::string NextTurnFileName();
  void ListPBEMSaveFiles(std::list<std::string>& names);

  // The end of a write: the composed file goes to disk. A file that is not
  // this manager's is only closed.
  void FinishFile(FILE* file);
  // The program is ending (a quit in the frame of a save): a battle still
  // being written is finished now, or said on stderr not to be. True when no
  // file is left unwritten.
  bool FinishBeforeExit();

  FILE* file = nullptr;
  uint8_t saving = 0;  // a battle is being written: the overlay reads "Now Saving."
  // The outcome of the last write, for the player and the tests.
  bool lastWriteOk = true;
  std::string lastError;
  std::string lastPath;  // the game path of the last file written

 private:
  SaveMng() = default;
  bool Begin(const std::string& path, int32_t kind);
  bool WriteSections(int32_t kind);
  void StartChain();
  bool Commit();
  void ReportFailure();

  std::string target;
  char* buffer = nullptr;
  size_t bufferSize = 0;
  WriteDone turnDone;
  bool exiting = false;  // no window may be left to show a message
};
