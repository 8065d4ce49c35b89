#include "core/sp.h"

#include <unordered_map>

namespace sp_detail {
namespace {

// Never destroyed: singletons release their holders at exit, after any
// ordinary static would be gone.
std::unordered_map<const void*, Cells*>& Families() {
  static auto* families = new std::unordered_map<const void*, Cells*>();
  return *families;
}

}  // namespace

Cells* FindFamily(const void* object) {
  auto& families = Families();
  auto found = families.find(object);
  return found != families.end() ? found->second : nullptr;
}

void RegisterFamily(const void* object, Cells* cells) {
  Families()[object] = cells;
}

void ForgetFamily(const void* object) {
  Families().erase(object);
}

std::size_t LiveFamilies() {
  return Families().size();
}

}  // namespace sp_detail
