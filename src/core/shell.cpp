#include "core/shell.h"

platform::Color colorWhite, colorBlack, colorBlue, colorRed, colorGreen, colorYellow, colorDarkBlue,
    colorDarkGreen, colorGray, colorSkyBlue, colorOrange, colorLightOrange, colorLightGreen;
int fontHandle12 = -1, fontHandle14 = -1, fontHandle18 = -1, fontHandle24 = -1, fontHandle32 = -1,
    fontHandle64 = -1;
std::string baseDirectory, fontPath, fontFamilyName;
std::string savePath, saveFileTitle, saveFolder, openPath, openFileTitle;

int StartUp(const platform::Options& options) {
  return platform::Init(options) == 0 ? 0 : -1;
}
void ShutDown() {
  platform::End();
}
void InitColors() {}
void LoadFont() {}
std::string GetFontFamilyName(const std::string&) {
  return "";
}
std::string GetFontPath() {
  return fontPath;
}
bool IsSameString(const std::string& a, const std::string& b) {
  return a == b;
}
void ChangeToBaseDirectory() {
  platform::SetCurrentDir(baseDirectory.c_str());
}
int LoadFaceGraph(int, int, const char*) {
  return -1;
}
void ListMapChipImages(std::list<std::string>&) {}
void ListPBEMSaveFiles(std::list<std::string>&) {}
void SetUpSaveDialog() {}
bool RunSaveDialog() {
  return false;
}
void SetUpOpenDialog(const char*, const char*) {}
bool RunOpenDialog() {
  return false;
}
