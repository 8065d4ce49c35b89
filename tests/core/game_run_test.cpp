// The game program itself, run as a user runs it: its command line, the
// display check, signals, where it looks for data/ and how it reports damaged
// tables.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/headless.h"

// Starts the built game binary as a child process and judges it from outside, by its exit status,
// the text on its two output streams and the files it leaves. RunProgram does the work: it spawns
// the child in a given folder, polls it, may send it a signal and returns an Outcome; RunGame is
// the same with the binary fixed. The tests use fresh temporary folders as working folder, as the
// place of the recorded streams and as the target of the pictures. The environment is copied at
// each spawn, so a setenv made before a run reaches the child.
extern char** environ;

namespace {

// The defaults are also the answer for a program that could not be started. A child ended by a
// signal, or killed after the time limit, leaves exited false and status -1 as well, so tests look
// at exited before they compare status.
struct Outcome {
  bool exited = false;
  int status = -1;  // the exit status when exited
  std::string out, err;
};

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string MakeTempFolder(const char* stem) {
  // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable string
  // of our own. The result is the finished path, or "" when no folder could be made.
  std::string pattern = testing::TempDir() + stem + "XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return "";
  return pattern;
}

std::string RepoHost() {
  return platform::SjisToUtf8(vhtest::RepoRoot());
}

// Runs `program` with `args` in `folder`; `drop` names environment variables
// to leave out. Once `ready` answers true, `signal` is sent. A run that has
// not ended after 60 s is killed and counts as not exited.
Outcome RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& folder, const std::vector<std::string>& drop = {},
                   const std::function<bool()>& ready = nullptr, int signal = 0) {
  Outcome run;
  // The streams go to files, which take any amount of text; a pipe that nobody empties while the
  // parent polls would block a talkative child. The leading dot keeps them apart from the pictures
  // in the same folder.
  const std::string outPath = folder + "/.stdout", errPath = folder + "/.stderr";
  std::vector<std::string> envText;
  for (char** e = environ; *e != nullptr; ++e) {
    bool keep = true;
    // The comparison includes the '=', so dropping DISPLAY removes "DISPLAY=:0" but keeps a
    // variable whose name merely starts with DISPLAY.
    for (const std::string& name : drop)
      keep = keep && std::strncmp(*e, (name + "=").c_str(), name.size() + 1) != 0;
    if (keep) envText.push_back(*e);
  }
  std::vector<char*> envp, argv{const_cast<char*>(program.c_str())};
  // The pointers are taken after envText is complete. Taken during the copying loop, they could
  // dangle, since a growing vector moves its strings. Both arrays must end in a null pointer.
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the child in the order they were added, so the folder change comes before
  // the two opens. The stream paths start with the folder, which therefore has to be an absolute
  // path. Relative names in the arguments, such as "f%d.png", then land in this folder.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  bool signalled = false;
  // 6000 rounds with a pause of 10000 microseconds make the 60 seconds.
  for (int waited = 0; waited < 6000; ++waited) {
    // WNOHANG returns 0 while the child still runs and its pid once it has ended. That successful
    // call also reaps the child, after which the pid may no longer be signalled.
    if (waitpid(pid, &status, WNOHANG) == pid) {
      run.exited = WIFEXITED(status);
      run.status = run.exited ? WEXITSTATUS(status) : -1;
      break;
    }
    // The signal is sent at most once, and needs both a non-zero number and a ready function.
    // ready is asked again in every round until it agrees.
    if (signal != 0 && !signalled && ready && ready()) {
      kill(pid, signal);
      signalled = true;
    }
    usleep(10000);
  }
  // A child that died from a signal inside the loop also has exited false and status -1. It is
  // already reaped, so waitpid now gives -1 instead of 0 and nothing is killed. Just a child that
  // is still running gets SIGKILL, and the blocking wait then collects it.
  if (!run.exited && run.status == -1 && waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  // Read after the child has been reaped, so what it wrote before ending is in the files.
  run.out = Slurp(outPath);
  run.err = Slurp(errPath);
  return run;
}

Outcome RunGame(const std::vector<std::string>& args, const std::string& folder,
                const std::vector<std::string>& drop = {}) {
  return RunProgram(VH_GAME_BINARY, args, folder, drop);
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(GameCommandLine, FlagsAndExitCodes) {
  const std::string folder = MakeTempFolder("flags");
  // An existing directory, given to --script below as something that is no readable script.
  mkdir((folder + "/dir").c_str(), 0755);
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;  // "" = nothing on the stream
    const char* err;
  };
  // Status 0 goes with an empty error stream and status 2 with an empty standard output. The long
  // valid command line asks for frames 0 and 2 out of 3 and must be silent on both streams.
  // 4294967296 is 2 to the 32nd, one more than an unsigned 32-bit number can hold.
  const Case cases[] = {
      {{"--help"}, 0, "--capture-at N,N,...", ""},
      {{"-h"}, 0, "--headless", ""},
      {{"--headless", "--frames", "3", "--seed", "5", "--desktop", "1024x768", "--capture-at",
        "0,2", "--capture", "f%d.png"},
       0,
       "",
       ""},
      {{"--bogus"}, 2, "", "unknown flag '--bogus'"},
      {{"--headless", "extra"}, 2, "", "unknown flag 'extra'"},
      {{"--frames", "abc"}, 2, "", "bad value for --frames: 'abc'"},
      {{"--frames", "-5"}, 2, "", "bad value for --frames: '-5'"},
      {{"--frames", "9x"}, 2, "", "bad value for --frames"},
      {{"--headless", "--frames"}, 2, "", "--frames needs a value"},
      {{"--capture-at", "x"}, 2, "", "bad value for --capture-at: 'x'"},
      {{"--capture-at", "1,,2"}, 2, "", "bad value for --capture-at"},
      {{"--capture-at", "3,"}, 2, "", "bad value for --capture-at"},
      {{"--capture-at", "-1"}, 2, "", "bad value for --capture-at"},
      {{"--script", folder + "/dir"}, 2, "", "bad value for --script"},
      {{"--script", folder + "/none.txt"}, 2, "", "bad value for --script"},
      {{"--seed", "4294967296"}, 2, "", "bad value for --seed"},
      {{"--desktop", "0x600"}, 2, "", "bad value for --desktop"},
      {{"--desktop", "800"}, 2, "", "bad value for --desktop"},
      {{"--capture", ""}, 2, "", "bad value for --capture"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    const Outcome run = RunGame(c.args, folder);
    ASSERT_TRUE(run.exited) << line;
    EXPECT_EQ(run.status, c.status) << line;
    // An empty expectation is compared exactly; a search for "" would succeed in any text and
    // prove nothing.
    if (*c.out == '\0') {
      EXPECT_EQ(run.out, "") << line;
    } else {
      EXPECT_TRUE(Has(run.out, c.out)) << line << run.out;
    }
    if (*c.err == '\0') {
      EXPECT_EQ(run.err, "") << line;
    } else {
      EXPECT_TRUE(Has(run.err, c.err)) << line << run.err;
      EXPECT_TRUE(Has(run.err, "Usage:")) << line;  // the fault comes with the usage
    }
  }
}

TEST(GameCommandLine, NoDisplayNamesHeadlessAndFails) {
  const std::string folder = MakeTempFolder("nodisplay");
  // SDL_VIDEODRIVER has to go too, because a driver named there could give the child a window
  // without a display. The high frame count keeps the run from ending quickly by itself with
  // status 0.
  const Outcome run =
      RunGame({"--frames", "100000"}, folder, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  ASSERT_TRUE(run.exited);
  EXPECT_NE(run.status, 0);
  EXPECT_TRUE(Has(run.err, "no display")) << run.err;
  EXPECT_TRUE(Has(run.err, "--headless")) << run.err;
}

// A windowed run without a sound device plays on and says so once, in its
// own words; with one it says nothing (the signal runs below).
TEST(GameCommandLine, NoSoundDeviceIsSaidOnce) {
  const std::string folder = MakeTempFolder("nosound");
  const char* before = std::getenv("SDL_AUDIODRIVER");
  // The value is copied at once, since setenv may invalidate the pointer that getenv returned.
  const std::string kept = before != nullptr ? before : "";
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  const Outcome run = RunGame({"--frames", "40"}, folder);
  // Restored before the first assertion: a failing ASSERT leaves the test at once and would pass
  // the made-up driver on to later tests in this process.
  if (before != nullptr) {
    setenv("SDL_AUDIODRIVER", kept.c_str(), 1);
  } else {
    unsetenv("SDL_AUDIODRIVER");
  }
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string said = "the game runs without sound";
  const size_t first = run.err.find(said);
  ASSERT_NE(first, std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(said, first + 1), std::string::npos) << run.err;
}

// A PNG has "PNG" at bytes 1 to 3 and closes with the IEND chunk: 4 bytes of length, 4 of type and
// 4 of checksum, so the type starts 8 bytes before the end. The size test comes first because
// size() - 8 would wrap around on a shorter file. A missing file reads as empty and fails here
// too.
bool IsWholePng(const std::string& path) {
  const std::string png = Slurp(path);
  return png.size() > 20 && png.compare(1, 3, "PNG") == 0 &&
         png.compare(png.size() - 8, 4, "IEND") == 0;
}

// Signalled while it writes a capture every frame, a run ends as closing the
// window does: status 0, every picture whole, no temporary left. The windowed
// runs use the tests' offscreen video driver.
TEST(GameSignals, SigtermAndSigintEndHeadlessAndWindowedRuns) {
  // The list "0,1,...,19999" is 108889 characters long. Linux accepts up to 128 KiB in one
  // argument, so a much longer list would make the spawn fail.
  std::string every;
  for (int frame = 0; frame < 20000; ++frame) {
    if (frame > 0) every += ',';
    every += std::to_string(frame);
  }
  struct Case {
    bool headless;
    int signal;
  };
  for (const Case& c :
       {Case{true, SIGTERM}, Case{true, SIGINT}, Case{false, SIGTERM}, Case{false, SIGINT}}) {
    const std::string what = std::string(c.headless ? "headless " : "windowed ") +
                             (c.signal == SIGTERM ? "SIGTERM" : "SIGINT");
    const std::string folder = MakeTempFolder("signal");
    std::vector<std::string> args{"--frames", "100000000",    "--capture",
                                  "f%d.png",  "--capture-at", every};
    if (c.headless) args.insert(args.begin(), "--headless");
    // The signal waits for f30.png. The pictures 0 to 30 are then there, which are 31 and explain
    // the check for more than 30 below.
    const Outcome run = RunProgram(
        VH_GAME_BINARY, args, folder, {},
        [&] { return access((folder + "/f30.png").c_str(), F_OK) == 0; }, c.signal);
    ASSERT_TRUE(run.exited) << what << " did not end the run";
    EXPECT_EQ(run.status, 0) << what;
    EXPECT_EQ(run.err, "") << what;
    int pictures = 0;
    for (int frame = 0; frame < 20000; ++frame) {
      const std::string path = folder + "/f" + std::to_string(frame) + ".png";
      // A leftover ".part" file would mean that a picture was cut off while being written.
      EXPECT_NE(access((path + ".part").c_str(), F_OK), 0) << path;
      if (access(path.c_str(), F_OK) != 0) continue;
      ++pictures;
      EXPECT_TRUE(IsWholePng(path)) << path;
    }
    EXPECT_GT(pictures, 30) << what;
    EXPECT_LT(pictures, 20000) << what;  // it ended on the signal, not on its own
  }
}

// The data/ of a made-up game folder: the pictures, sounds and font of the
// repository, and the tables given.
void MakeGameFolder(const std::string& folder, const std::string& unitTable,
                    const std::string& magicTable) {
  mkdir((folder + "/data").c_str(), 0755);
  mkdir((folder + "/data/csv").c_str(), 0755);
  for (const char* part : {"font", "graph", "sound"}) {
    // The large folders are linked, while the tables are real files that a test can damage without
    // touching the repository. A failed ASSERT here leaves this helper alone; the calling test
    // goes on.
    ASSERT_EQ(symlink((RepoHost() + "/data/" + part).c_str(), (folder + "/data/" + part).c_str()),
              0);
  }
  // The stream is a temporary, closed at the end of the statement, so the table is completely on
  // disk before a game starts.
  std::ofstream(folder + "/data/csv/unitdata.csv", std::ios::binary) << unitTable;
  std::ofstream(folder + "/data/csv/magicdata.csv", std::ios::binary) << magicTable;
}

// Frames count from 0, so 199 is the last of 200 and its picture shows that the run got to its
// end.
const std::vector<std::string> kShortRun = {"--headless", "--frames",     "200", "--capture",
                                            "f%d.png",    "--capture-at", "199"};

TEST(GameData, FoundFromTheProgramsFolderAndInAFolderWithABackslash) {
  // Started elsewhere, the game finds the repository's data/ above its build folder.
  const std::string elsewhere = MakeTempFolder("elsewhere");
  Outcome run = RunGame(kShortRun, elsewhere);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(IsWholePng(elsewhere + "/f199.png"));

  // A game folder whose name holds '\': the game reads it as a name, not a separator.
  const std::string parent = MakeTempFolder("slash");
  const std::string odd = parent + "/a\\b c";
  ASSERT_EQ(mkdir(odd.c_str(), 0755), 0);
  MakeGameFolder(odd, Slurp(RepoHost() + "/data/csv/unitdata.csv"),
                 Slurp(RepoHost() + "/data/csv/magicdata.csv"));
  const std::string copy = odd + "/vornhale";
  // A hard link gives the program a path inside the odd folder without a copy. It needs both
  // folders on one filesystem. Starting in the parent keeps the working folder from supplying
  // data/.
  ASSERT_EQ(link(VH_GAME_BINARY, copy.c_str()), 0) << std::strerror(errno);
  run = RunProgram(copy, kShortRun, parent);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(IsWholePng(parent + "/f199.png"));
}

TEST(GameData, MissingDataSaysWhereItLooked) {
  const std::string folder = MakeTempFolder("nodata");
  const std::string copy = folder + "/vornhale";
  ASSERT_EQ(link(VH_GAME_BINARY, copy.c_str()), 0) << std::strerror(errno);
  const Outcome run = RunProgram(copy, kShortRun, folder);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(run.err, "data/")) << run.err;
  EXPECT_TRUE(Has(run.err, folder)) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  // The run stops before any picture is made.
  EXPECT_NE(access((folder + "/f199.png").c_str(), F_OK), 0);
}

const char* kUnitHeader =
    "id,name,role,men,move,experience,front,side,rear,transportCapacity,transportCost,size,cost,"
    "weaponA,weaponB,researchPoints,field1,field2,field3,field4,field5,telepath,closedTransport,"
    "firingArc\n";
const char* kPrices = "rights,100,250,150,400,120,300,60,150,60,150,60,150\n";
const char* kGoodUnit = "1010000,a,b,10,8,2,0,0,0,0,4,2,50,0,0,0,1,0,0,0,0,0,0,0\n";

// One line on stderr for a damaged table, in the game's Shift-JIS.
std::string DamageMessage(const std::string& units, const std::string& magic) {
  const std::string folder = MakeTempFolder("damaged");
  MakeGameFolder(folder, units, magic);
  // The binary stays in its build folder here, so these tests also need data/ in the working
  // folder to win over the repository's.
  const Outcome run = RunGame(kShortRun, folder);
  // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
  // returns a string.
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  return platform::Utf8ToSjis(run.err);
}

TEST(GameData, ADamagedTableGivesOneMessageWithItsFirstBadLineAndCount) {
  const std::string magic = Slurp(RepoHost() + "/data/csv/magicdata.csv");
  std::string units = std::string(kUnitHeader) + kPrices + kGoodUnit;
  for (int i = 0; i < 40; ++i) units += "101000,6 digits\n";
  units += "1020000,a,b,0,8,2,0,0,0,0,4,2,50,0,0,0,1,0,0,0,0,0,0,0\n";  // no men
  EXPECT_EQ(DamageMessage(units, magic),
            "unitdata.csv の 4 行目: ユニットIDは7桁でなければいけません。"
            "（不正な行は全部で 41 行）\n");

  // A weapon the weapon table lacks is one fault of its line, not two.
  units = std::string(kUnitHeader) + kPrices + kGoodUnit +
          "1020000,a,b,10,8,2,0,0,0,0,4,2,50,0009999,0,0,1,0,0,0,0,0,0,0\n";
  EXPECT_TRUE(Has(DamageMessage(units, magic), "unitdata.csv の 4 行目: "));

  // A first line that is not the header: a huge line with no end, an empty file.
  EXPECT_EQ(DamageMessage(std::string(kUnitHeader) + kPrices, std::string(1 << 20, 'x')),
            "magicdata.csv の 1 行目: 1行目が見出し行ではありません。\n");
  EXPECT_EQ(DamageMessage("", magic), "unitdata.csv の 1 行目: 1行目が見出し行ではありません。\n");
}

}  // namespace
