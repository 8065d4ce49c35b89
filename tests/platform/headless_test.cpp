// The headless runner: scripted input on the right frames, the virtual
// clock, dialog answers, resizes; and chance.
#include "support/headless.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/platform.h"

namespace {

namespace detail = platform::detail;

// Filled by RecordText, one entry per call of the text hook. SetUp clears it, so a test counts
// just its own text.
std::vector<std::string> typed;
// Switches SwallowEscape on and off while the hook stays installed; TearDown puts it back to
// false.
bool swallowEscape = false;

void RecordText(const std::string& sjis) {
  typed.push_back(sjis);
}
// Returning true claims the key press for the field. Both the game key and the SDL key must be
// Escape.
bool SwallowEscape(int gameKey, SDL_Keycode sym, uint16_t) {
  return swallowEscape && gameKey == platform::key::Escape && sym == SDLK_ESCAPE;
}

// The input as the game would read it in one frame. `wheel` holds the notches gathered since the
// previous TakeWheel, while the other fields are the state at that moment.
struct Seen {
  int x, y, buttons, wheel;
  char esc, z;
};

// Loads `script` with frames counted from now and records each frame's input.
std::vector<Seen> RunScript(const std::string& script, int frames) {
  // Script entries name absolute frames, and the frame count runs on from one call to the next, so
  // a second RunScript in the same test needs a new base.
  int64_t base = platform::FrameCount();
  std::string shifted, line;
  std::istringstream in(script);
  while (std::getline(in, line)) {
    size_t space = line.find(' ');
    // Replaces just the leading number: with base 120, "2 move -5 900" becomes "122 move -5 900".
    // Each line needs a number and a space; std::stoll throws on a blank line or a comment.
    shifted += std::to_string(base + std::stoll(line.substr(0, space))) + line.substr(space) + "\n";
  }
  std::string error;
  EXPECT_TRUE(detail::LoadScriptText(shifted, &error)) << error;
  std::vector<Seen> seen;
  for (int i = 0; i < frames; ++i) {
    // Handles the entries due on this frame, so it must come before the reads below: seen[i] is
    // then the input of frame base + i.
    EXPECT_TRUE(platform::ProcessMessages());
    Seen s{};
    platform::GetMousePosition(&s.x, &s.y);
    s.buttons = platform::GetMouseButtons();
    s.wheel = platform::TakeWheel();
    char keys[256];
    platform::GetKeyState(keys);
    s.esc = keys[platform::key::Escape], s.z = keys[platform::key::Z];
    seen.push_back(s);
    // Ends the frame. After the last flip no more messages are processed, so entries for frame
    // `frames` and later stay undelivered.
    platform::Flip();
  }
  return seen;
}

class HeadlessTest : public testing::Test {
 protected:
  void SetUp() override {
    vhtest::EnsureHeadless();
    detail::ResetInput();
    typed.clear();
  }
  // The hooks and the script live in the platform layer and would outlast the fixture. A test may
  // also leave entries it never reached, such as the dialog answer for frame 3.
  void TearDown() override {
    detail::SetTextHook(nullptr);
    detail::SetKeyDownHook(nullptr);
    detail::LoadScriptText("", nullptr);
    swallowEscape = false;
  }
};

TEST_F(HeadlessTest, ScriptedInputArrivesOnItsFrames) {
  std::vector<Seen> seen = RunScript(
      "0 move 10 20\n"
      "1 down left\n"
      "1 down right\n"
      "2 up left\n"
      "2 move -5 900\n"
      "2 key down ESC\n"
      "3 key up 1\n"
      "3 key down z\n"
      "3 wheel -2\n"
      "3 wheel 3\n"
      "5 up right\n",
      6);
  auto frame = [&](int f) { return seen[f]; };
  // Checks both coordinates at once: 10 * 1000 + 20.
  EXPECT_EQ(frame(0).x * 1000 + frame(0).y, 10020);
  EXPECT_EQ(frame(0).buttons, 0);
  EXPECT_EQ(frame(1).buttons, platform::kMouseLeft | platform::kMouseRight);
  EXPECT_EQ(frame(2).buttons, platform::kMouseRight);
  EXPECT_EQ(frame(2).x, -5);  // unclamped
  EXPECT_EQ(frame(2).y, 900);
  EXPECT_EQ(frame(2).esc, 1);
  // "key up 1" let go of the key that "key down ESC" pressed, so a key may be given by number or
  // by name.
  EXPECT_EQ(frame(3).esc, 0);
  EXPECT_EQ(frame(3).z, 1);
  // Both wheel entries of the frame add up: -2 + 3 = 1.
  EXPECT_EQ(frame(3).wheel, 1);
  EXPECT_EQ(frame(4).wheel, 0);
  // Frame 4 has no entries: the right button is still held from frame 1, while the wheel went back
  // to 0 because frame 3 took it.
  EXPECT_EQ(frame(4).buttons, platform::kMouseRight);
  EXPECT_EQ(frame(5).buttons, 0);
}

// Input queued while the run goes joins the script in frame order: after the
// events of its frame already queued, and at the next pump when its frame is
// past. A bad line is refused and queues nothing.
TEST_F(HeadlessTest, QueuedInputJoinsTheScript) {
  const int64_t base = platform::FrameCount();
  auto at = [base](int64_t offset, const char* event) {
    return std::to_string(base + offset) + " " + event;
  };
  std::string error;
  ASSERT_TRUE(detail::LoadScriptText(at(2, "move 5 5") + "\n" + at(4, "down left") + "\n", &error));
  ASSERT_TRUE(platform::QueueScriptedInput(at(2, "move 7 8"), &error)) << error;
  ASSERT_TRUE(platform::QueueScriptedInput(at(3, "down right"), &error)) << error;
  EXPECT_FALSE(platform::QueueScriptedInput(at(3, "up sideways"), &error));
  EXPECT_FALSE(error.empty());
  std::vector<Seen> seen;
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(platform::ProcessMessages());
    Seen s{};
    platform::GetMousePosition(&s.x, &s.y);
    s.buttons = platform::GetMouseButtons();
    seen.push_back(s);
    if (i == 4) {
      ASSERT_TRUE(platform::QueueScriptedInput(at(1, "up left"), &error)) << error;
    }
    platform::Flip();
  }
  EXPECT_EQ(seen[1].x, 0);
  EXPECT_EQ(seen[2].x * 1000 + seen[2].y, 7008);  // the queued move after the script's
  EXPECT_EQ(seen[3].buttons, platform::kMouseRight);
  EXPECT_EQ(seen[4].buttons, platform::kMouseRight | platform::kMouseLeft);
  EXPECT_EQ(seen[5].buttons, platform::kMouseRight);  // a past frame: the next pump
}

