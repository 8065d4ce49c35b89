/*
 * Keeps process-wide state for drawing and file access: colours, six font sizes, the base folder
 * and the latest file-dialog choices. StartUp fills it in a fixed order, and the folder current at
 * its first successful call becomes the base, so ChangeToGameFolder has to run earlier to have a
 * say in it. File names are relative, so the listing and face-picture helpers return to the base
 * before entering their own folder, and they leave that folder current when they finish. Each
 * dialog is set up first and run afterwards, with its settings kept in between.
 */
#include "core/shell.h"

#include "core/input.h"

// The colours stay 0 until StartUp calls InitColors, so code that runs before it must not draw
// with them.
platform::Color colorWhite = 0;
platform::Color colorBlack = 0;
platform::Color colorBlue = 0;
platform::Color colorRed = 0;
platform::Color colorGreen = 0;
platform::Color colorYellow = 0;
platform::Color colorDarkBlue = 0;
platform::Color colorDarkGreen = 0;
platform::Color colorGray = 0;
platform::Color colorSkyBlue = 0;
platform::Color colorOrange = 0;
platform::Color colorLightOrange = 0;
platform::Color colorLightGreen = 0;

// -1 means not created yet; LoadFont replaces all six handles.
int fontHandle12 = -1;
int fontHandle14 = -1;
int fontHandle18 = -1;
int fontHandle24 = -1;
int fontHandle32 = -1;
int fontHandle64 = -1;

std::string baseDirectory;
std::string fontPath;
std::string fontFamilyName;

std::string savePath;
std::string saveFileTitle;
std::string saveFolder;
std::string openPath;
std::string openFileTitle;

namespace {

constexpr const char* kFontFolder = "data/font/";
constexpr const char* kDialogTitle = "ファイルを開く";

platform::FileDialog saveDialog;
platform::FileDialog openDialog;

void ListFolder(const char* folder, const char* pattern, std::list<std::string>& names) {
  // An earlier call may have left another folder current, and `folder` is relative to the base.
  ChangeToBaseDirectory();
  // A missing folder lists nothing; listing the base folder instead would count the wrong files.
  if (!platform::SetCurrentDir(folder)) return;
  for (const std::string& name : platform::ListFiles(pattern)) names.push_back(name);
}

// A cancelled dialog clears `path`; a chosen file fills path, folder and name.
bool RunFileDialog(bool (*run)(const platform::FileDialog&, std::string*),
                   const platform::FileDialog& dialog, std::string* path, std::string* folder,
                   std::string* name) {
  std::string chosen;
  // On cancel the folder and name keep the previous choice, so callers must go by the return
  // value.
  if (!run(dialog, &chosen)) {
    path->clear();
    return false;
  }
  *path = chosen;
  SplitPath(*path, folder, name);
  return true;
}

}  // namespace

// "data\save\a.sav" has its last separator at index 9, which gives the folder "data\save\" and the
// name "a.sav". `path` must not be the string that `folder` points to, because it is read again
// after the folder is written.
void SplitPath(const std::string& path, std::string* folder, std::string* name) {
  // A Shift-JIS character may end in the byte of '\': step over both bytes.
  std::size_t cut = std::string::npos;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto byte = static_cast<unsigned char>(path[i]);
    if (platform::IsSjisLead(byte) && i + 1 < path.size()) {
      ++i;
    } else if (byte == '\\' || byte == '/') {
      cut = i;
    }
  }
  if (cut == std::string::npos) {
    folder->clear();
    *name = path;
  } else {
    *folder = path.substr(0, cut + 1);
    *name = path.substr(cut + 1);
  }
}

