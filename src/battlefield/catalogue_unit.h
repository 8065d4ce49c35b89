// One unit type of the catalogue. Much of a type is encoded in its 7-digit
// id: nation (digit 1), kind, move type and type flags (digits 2-3).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class Magic;

// typeFlags
constexpr int kArtilleryFlag = 1;  // bombards, never fires in reaction
constexpr int kEngineerFlag = 2;   // lays and lifts mines
// features
constexpr int kTelepathFeature = 1;
constexpr int kClosedTransportFeature = 2;
constexpr int kFiringArcFeature = 4;

constexpr int kArmyRecordBytes = 67;
constexpr int kUnitCategoryOther = 6;

class CatalogueUnit {
 public:
  CatalogueUnit() = default;
  virtual ~CatalogueUnit();

  int id = 0;
  std::string name;
  int nation = 0;
  int type = 0;
  int researchPoints = 0;
  int men = 0;
  int experience = 0;
  int cost = 0;
  int frontDefence = 0;
  int sideDefence = 0;
  int rearDefence = 0;
  int movePoints = 0;
  int size = 0;
  int moveType = 0;
  int transportCapacity = 0;
  int transportCost = 0;
  uint8_t researchFields = 0;
  Magic* weaponA = nullptr;
  Magic* weaponB = nullptr;
  int typeFlags = 0;
  uint8_t features = 0;
  int pictureStem = -1;  // which picture triple of the image store

  // Nation, type, move type, flags and picture from the id text; false when
  // the id is not 7 digits of a known nation and kind.
  bool DecodeId(const std::string& idText);

  int GetImage() const;
  int GetRedImage() const;
  int GetGrayImage() const;
  int GetCategory() const { return CategoryOfType(type); }
  int CalcResearchCost() const;

  bool Save(FILE* file) const;
  // Reads an army record into this type; nothing changes when it fails.
  bool Load(FILE* file, std::string* error);

  static int CategoryOfType(int type);
  // Image-store index of the side-0 picture of a stem (red +1, grey +2).
  static int StemPictureIndex(int stem);
  // The stem of an internal type number (types 4/5 and 6/7 share one).
  static int StemOfType(int type);
};
