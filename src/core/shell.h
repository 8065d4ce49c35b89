// Process-wide services of the shell: colours, fonts, the base folder, face
// pictures, folder listings and the file dialogs.
#pragma once

#include <list>
#include <string>

#include "platform/platform.h"

extern platform::Color colorWhite;
extern platform::Color colorBlack;
extern platform::Color colorBlue;
extern platform::Color colorRed;
extern platform::Color colorGreen;
extern platform::Color colorYellow;
extern platform::Color colorDarkBlue;
extern platform::Color colorDarkGreen;
extern platform::Color colorGray;
extern platform::Color colorSkyBlue;
extern platform::Color colorOrange;
extern platform::Color colorLightOrange;
extern platform::Color colorLightGreen;

extern int fontHandle12;
extern int fontHandle14;
extern int fontHandle18;
extern int fontHandle24;
extern int fontHandle32;
extern int fontHandle64;

// The current folder at start-up; every file access makes it current first.
extern std::string baseDirectory;
extern std::string fontPath;        // "data/font/<file>", empty when none
extern std::string fontFamilyName;  // empty for an unknown file name

// File-dialog results.
extern std::string savePath;
extern std::string saveFileTitle;
extern std::string saveFolder;
extern std::string openPath;
extern std::string openFileTitle;

// Makes the game's folder (the one holding data/) current: the current folder,
// else the program's own folder or one of its two parents (a build under
// build/). False when none holds it; *looked then names the folders tried.
bool ChangeToGameFolder(std::string* looked);
// Kit start, base folder, colours, font, input reset: 0, or -1 when the kit
// does not start.
int StartUp(const platform::Options& options);
void ShutDown();

void InitColors();
void LoadFont();
std::string GetFontFamilyName(const std::string& fileName);
std::string GetFontPath();
bool IsSameString(const std::string& a, const std::string& b);
// Splits a game path at its last '\' or '/' into the folder (with the
// separator) and the file name; Shift-JIS names are kept whole.
void SplitPath(const std::string& path, std::string* folder, std::string* name);
// Makes the base folder current again.
void ChangeToBaseDirectory();

// A sub-image of the face picture `fileName` with the aspect width : height.
int LoadFaceGraph(int width, int height, const char* fileName);
// Appends the names of the "*.png" files of data/graph/mapchip.
void ListMapChipImages(std::list<std::string>& names);
// Appends the names of the "*.sav" files of data/save/pbemsave.
void ListPBEMSaveFiles(std::list<std::string>& names);

void SetUpSaveDialog();
bool RunSaveDialog();  // true on OK; savePath, saveFileTitle, saveFolder set
void SetUpOpenDialog(const char* filter, const char* initialFolder);
bool RunOpenDialog();  // true on OK; openPath, openFileTitle set