bool ChangeToGameFolder(std::string* looked) {
  const std::string start = platform::GetCurrentDir();
  const std::string program = platform::ProgramFolder();
  // The starting folder comes first, so a data folder there wins over one beside the program.
  std::vector<std::string> tries{start};
  if (!program.empty()) {
    for (const char* up : {"", "/..", "/../.."}) tries.push_back(program + up);
  }
  looked->clear();
  for (const std::string& folder : tries) {
    if (!platform::SetCurrentDir(folder.c_str())) continue;
    // This one file marks the game's folder; on a match the function returns with that folder
    // still current.
    if (platform::FileExists("data/csv/unitdata.csv")) return true;
    const std::string here = platform::GetCurrentDir();
    if (looked->find(here) == std::string::npos) *looked += (looked->empty() ? "" : ", ") + here;
  }
  // No candidate matched, so the caller gets back the folder it started in.
  platform::SetCurrentDir(start.c_str());
  return false;
}

void ChangeToBaseDirectory() {
  // Does nothing until StartUp has recorded the base folder.
  if (!baseDirectory.empty()) platform::SetCurrentDir(baseDirectory.c_str());
}

void InitColors() {
  colorWhite = platform::GetColor(250, 250, 250);
  colorBlack = platform::GetColor(0, 0, 0);
  colorBlue = platform::GetColor(100, 100, 250);
  colorRed = platform::GetColor(250, 100, 100);
  colorGreen = platform::GetColor(100, 250, 100);
  colorYellow = platform::GetColor(250, 250, 100);
  colorDarkBlue = platform::GetColor(0, 0, 100);
  colorDarkGreen = platform::GetColor(25, 112, 25);
  colorGray = platform::GetColor(150, 150, 150);
  colorSkyBlue = platform::GetColor(84, 181, 239);
  colorOrange = platform::GetColor(244, 104, 64);
  colorLightOrange = platform::GetColor(245, 163, 95);
  colorLightGreen = platform::GetColor(132, 225, 148);
}

// Fonts are created by family name, not by file name, so a new font file needs a row in this
// table. The match is exact, including upper and lower case.
std::string GetFontFamilyName(const std::string& fileName) {
  static const char* const kKnown[][2] = {
      {"mogag.ttc", "MogaExGothic"},
      {"mobog.ttc", "MoboGothic"},
      {"font_1_kokumr_1.00_rls.ttf", "刻明朝 Regular"},
      {"f910-shin-comic-2.01.otf", "F910新コミック体"},
      {"Kokoro.otf", "こころ明朝体"},
      {"ipaexm.ttf", "IPAex明朝"},
  };
  for (const auto& known : kKnown) {
    if (IsSameString(fileName, known[0])) return known[1];
  }
  return "";
}

std::string GetFontPath() {
  return fontPath;
}

bool IsSameString(const std::string& a, const std::string& b) {
  return a == b;
}

void LoadFont() {
  fontPath.clear();
  std::string found;
  // The pattern order is a priority: any .ttc file is taken before a .ttf, and a .ttf before an
  // .otf. Only the first name of the first pattern that matches is used.
  for (const char* pattern : {"data/font/*.ttc", "data/font/*.ttf", "data/font/*.otf"}) {
    std::vector<std::string> names = platform::ListFiles(pattern);
    if (!names.empty()) {
      found = names.front();
      fontPath = kFontFolder + found;
      break;
    }
  }
  if (!fontPath.empty()) {
    if (platform::InstallFont(fontPath.c_str()) > 0) {
      fontFamilyName = GetFontFamilyName(found);
      platform::SetDefaultFontFace(fontFamilyName.c_str());
    } else {
      platform::ShowMessageBox("読み込み失敗", "");
    }
  }
  // Taken only after the assignment above, since changing fontFamilyName can invalidate the
  // pointer.
  const char* family = fontFamilyName.c_str();
  fontHandle12 = platform::CreateFont(family, 12, -1);
  fontHandle14 = platform::CreateFont(family, 14, -1);
  fontHandle18 = platform::CreateFont(family, 18, -1);
  fontHandle24 = platform::CreateFont(family, 24, -1);
  fontHandle32 = platform::CreateFont(family, 32, -1);
  fontHandle64 = platform::CreateFont(family, 64, -1);
  ChangeToBaseDirectory();
}

