#include "core/sp.h"

#include <cstdint>
#include <vector>

namespace sp_detail {
namespace {

// Every object creation and death asks here, so the table is open-addressed
// (one probe run in one array, no node per family) rather than a node map.
class FamilyTable {
 public:
  Cells* Find(const void* key) const {
    if (key == nullptr || slots_.empty()) return nullptr;
    for (std::size_t i = Home(key);; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.key == key) return slot.cells;
      if (slot.key == nullptr) return nullptr;
    }
  }

  void Insert(const void* key, Cells* cells) {
    if (key == nullptr) return;
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    std::size_t i = Home(key);
    while (slots_[i].key != nullptr && slots_[i].key != key) i = (i + 1) & mask_;
    if (slots_[i].key == nullptr) ++count_;
    slots_[i] = {key, cells};
  }

  void Erase(const void* key) {
    if (key == nullptr || slots_.empty()) return;
    std::size_t hole = Home(key);
    while (slots_[hole].key != key) {
      if (slots_[hole].key == nullptr) return;
      hole = (hole + 1) & mask_;
    }
    slots_[hole] = {};
    --count_;
    // Pull later members of the run back so no lookup stops early at the hole.
    for (std::size_t j = (hole + 1) & mask_; slots_[j].key != nullptr; j = (j + 1) & mask_) {
      const std::size_t home = Home(slots_[j].key);
      const bool stays = hole < j ? (home > hole && home <= j) : (home > hole || home <= j);
      if (stays) continue;
      slots_[hole] = slots_[j];
      slots_[j] = {};
      hole = j;
    }
  }

  std::size_t Size() const { return count_; }

 private:
  struct Slot {
    const void* key = nullptr;
    Cells* cells = nullptr;
  };

  std::size_t Home(const void* key) const {
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> shift_) & mask_;
  }

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    const std::size_t size = old.empty() ? 1024 : old.size() * 2;
    slots_.assign(size, Slot{});
    mask_ = size - 1;
    shift_ = 64;
    for (std::size_t s = size; s > 1; s >>= 1) --shift_;
    count_ = 0;
    for (const Slot& slot : old) {
      if (slot.key != nullptr) Insert(slot.key, slot.cells);
    }
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  int shift_ = 64;
  std::size_t count_ = 0;
};

// Never destroyed: singletons release their holders at exit, after any
// ordinary static would be gone.
FamilyTable& Families() {
  static auto* families = new FamilyTable();
  return *families;
}

}  // namespace

Cells* FindFamily(const void* object) {
  return Families().Find(object);
}

void RegisterFamily(const void* object, Cells* cells) {
  Families().Insert(object, cells);
}

void ForgetFamily(const void* object) {
  Families().Erase(object);
}

std::size_t LiveFamilies() {
  return Families().Size();
}

}  // namespace sp_detail