// A press released within its frame (a touchpad tap, a remote desktop's
// click) is held in that frame and let go in the next; a press held on
// keeps going, and a second press in the frame of the release cancels it.
TEST_F(HeadlessTest, PressReleasedWithinItsFrameIsSeenForThatFrame) {
  struct Case {
    const char* script;
    std::vector<int> held;  // per frame: the left button or Z held
  } cases[] = {
      {"1 down left\n1 up left\n", {0, 1, 0, 0}},
      {"1 key down Z\n1 key up Z\n", {0, 1, 0, 0}},
      {"1 down left\n1 up left\n1 down left\n", {0, 1, 1, 1}},
      {"1 key down Z\n1 key up Z\n1 key down Z\n", {0, 1, 1, 1}},
      {"1 down left\n2 up left\n", {0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    detail::ResetInput();
    std::vector<Seen> seen = RunScript(c.script, 4);
    std::vector<int> held;
    for (const Seen& s : seen) held.push_back((s.buttons & platform::kMouseLeft) != 0 || s.z != 0);
    EXPECT_EQ(held, c.held) << c.script;
  }
  // The window's events take the same way.
  detail::ResetInput();
  SDL_Event event{};
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_KEYDOWN, SDL_KEYUP}) {
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    if (type == SDL_KEYDOWN || type == SDL_KEYUP) event.key.keysym.scancode = SDL_SCANCODE_Z;
    detail::HandleInputEvent(event);
  }
  char keys[256];
  platform::GetKeyState(keys);
  EXPECT_EQ(platform::GetMouseButtons(), platform::kMouseLeft);
  EXPECT_EQ(keys[platform::key::Z], 1);
  detail::BeginInputFrame();
  platform::GetKeyState(keys);
  EXPECT_EQ(platform::GetMouseButtons(), 0);
  EXPECT_EQ(keys[platform::key::Z], 0);
}

