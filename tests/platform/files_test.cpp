#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/platform.h"

namespace {

// Each test works in a fresh folder and leaves the current folder as it was.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = platform::GetCurrentDir();
    char tmpl[] = "/tmp/vh_files_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    ASSERT_TRUE(platform::SetCurrentDir(root_.c_str()));
  }
  void TearDown() override {
    platform::SetCurrentDir(saved_.c_str());
    std::string cmd = "rm -rf '" + root_ + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
  }
  // Writes a host file (UTF-8 name) below the test folder.
  void Write(const std::string& hostRelative, const std::string& bytes) {
    FILE* f = fopen((root_ + "/" + hostRelative).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  std::string saved_, root_;
};

TEST_F(Files, ListingMatchesThePatternIgnoringCaseAndSortsByteWise) {
  for (const char* name : {"b.png", "A.png", "c.PNG", "a.txt", "png", "a.png.bak"})
    Write(name, "x");
  ASSERT_EQ(mkdir((root_ + "/dir.png").c_str(), 0755), 0);  // folders are not listed
  ASSERT_EQ(mkdir((root_ + "/Save").c_str(), 0755), 0);
  Write("Save/2.sav", "");
  Write("Save/10.sav", "");
  Write(reinterpret_cast<const char*>(u8"Save/地図.sav"), "");

  EXPECT_EQ(platform::ListFiles("*.png"), (std::vector<std::string>{"A.png", "b.png", "c.PNG"}));
  EXPECT_EQ(platform::ListFiles("save\\*.sav"),
            (std::vector<std::string>{"10.sav", "2.sav", "地図.sav"}));  // names in Shift-JIS
  EXPECT_TRUE(platform::ListFiles("missing/*.sav").empty());
}

TEST_F(Files, PathsTakeBackslashesAndFallBackToCaseInsensitiveNames) {
  ASSERT_EQ(mkdir((root_ + "/Data").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((root_ + "/Data/CSV").c_str(), 0755), 0);
  Write("Data/CSV/UnitData.csv", "ok");
  Write("Data/CSV/unitdata.CSV.old", "");

  EXPECT_EQ(platform::ResolvePath("data\\csv\\unitdata.csv"), root_ + "/Data/CSV/UnitData.csv");
  EXPECT_EQ(platform::ResolvePath("./data/../Data//csv/"), root_ + "/Data/CSV");
  // A name with no match stays as given (a file about to be created).
  EXPECT_EQ(platform::ResolvePath("data\\new.sav"), root_ + "/Data/new.sav");
  FILE* f = platform::OpenFile("DATA\\csv\\UNITDATA.CSV", "rb");
  ASSERT_NE(f, nullptr);
  char buf[4] = {};
  EXPECT_EQ(fread(buf, 1, 3, f), 2u);
  EXPECT_STREQ(buf, "ok");
  fclose(f);

  // The virtual current folder moves without the process moving.
  std::vector<char> cwd(4096);
  ASSERT_NE(getcwd(cwd.data(), cwd.size()), nullptr);
  EXPECT_TRUE(platform::SetCurrentDir("data\\CSV"));
  EXPECT_EQ(platform::GetCurrentDir(), root_ + "/Data/CSV");
  EXPECT_TRUE(platform::FileExists("unitdata.csv"));
  EXPECT_FALSE(platform::SetCurrentDir("nowhere"));
  EXPECT_EQ(platform::GetCurrentDir(), root_ + "/Data/CSV");
  EXPECT_TRUE(platform::SetCurrentDir(".."));
  EXPECT_EQ(platform::GetCurrentDir(), root_ + "/Data");
  std::vector<char> cwdAfter(4096);
  ASSERT_NE(getcwd(cwdAfter.data(), cwdAfter.size()), nullptr);
  EXPECT_STREQ(cwd.data(), cwdAfter.data());

  EXPECT_TRUE(platform::MakeDir("save"));
  EXPECT_TRUE(platform::MakeDir("SAVE"));  // already there, found ignoring case
  EXPECT_TRUE(platform::FileExists("Save"));
  EXPECT_FALSE(platform::MakeDir("no\\such\\parent"));
}

TEST_F(Files, FoldersShiftJisCannotSpellStayReachable) {
  // The game learns such a folder only from the layer (the start folder, a
  // dialog's folder); the lossy spelling it gets must lead back there.
  const std::string odd = root_ + "/caf\xC3\xA9";  // an accented letter in UTF-8
  ASSERT_EQ(mkdir(odd.c_str(), 0755), 0);
  Write("caf\xC3\xA9/a.txt", "x");
  const std::string game = platform::detail::GamePathOfHost(odd);
  EXPECT_EQ(game, root_ + "/caf?");
  ASSERT_TRUE(platform::SetCurrentDir("/"));
  ASSERT_TRUE(platform::SetCurrentDir(game.c_str()));
  EXPECT_EQ(platform::GetCurrentDir(), game);
  EXPECT_TRUE(platform::FileExists("a.txt"));
  EXPECT_EQ(platform::ListFiles((game + "\\*.txt").c_str()), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(platform::ResolvePath((game + "\\a.txt").c_str()), odd + "/a.txt");
  EXPECT_EQ(platform::ResolvePath((root_ + "/caf?x").c_str()), root_ + "/caf?x");
}

TEST_F(Files, LineReaderSplitsCrLfAndLfAndCutsLongLines) {
  std::string longLine(300, 'x');
  Write("t.csv", "id,name\r\n1,明\r\n\r\n" + longLine + "\nend\rmid\nlast");
  int h = platform::FileOpenForLines("T.CSV");
  ASSERT_GT(h, 0);
  char buf[256];
  std::vector<std::string> lines;
  std::vector<int> sizes;
  while (!platform::FileAtEnd(h)) {
    sizes.push_back(platform::FileReadLine(buf, sizeof buf, h));
    lines.push_back(buf);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"id,name", "1,明", "", std::string(255, 'x'),
                                             "end\rmid", "last"}));
  EXPECT_EQ(sizes, (std::vector<int>{7, 4, 0, 255, 7, 4}));
  EXPECT_EQ(platform::FileReadLine(buf, sizeof buf, h), -1);
  platform::FileClose(h);

  // A closed or unknown handle reads nothing and counts as at its end.
  EXPECT_EQ(platform::FileReadLine(buf, sizeof buf, h), -1);
  EXPECT_TRUE(platform::FileAtEnd(h));
  EXPECT_TRUE(platform::FileAtEnd(0));
  EXPECT_EQ(platform::FileOpenForLines("missing.csv"), -1);

  // A file ending in a line break has no empty last line.
  Write("u.csv", "a\r\nb\r\n");
  h = platform::FileOpenForLines("u.csv");
  int count = 0;
  while (!platform::FileAtEnd(h)) {
    platform::FileReadLine(buf, sizeof buf, h);
    ++count;
  }
  EXPECT_EQ(count, 2);
  platform::FileClose(h);
}

}  // namespace
