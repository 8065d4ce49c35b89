// One purchased line of the army: a unit type, how many units of it, and how
// many of those are captains and leaders.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/sp.h"

class CatalogueUnit;

// The unit type of a line. The catalogue is read again before every battle,
// which replaces its types while the army lives on: the line keeps the id
// and finds the new type of that id instead of pointing at the old one.
class FormationType {
 public:
  FormationType() = default;
  FormationType(CatalogueUnit* type) { Set(type); }  // as the plain pointer it replaces
  FormationType& operator=(CatalogueUnit* type) {
    Set(type);
    return *this;
  }

  CatalogueUnit* Get() const;
  operator CatalogueUnit*() const { return Get(); }
  CatalogueUnit* operator->() const { return Get(); }
  int Id() const { return id_; }

 private:
  void Set(CatalogueUnit* type);

  int id_ = 0;
  mutable wp<CatalogueUnit> observed_;
  CatalogueUnit* unowned_ = nullptr;  // a type no catalogue owns (kept as given)
};

// Bound of a count in a file: far above any army the points can buy.
constexpr int32_t kMaxFormationCount = 100000;

class Formation {
 public:
  virtual ~Formation() = default;

  // Captains and leaders: never for a type of no category, never more of
  // both together than the line has units; removing needs one to remove.
  // Each queues the list refresh and the decide or refusal sound.
  bool AddCaptain();
  bool AddLeader();
  bool RemoveCaptain();
  bool RemoveLeader();

  // One formation record: catalogue id, count, captains, leaders.
  bool Save(FILE* file) const;
  // Reads one record; the id must be a type of the catalogue and the counts
  // those a line can have. Nothing changes when it fails.
  bool Load(FILE* file, std::string* error);

  FormationType unit;
  int count = 0;
  int captains = 0;
  int leaders = 0;

 private:
  bool CanTakeRank() const;
};
