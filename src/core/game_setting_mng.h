// The player's options, the current game mode and the step numbers of the
// game-mode step machine; the settings file and the head of save files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/sp.h"

class GameMode;

// Size of the settings file.
constexpr int kSettingFileBytes = 43;

class GameSettingMng {
 public:
  static GameSettingMng* GetInstance();
  virtual ~GameSettingMng();

  // endingSeen = 1 when congratulation.txt can be opened in the base folder.
  void ReadEndingMark();
  void LoadSetting();  // reads setting.ini in the base folder
  void SaveSetting();  // writes it
  // The fields as they stand in the settings file (43 bytes).
  void EncodeSetting(uint8_t out[kSettingFileBytes]) const;
  // Takes the fields that the bytes hold whole, in file order; a field cut
  // short and every later one keep their values. Values outside what the
  // options offer are brought to the nearest offered value.
  void DecodeSetting(const uint8_t* data, std::size_t size);

  sp<GameMode> GetGameMode() const { return gameMode; }

  // Save-file header: game-mode kind and the three step numbers.
  void WriteHeader(FILE* file, int current, int requested, int next) const;
  void WriteFormationTurnHeader(FILE* file);
  void WriteBattleTurnHeader(FILE* file);
  // Reads a header; false when the file ends early (nothing is taken then).
  bool LoadGameMode(FILE* file);

  int32_t unitSpeed = 6;
  uint8_t sightDisplay = 0;
  int32_t stepInterval = 1;
  sp<GameMode> gameMode;
  double windowWidth = 800;
  double windowHeight = 600;
  int32_t scrollSpeed = 20;
  uint8_t messageSound = 1;
  int32_t currentStep = 0;
  int32_t requestedStep = 0;
  int32_t nextStep = 0;
  int32_t messageSpeed = 1;
  uint8_t visitorMessages = 1;
  int32_t musicVolume = 200;
  int32_t effectVolume = 200;
  int32_t resultFrames = 30;
  uint8_t endingSeen = 0;
  int32_t shotSpeed = 0;

 private:
  GameSettingMng();
};
