#include "flow/formation_mng.h"

#include <string>
#include <vector>

#include "battlefield/table_line.h"

FormationMng* FormationMng::GetInstance() {
  static FormationMng instance;
  return &instance;
}

FormationMng::~FormationMng() = default;

void FormationMng::ParsePriceRow(const char* line) {
  const std::vector<std::string> fields = SplitTableFields(line);
  for (int i = 0; i < kFormationRights && i + 1 < static_cast<int>(fields.size()); ++i) {
    rightPrices[i] = TableInt(fields[i + 1]);
  }
}

// Minimal: the purchase rules come with the formation screen.
void FormationMng::BuyFormation(int) {}

void FormationMng::RemoveFormation(int catalogueId) {
  formations.erase(catalogueId);
}