int StartUp(const platform::Options& options) {
  static bool started = false;
  if (platform::Init(options) != 0) return -1;
  platform::SetDrawTarget(platform::kBackBuffer);
  // A repeated call restarts the platform and selects the back buffer again, but keeps the base
  // folder, colours, fonts and dialog results. `started` is set only after a successful Init, so a
  // failed first call can be tried again.
  if (started) return 0;
  started = true;
  // Must come before LoadFont, which finishes by returning to this folder.
  baseDirectory = platform::GetCurrentDir();
  InitColors();
  LoadFont();
  ResetInput();
  savePath.clear();
  saveFolder.clear();
  openPath.clear();
  return 0;
}

void ShutDown() {
  // fontPath is relative to the base folder, so that folder must be current when the font is
  // removed.
  ChangeToBaseDirectory();
  if (!GetFontPath().empty() && !platform::RemoveFont(fontPath.c_str())) {
    platform::ShowMessageBox("remove failure", "");
  }
  platform::End();
}

int LoadFaceGraph(int width, int height, const char* fileName) {
  ChangeToBaseDirectory();
  platform::SetCurrentDir("data/graph/face");
  const int picture = platform::LoadImage(fileName);
  int pictureWidth = 0;
  int pictureHeight = 0;
  // A failed load returns its handle unchanged. A size of zero or less returns the whole picture,
  // which also keeps the divisions below from dividing by zero.
  if (picture <= 0 || width <= 0 || height <= 0 ||
      !platform::GetImageSize(picture, &pictureWidth, &pictureHeight)) {
    return picture;
  }
  const double rx = static_cast<double>(pictureWidth) / width;
  const double ry = static_cast<double>(pictureHeight) / height;
  // The smaller ratio gives the largest area of the wanted shape that fits. A 200x300 picture
  // asked for as 50x50 has ratios 4 and 6, so scale is 4 and the top-left 200x200 pixels are
  // returned. The result is cut, not resized to width by height.
  const double scale = rx > ry ? ry : rx;
  return platform::SubImage(0, 0, static_cast<int>(scale * width), static_cast<int>(scale * height),
                            picture);
}

void ListMapChipImages(std::list<std::string>& names) {
  ListFolder("data/graph/mapchip", "*.png", names);
}

void ListPBEMSaveFiles(std::list<std::string>& names) {
  ListFolder("data/save/pbemsave", "*.sav", names);
}

void SetUpSaveDialog() {
  // Drops the old choice and starts from a default FileDialog, so no earlier setting carries over.
  savePath.clear();
  saveDialog = platform::FileDialog();
  saveDialog.filter = "*.sav";
  saveDialog.initialDir = "data\\save";
  saveDialog.title = kDialogTitle;
  saveDialog.defaultExt = "sav";
  saveDialog.overwritePrompt = true;
}

bool RunSaveDialog() {
  return RunFileDialog(platform::RunSaveDialog, saveDialog, &savePath, &saveFolder, &saveFileTitle);
}

void SetUpOpenDialog(const char* filter, const char* initialFolder) {
  openPath.clear();
  openDialog = platform::FileDialog();
  // Null arguments become empty strings here, so callers may pass null for either one.
  openDialog.filter = filter != nullptr ? filter : "";
  openDialog.defaultExt = openDialog.filter;
  openDialog.initialDir = initialFolder != nullptr ? initialFolder : "";
  openDialog.title = kDialogTitle;
  openDialog.mustExist = true;
}

bool RunOpenDialog() {
  // RunFileDialog needs somewhere to write the folder; for opening, only the full path and file
  // name are kept.
  std::string folder;
  return RunFileDialog(platform::RunOpenDialog, openDialog, &openPath, &folder, &openFileTitle);
}
