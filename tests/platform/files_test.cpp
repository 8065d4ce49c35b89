#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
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
  // One folder down, as the load dialog lists the turn files under the saves.
  ASSERT_EQ(mkdir((root_ + "/Save/pbemsave").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((root_ + "/Save/pbemsave/deeper").c_str(), 0755), 0);
  Write("Save/pbemsave/save1.sav", "");
  Write("Save/pbemsave/note.txt", "");
  Write("Save/pbemsave/deeper/x.sav", "");
  EXPECT_EQ(platform::ListFilesBelow("save\\*.sav"),
            std::vector<std::string>{"pbemsave/save1.sav"});
  EXPECT_TRUE(platform::ListFilesBelow("missing/*.sav").empty());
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

// A write that fails at any byte (a full disk) or a process killed in the
// middle of one leaves the old file whole and no temporary file behind.
size_t faultAt = 0;
size_t FullDiskAt(size_t offset, size_t wanted) {
  return offset < faultAt ? std::min(wanted, faultAt - offset) : 0;
}
size_t KilledAt(size_t offset, size_t wanted) {
  if (offset >= faultAt) raise(SIGKILL);
  return std::min(wanted, faultAt - offset);  // these bytes reach the disk first
}

std::string ReadHost(const std::string& hostPath) {
  std::string bytes;
  if (FILE* f = fopen(hostPath.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    fclose(f);
  }
  return bytes;
}

TEST_F(Files, ReplacingAFileNeverLeavesHalfOfIt) {
  const std::string old(5000, 'o'), fresh(9000, 'n');
  const std::string target = root_ + "/Save.dat";
  for (size_t at : {size_t{0}, size_t{1}, size_t{4096}, size_t{8999}}) {
    Write("Save.dat", old);
    chmod(target.c_str(), 0640);
    faultAt = at;
    platform::detail::SetWriteLimit(FullDiskAt);
    std::string error;
    EXPECT_FALSE(platform::ReplaceFile("save.dat", fresh.data(), fresh.size(), &error)) << at;
    platform::detail::SetWriteLimit(nullptr);
    EXPECT_NE(error.find("No space"), std::string::npos) << error;
    EXPECT_EQ(ReadHost(target), old) << at;
    EXPECT_EQ(platform::ListFiles("*.*").size(), 1u) << "a temporary file stayed behind";

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      platform::detail::SetWriteLimit(KilledAt);
      platform::ReplaceFile("save.dat", fresh.data(), fresh.size(), nullptr);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status)) << at;
    EXPECT_EQ(ReadHost(target), old) << at;
    // Only the killed process's own temporary file is left, until the
    // folder is written again.
    const std::string temp = root_ + "/.vornhale-" + std::to_string(child) + ".tmp";
    EXPECT_EQ(ReadHost(temp).size(), at);
    unlink(temp.c_str());
  }
  // Whole: the new bytes, under the old file's permissions.
  EXPECT_TRUE(platform::ReplaceFile("save.dat", fresh.data(), fresh.size(), nullptr));
  EXPECT_EQ(ReadHost(target), fresh);
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Through a link the file is replaced and the link stays; a device is
  // written in place and a full one is an error.
  ASSERT_EQ(symlink(target.c_str(), (root_ + "/link.dat").c_str()), 0);
  EXPECT_TRUE(platform::ReplaceFile("link.dat", old.data(), old.size(), nullptr));
  EXPECT_EQ(ReadHost(target), old);
  struct stat link;
  ASSERT_EQ(lstat((root_ + "/link.dat").c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  std::string full;
  EXPECT_FALSE(platform::ReplaceHostFile("/dev/full", old.data(), old.size(), &full));
  EXPECT_NE(full.find("No space"), std::string::npos) << full;
  EXPECT_TRUE(platform::ReplaceHostFile("/dev/null", old.data(), old.size(), nullptr));
  // A folder that cannot take the temporary file: refused with the reason.
  std::string error;
  EXPECT_FALSE(platform::ReplaceFile("missing/save.dat", fresh.data(), fresh.size(), &error));
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

// Every name the folder takes can be written, up to its 255 bytes; the
// temporary file beside it fits whatever the target's length.
TEST_F(Files, NamesOfEveryLengthAreReplaced) {
  for (size_t length : {size_t{1}, size_t{246}, size_t{247}, size_t{250}, size_t{255}}) {
    const std::string name(length, 'n');
    std::string error;
    EXPECT_TRUE(platform::ReplaceFile(name.c_str(), "new", 3, &error)) << length << ": " << error;
    EXPECT_EQ(ReadHost(root_ + "/" + name), "new") << length;
    EXPECT_TRUE(platform::ReplaceFile(name.c_str(), "newer", 5, &error)) << length << ": " << error;
    EXPECT_EQ(ReadHost(root_ + "/" + name), "newer") << length;
  }
}

// The pid of a process that has ended.
pid_t GonePid() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

// A temporary file left by a killed write is removed when the game next
// writes into its folder, if the process that wrote it is gone; nothing else
// is touched.
TEST_F(Files, StaleTemporaryFilesOfGoneProcessesAreRemoved) {
  const std::string gone = std::to_string(GonePid());
  const std::string living = std::to_string(getppid());
  ASSERT_EQ(mkdir((root_ + "/other").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((root_ + "/.vornhale-" + gone + "b.tmp").c_str(), 0755), 0);
  const struct {
    std::string name;
    bool removed;
  } cases[] = {
      {".vornhale-" + gone + ".tmp", true},
      {".vornhale-" + living + ".tmp", false},      // still being written
      {"other/.vornhale-" + gone + ".tmp", false},  // another folder
      {"x.vornhale-" + gone + ".tmp", false},
      {".vornhale-" + gone + ".tmp.sav", false},
      {".vornhale-" + gone + "x.tmp", false},
      {".vornhale-0" + gone + ".tmp", false},
      {".vornhale-.tmp", false},
      {"save.sav.tmp" + gone, false},
      {"save.sav", false},
  };
  for (const auto& c : cases) Write(c.name, "old");
  ASSERT_EQ(symlink("save.sav", (root_ + "/.vornhale-" + gone + "9.tmp").c_str()), 0);
  EXPECT_TRUE(platform::ReplaceFile("save.sav", "new", 3, nullptr));
  for (const auto& c : cases) {
    EXPECT_EQ(access((root_ + "/" + c.name).c_str(), F_OK) != 0, c.removed) << c.name;
  }
  struct stat st;
  EXPECT_EQ(lstat((root_ + "/.vornhale-" + gone + "9.tmp").c_str(), &st), 0)
      << "a link is not ours";
  EXPECT_EQ(stat((root_ + "/.vornhale-" + gone + "b.tmp").c_str(), &st), 0) << "nor a folder";
  EXPECT_EQ(ReadHost(root_ + "/save.sav"), "new");
}

// The reason names the path as the game gave it, in the game's encoding: the
// message that shows it converts it once.
TEST_F(Files, AFailedReplaceNamesTheGamePath) {
  const std::string path = "無い\\セーブ.sav";  // Shift-JIS through the compiler
  std::string error;
  EXPECT_FALSE(platform::ReplaceFile(path.c_str(), "x", 1, &error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_NE(platform::SjisToUtf8(error).find(reinterpret_cast<const char*>(u8"無い")),
            std::string::npos);
}

}  // namespace
