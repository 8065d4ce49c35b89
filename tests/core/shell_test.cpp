/*
 * Checks the name and path helpers against literal tables, then runs font choice and save-file
 * listing against throwaway folders under /tmp. The folder tests point the global baseDirectory at
 * the new folder, and they put it and the working directory back before deleting the folder,
 * because later tests in the same process share both. The chosen font path and family name are
 * globals too, so the font test clears them at its end.
 */
#include "core/shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "support/headless.h"

namespace {

TEST(Shell, KnownFontFilesNameTheirFamilies) {
  EXPECT_EQ(GetFontFamilyName("mogag.ttc"), "MogaExGothic");
  EXPECT_EQ(GetFontFamilyName("ipaexm.ttf"), "IPAex明朝");
  EXPECT_EQ(GetFontFamilyName("Kokoro.otf"), "こころ明朝体");
  EXPECT_EQ(GetFontFamilyName("kokoro.otf"), "");  // byte for byte
  EXPECT_EQ(GetFontFamilyName("other.ttf"), "");
}

TEST(Shell, PathsSplitAtTheLastSeparatorAndKeepShiftJisNamesWhole) {
  // "表" and "ソ" end in the byte of '\' in Shift-JIS.
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  };
  const Case cases[] = {{"data\\save\\表.sav", "data\\save\\", "表.sav"},
                        {"data\\表\\ソ", "data\\表\\", "ソ"},
                        {"表ソ.sav", "", "表ソ.sav"},
                        {"a/b\\c.sav", "a/b\\", "c.sav"},
                        {"plain.sav", "", "plain.sav"}};
  for (const Case& c : cases) {
    // Starts non-empty, so the rows without a separator prove that SplitPath overwrites the folder
    // with an empty string.
    std::string folder = "x";
    std::string name;
    SplitPath(c.path, &folder, &name);
    EXPECT_EQ(folder, c.folder) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
  }
}

TEST(Shell, TheFontOfTheFirstExtensionWinsAndTheGameStartsWithoutOne) {
  vhtest::EnsureHeadless();
  const std::string savedDir = platform::GetCurrentDir();
  const std::string savedBase = baseDirectory;
  char tmpl[] = "/tmp/vh_font_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string root = tmpl;
  ASSERT_EQ(mkdir((root + "/data").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((root + "/data/font").c_str(), 0755), 0);
  baseDirectory = root;
  ASSERT_TRUE(platform::SetCurrentDir(root.c_str()));

  LoadFont();  // no font at all: default face, nothing installed
  EXPECT_EQ(GetFontPath(), "");
  EXPECT_GT(fontHandle24, 0);

  // The extension ranks above the name: z.ttc is created last and sorts last, yet it is chosen
  // first. Once it is removed, a.ttf wins over both c.ttf and b.otf.
  for (const char* name : {"b.otf", "a.ttf", "c.ttf", "z.ttc"}) {
    FILE* file = std::fopen((root + "/data/font/" + name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
  }
  LoadFont();  // the empty files do not install; the path is still chosen
  EXPECT_EQ(GetFontPath(), "data/font/z.ttc");
  std::remove((root + "/data/font/z.ttc").c_str());
  LoadFont();
  EXPECT_EQ(GetFontPath(), "data/font/a.ttf");

  fontPath.clear();
  fontFamilyName.clear();
  baseDirectory = savedBase;
  platform::SetCurrentDir(savedDir.c_str());
  ASSERT_EQ(std::system(("rm -rf '" + root + "'").c_str()), 0);
}

}  // namespace

namespace {

TEST(Shell, AMissingListedFolderListsNothing) {
  vhtest::EnsureHeadless();
  const std::string savedDir = platform::GetCurrentDir();
  const std::string savedBase = baseDirectory;
  char tmpl[] = "/tmp/vh_list_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string root = tmpl;
  // A .sav in the base folder must not be taken for a turn file.
  std::FILE* stray = std::fopen((root + "/stray.sav").c_str(), "wb");
  ASSERT_NE(stray, nullptr);
  std::fclose(stray);
  baseDirectory = root;

  std::list<std::string> names;
  ListPBEMSaveFiles(names);
  EXPECT_TRUE(names.empty());

  baseDirectory = savedBase;
  platform::SetCurrentDir(savedDir.c_str());
  std::remove((root + "/stray.sav").c_str());
  // rmdir removes nothing but an empty folder, so the stray file has to go first.
  rmdir(root.c_str());
}

}  // namespace