// Notches that pile up between two frames saturate instead of wrapping,
// from the script and from the window's events alike (flipped ones too).
TEST_F(HeadlessTest, WheelNotchesSaturate) {
  for (int sign : {1, -1}) {
    // Two of these make 4000000000, beyond the 2147483647 an int32 can hold.
    detail::InjectWheel(sign * 2000000000);
    detail::InjectWheel(sign * 2000000000);
    EXPECT_EQ(platform::TakeWheel(), sign > 0 ? INT32_MAX : INT32_MIN);
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    // The hardest value to flip: negating -2147483648 gives 2147483648, one more than INT32_MAX.
    event.wheel.y = INT32_MIN;
    event.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    detail::HandleInputEvent(event);
    detail::HandleInputEvent(event);
    EXPECT_EQ(platform::TakeWheel(), INT32_MAX);
  }
  // TakeWheel emptied the count above, so small notches add up normally again.
  detail::InjectWheel(3);
  detail::InjectWheel(-1);
  EXPECT_EQ(platform::TakeWheel(), 2);
}

TEST_F(HeadlessTest, ClockStepsPerFlipAndResizeApplies) {
  int64_t before = platform::GetMicroseconds();
  RunScript("1 resize 1024x700\n", 3);
  // Each flip moves the virtual clock by 16667 microseconds, a sixtieth of a second; three make
  // 50001.
  EXPECT_EQ(platform::GetMicroseconds() - before, 3 * 16667);
  int w = 0, h = 0;
  platform::GetClientSize(&w, &h);
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 700);
  // Puts back the usual size for the tests that follow.
  platform::RequestClientSize(800, 600);
  platform::AdvanceVirtualClock(5);
  EXPECT_EQ(platform::GetMicroseconds() - before, 3 * 16667 + 5);
}

TEST_F(HeadlessTest, TypedTextReachesTheFieldAsShiftJis) {
  detail::SetTextHook(RecordText);
  // Scripts are UTF-8: a u8 literal keeps it so under the Shift-JIS charset.
  std::u8string script = u8"1 text 部隊 Alpha 1\n";
  // The u8 bytes are copied one by one, as std::u8string does not convert to std::string. The
  // entry for frame 2 must not arrive, since just frames 0 and 1 run.
  RunScript(std::string(script.begin(), script.end()) + "2 text x\n", 2);
  ASSERT_EQ(typed.size(), 1u);
  EXPECT_EQ(typed[0], "部隊 Alpha 1");  // this literal is Shift-JIS
}

TEST_F(HeadlessTest, KeyConsumedByAFieldStaysHiddenUntilReleased) {
  detail::SetKeyDownHook(SwallowEscape);
  swallowEscape = true;
  std::vector<Seen> seen = RunScript(
      "0 key down ESC\n"
      "1 key up ESC\n"
      "2 key down ESC\n"
      "3 key up ESC\n",
      4);
  // The hook stays installed but now lets Escape through. The key was released on frame 3, so the
  // next press is a new one and must be seen.
  swallowEscape = false;
  EXPECT_EQ(seen[0].esc, 0);
  EXPECT_EQ(seen[2].esc, 0);
  seen = RunScript("0 key down ESC\n", 1);
  EXPECT_EQ(seen[0].esc, 1);
}

TEST_F(HeadlessTest, DialogAnswersAreTakenInOrderOnceDue) {
  bool ok = true;
  std::string path = "x";
  // Both answers fall due before anyone asks, so they have to queue. The path holds a space: all
  // the text after "dialog " is the answer.
  RunScript("0 dialog data\\save\\my game.sav\n1 dialog cancel\n3 dialog late.sav\n", 2);
  ASSERT_TRUE(detail::TakeDialogAnswer(&ok, &path));
  EXPECT_TRUE(ok);
  EXPECT_EQ(path, "data\\save\\my game.sav");
  ASSERT_TRUE(detail::TakeDialogAnswer(&ok, &path));
  EXPECT_FALSE(ok);
  EXPECT_EQ(path, "");
  EXPECT_FALSE(detail::TakeDialogAnswer(&ok, &path));  // frame 3 not reached
}

