// The file dialogs on the headless path: the script answers them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/internal.h"
#include "platform/platform.h"
#include "support/headless.h"

namespace {

// Feeds scripted answers to the save and open dialogs and checks which ones are taken and what
// path comes back. The fixture builds a temporary folder holding data/save/old.sav and makes it
// the platform layer's current folder, so a relative initialDir resolves inside it. A test fills a
// FileDialog, queues an answer and runs the dialog; ExpectAnswers does this for a whole table. The
// script and the current folder outlive the fixture object, so TearDown puts both back. The last
// test checks how a message box prints without a window.
class DialogTest : public testing::Test {
 protected:
  void SetUp() override {
    vhtest::EnsureHeadless();
    saved_ = platform::GetCurrentDir();
    // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char tmpl[] = "/tmp/vh_dialog_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    ASSERT_TRUE(platform::SetCurrentDir(root_.c_str()));
    ASSERT_TRUE(platform::MakeDir("data"));
    // MakeDir creates one level at a time, so data has to exist before data\save.
    ASSERT_TRUE(platform::MakeDir("data\\save"));
    FILE* f = platform::OpenFile("data\\save\\old.sav", "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
  }
  void TearDown() override {
    std::string error;
    platform::detail::LoadScriptText("", &error);
    platform::SetCurrentDir(saved_.c_str());
    ASSERT_EQ(system(("rm -rf '" + root_ + "'").c_str()), 0);
  }
  // Queues one scripted answer (UTF-8, as a script file holds it) for now.
  void Answer(const std::string& text) {
    std::string error;
    // An ASSERT here leaves only this helper, not the calling test, which goes on and runs the
    // dialog without a fresh answer.
    ASSERT_TRUE(platform::detail::LoadScriptText("0 dialog " + text + "\n", &error)) << error;
    platform::detail::ApplyScript(platform::FrameCount());
  }
  struct Case {
    const char* answer;
    bool ok;
    std::string path;
  };
  // Each answer through the dialog: taken or refused, and the path it gives.
  template <size_t N>
  void ExpectAnswers(const platform::FileDialog& d, bool save, const Case (&cases)[N]) {
    for (const Case& c : cases) {
      Answer(c.answer);
      // The dialog must overwrite this value even when it refuses, since refused cases expect an
      // empty path.
      std::string path = "stale";
      EXPECT_EQ(save ? platform::RunSaveDialog(d, &path) : platform::RunOpenDialog(d, &path), c.ok)
          << c.answer;
      EXPECT_EQ(path, c.path) << c.answer;
    }
  }
  std::string saved_, root_;
};

// A save answer may only be a bare file name. "slot1" has no extension and gains ".sav", while
// "slot2.dat" keeps its own. "sub/x.sav" is refused although it would stay below the folder.
TEST_F(DialogTest, SaveAnswersStayPlainNamesInsideTheFolder) {
  platform::FileDialog d;
  d.filter = "*.sav";
  d.initialDir = "data\\save";
  d.defaultExt = "sav";
  d.overwritePrompt = true;
  const std::string folder = root_ + "/data/save/";
  const Case cases[] = {
      {"slot1", true, folder + "slot1.sav"},
      {"slot2.dat", true, folder + "slot2.dat"},
      {"old.sav", true, folder + "old.sav"},  // the script's answer stands for the overwrite
      {reinterpret_cast<const char*>(u8"表"), true, folder + "表.sav"},  // path in Shift-JIS
      {"cancel", false, ""},
      {"../evil", false, ""},
      {"..", false, ""},
      {"sub/x.sav", false, ""},
      {"sub\\x.sav", false, ""},
      {"/etc/passwd", false, ""},
      {"c:x.sav", false, ""},
  };
  ExpectAnswers(d, true, cases);
  std::string path;
  // Each answer serves one dialog, so the last one in the table is already used up here.
  EXPECT_FALSE(platform::RunSaveDialog(d, &path));  // no answer due: cancelled
}

TEST_F(DialogTest, OpenAnswersMustExistAndTakeTheFilterAsExtension) {
  platform::FileDialog d;
  d.filter = "*.sav";
  d.defaultExt = d.filter;  // as the game sets up its open dialog
  // The case differs from the folder on disk on purpose; the result must carry the real spelling,
  // data/save.
  d.initialDir = "DATA/Save";
  d.mustExist = true;
  std::string path;
  Answer("old");
  EXPECT_TRUE(platform::RunOpenDialog(d, &path));
  EXPECT_EQ(path, root_ + "/data/save/old.sav");
  FILE* f = platform::OpenFile(path.c_str(), "rb");
  EXPECT_NE(f, nullptr);
  if (f != nullptr) fclose(f);
  Answer("missing.sav");
  EXPECT_FALSE(platform::RunOpenDialog(d, &path));
  // The path still held old.sav from the first call, so this shows that a refusal clears it.
  EXPECT_EQ(path, "");
}

// Turn files lie in data/save/pbemsave, one folder below the load dialog's.
TEST_F(DialogTest, OpenAnswersMayNameAFileInAFolderBelow) {
  platform::FileDialog d;
  d.filter = "*.sav";
  d.defaultExt = d.filter;
  d.initialDir = "data\\save";
  d.mustExist = true;
  const std::string folder = root_ + "/data/save/";
  // data/x.sav really exists, so the answers that climb to it are refused for leaving the folder
  // and not for naming a missing file.
  ASSERT_EQ(system(("mkdir -p '" + folder + "pbemsave' && touch '" + folder +
                    "pbemsave/save1.sav' '" + root_ + "/data/x.sav'")
                       .c_str()),
            0);
  const Case cases[] = {
      {"pbemsave/save1.sav", true, folder + "pbemsave/save1.sav"},
      {"pbemsave\\save1", true, folder + "pbemsave/save1.sav"},
      {"pbemsave/../../x.sav", false, ""},
      {"../x.sav", false, ""},
      {"pbemsave//save1.sav", false, ""},
      {"pbemsave/", false, ""},
      {"/pbemsave/save1.sav", false, ""},
      {"c:/pbemsave/save1.sav", false, ""},
      {"pbemsave/save9.sav", false, ""},  // must exist
  };
  ExpectAnswers(d, false, cases);
}

TEST(MessageBox, HeadlessGoesToStandardError) {
  vhtest::EnsureHeadless();
  testing::internal::CaptureStderr();
  // This literal is Shift-JIS at run time while the search below uses UTF-8 bytes, so the text
  // must be converted before it is printed.
  platform::ShowMessageBox("読み込み失敗", "");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(reinterpret_cast<const char*>(u8"読み込み失敗")), std::string::npos) << err;
}

}  // namespace