TEST_F(HeadlessTest, BadScriptLinesAreRefusedWithTheirLine) {
  // One fault per line: a bad or negative frame, missing or surplus arguments, unknown names, and
  // key 256, one past the 256 entries of the key table.
  const char* bad[] = {"x move 1 2",      "-1 move 1 2",     "0 move 1",       "0 down thumb",
                       "0 key down NOPE", "0 key press ESC", "0 key down 256", "0 wheel",
                       "0 resize 10",     "0 dialog",        "0 jump",         "0 move 1 2 3"};
  for (const char* line : bad) {
    std::string error;
    // The comment and the blank line are skipped but still counted, which makes the bad line
    // number 3.
    EXPECT_FALSE(detail::LoadScriptText(std::string("# comment\n\n") + line + "\n", &error))
        << line;
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(detail::LoadScriptFile("/nonexistent/script.txt", &error));
}

TEST_F(HeadlessTest, ParseArgsTakesTheLayersFlagsAndLeavesTheRest) {
  const char* argv[] = {"vornhale",  "--headless",   "--frames", "30",     "--capture",
                        "f%d.png",   "--capture-at", "5,29",     "--seed", "77",
                        "--desktop", "1280x720",     "--script", nullptr,  "--other"};
  const std::string script =
      platform::SjisToUtf8(vhtest::RepoRoot()) + "/tests/programs/map_view_demo.script";
  argv[13] = script.c_str();
  std::vector<std::string> rest;
  platform::Options o = platform::ParseArgs(15, const_cast<char**>(argv), &rest);
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frameLimit, 30);
  EXPECT_EQ(o.capturePattern, "f%d.png");
  EXPECT_EQ(o.captureFrames, (std::vector<int64_t>{5, 29}));
  EXPECT_TRUE(o.seedGiven);
  EXPECT_EQ(o.seed, 77u);
  EXPECT_EQ(o.desktopWidth * 10000 + o.desktopHeight, 12800720);
  EXPECT_EQ(o.scriptPath, script);
  EXPECT_EQ(rest, std::vector<std::string>{"--other"});
  EXPECT_EQ(o.verdict, platform::ArgsVerdict::Run);
  // Without a place for them, other flags are faults; the first fault is the one told.
  const char* bad[] = {"game", "--other", "--frames", "x"};
  o = platform::ParseArgs(4, const_cast<char**>(bad), nullptr);
  EXPECT_EQ(o.verdict, platform::ArgsVerdict::Bad);
  EXPECT_EQ(o.argsError, "unknown flag '--other'");
  // A window would ignore the script: it is refused, not dropped.
  const char* windowed[] = {"game", "--script", script.c_str()};
  o = platform::ParseArgs(3, const_cast<char**>(windowed), nullptr);
  EXPECT_EQ(o.verdict, platform::ArgsVerdict::Bad);
  EXPECT_EQ(o.argsError, "--script needs --headless");
  const char* help[] = {"game", "--help", "--frames", "2"};
  EXPECT_EQ(platform::ParseArgs(4, const_cast<char**>(help), nullptr).verdict,
            platform::ArgsVerdict::Help);
}

TEST(ChanceTest, RangeIsInclusiveAndSeedRepeats) {
  vhtest::EnsureHeadless();
  for (int max : {0, 1, 6, 99}) {
    std::set<int> values;
    // Enough draws to meet every value: with max 99, the chance of missing a given one is
    // 0.99^5000, about 10^-22.
    for (int i = 0; i < 5000; ++i) {
      int v = platform::GetRand(max);
      ASSERT_GE(v, 0);
      ASSERT_LE(v, max);
      values.insert(v);
    }
    EXPECT_EQ(values.size(), static_cast<size_t>(max + 1)) << max;
  }
  EXPECT_EQ(platform::GetRand(-5), 0);
  // The largest int: counting the values as max + 1 would overflow in an int.
  int big = platform::GetRand(2147483647);
  EXPECT_GE(big, 0);

  auto draws = [](uint32_t seed) {
    platform::SeedRand(seed);
    std::vector<int> out;
    for (int i = 0; i < 20; ++i) out.push_back(platform::GetRand(9999));
    return out;
  };
  EXPECT_EQ(draws(5), draws(5));
  EXPECT_NE(draws(5), draws(6));

  int first = draws(5)[0];
  platform::SeedRand(5);
  platform::PushScriptedRand(42);
  platform::PushScriptedRand(7);
  EXPECT_EQ(platform::GetRand(3), 42);  // scripted first, unbounded by max
  EXPECT_EQ(platform::GetRand(3), 7);
  EXPECT_EQ(platform::GetRand(9999), first);  // the queue took no draw
  // Left in the queue, this 1 would be returned in place of the seeded draw below.
  platform::PushScriptedRand(1);
  platform::ClearScriptedRand();
  platform::SeedRand(5);
  EXPECT_EQ(platform::GetRand(9999), first);
}

}  // namespace
