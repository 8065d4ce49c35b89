// The text-entry fields driven by synthesized keys and typed text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/platform.h"
#include "support/headless.h"

namespace {

namespace key = platform::key;
using platform::detail::InjectKey;
using platform::detail::InjectText;  // UTF-8, as SDL gives it

// Down and up go out back to back with no frame between them, so a test can read the field's
// answer on its next line. Tests that care about a key being held call InjectKey themselves.
void Press(int k) {
  InjectKey(k, true);
  InjectKey(k, false);
}

// Asks what the game would see, not what was injected; a key swallowed by a field reads as up
// here. The index must stay below 256.
bool Held(int k) {
  char keys[256];
  platform::GetKeyState(keys);
  return keys[k] != 0;
}

// Fields made through Make are deleted in TearDown, and the live count must then be back at its
// value from SetUp. A test that calls MakeTextInput directly has to delete the field itself, or
// that check fails.
class TextInputTest : public testing::Test {
 protected:
  void SetUp() override {
    vhtest::EnsureHeadless();
    platform::detail::ResetInput();
    baseline_ = platform::TextInputCount();
  }
  void TearDown() override {
    for (int f : made_) platform::DeleteTextInput(f);
    EXPECT_EQ(platform::TextInputCount(), baseline_);
    // Tests may end with keys down: the one on taken keys leaves Escape and Space held.
    platform::detail::ResetInput();
  }
  // Activates the new field, so text injected next goes to it and no longer to the one before.
  // EXPECT is used because gtest's ASSERT macros need a function returning void.
  int Make(int maxLength, bool cancelable, bool halfWidth, bool digits) {
    int f = platform::MakeTextInput(maxLength, cancelable, halfWidth, digits);
    EXPECT_GT(f, 0);
    made_.push_back(f);
    platform::ActivateTextInput(f);
    return f;
  }
  int baseline_ = 0;
  std::vector<int> made_;
};

TEST_F(TextInputTest, TypingEditingAndEnter) {
  int f = Make(16, true, true, false);
  // The states as these tests pin them: 0 while typing, 1 after Enter, 2 after Escape, -1 for a
  // handle that is not live.
  EXPECT_EQ(platform::CheckTextInput(f), 0);
  // With | as the cursor: abc| becomes a|bc after two Lefts, |bc after Backspace, X|bc after the
  // X, X|c after Delete, Xc| after the Rights, and Xc!| at the end.
  InjectText("abc");
  Press(key::Left), Press(key::Left), Press(key::Backspace);  // removes the 'a'
  InjectText("X");
  InjectText(reinterpret_cast<const char*>(u8"日"));        // full-width: refused
  Press(key::Delete);                                       // removes the 'b'
  Press(key::Right), Press(key::Right), Press(key::Right);  // stops at the end
  InjectText("!");
  EXPECT_EQ(platform::GetTextInputString(f), "Xc!");
  EXPECT_EQ(platform::CheckTextInput(f), 0);
  Press(key::Enter);
  EXPECT_EQ(platform::CheckTextInput(f), 1);
  InjectText("more");  // finished fields take no more text
  Press(key::Backspace);
  EXPECT_EQ(platform::GetTextInputString(f), "Xc!");
  EXPECT_EQ(platform::CheckTextInput(f), 1);
}

TEST_F(TextInputTest, MaxLengthCountsFullWidthCharactersAsTwo) {
  int f = Make(5, true, false, false);
  // Each of the three characters takes two places, so the third would need six of five and is
  // dropped. The one place left then takes the 'a' but not the 'b'.
  InjectText(reinterpret_cast<const char*>(u8"日本語"));
  EXPECT_EQ(platform::GetTextInputString(f), "日本");
  InjectText("ab");
  EXPECT_EQ(platform::GetTextInputString(f), "日本a");
  Press(key::Backspace), Press(key::Backspace);  // a whole character each time
  EXPECT_EQ(platform::GetTextInputString(f), "日");
  Press(key::Left);
  InjectText(reinterpret_cast<const char*>(u8"ｶ"));  // half-width katakana: one place
  EXPECT_EQ(platform::GetTextInputString(f), "ｶ日");

  platform::SetTextInputString(f, "12345678");
  EXPECT_EQ(platform::GetTextInputString(f), "12345");
  // Two single places and one double make four; the last character would reach six, so the fifth
  // place stays empty.
  platform::SetTextInputString(f, "ab日本");  // never cuts a character in half
  EXPECT_EQ(platform::GetTextInputString(f), "ab日");
}

TEST_F(TextInputTest, DigitsOnlyFieldsAndTheirNumbers) {
  struct Case {
    int maxLength;
    const char* typed;
    const char* text;
    int number;
  };
  // Refused characters use up no place: in the first row the letter, dash and space vanish and the
  // digits fill five places before 6 and 7 are dropped. Empty text gives -1, which keeps it apart
  // from a typed zero, and a number too large for int stops at the largest int.
  const Case cases[] = {
      {5, "1a2-3 4567", "12345", 12345},
      {2, "31", "31", 31},
      {2, "007", "00", 0},
      {1, "x", "", -1},
      {10, "9999999999", "9999999999", 2147483647},
  };
  for (const Case& c : cases) {
    int f = Make(c.maxLength, true, true, true);
    InjectText(c.typed);
    EXPECT_EQ(platform::GetTextInputString(f), c.text) << c.typed;
    EXPECT_EQ(platform::GetTextInputNumber(f), c.number) << c.typed;
  }
  EXPECT_EQ(platform::GetTextInputNumber(-1), -1);
}

TEST_F(TextInputTest, EscapeCancelsOnlyCancelableFields) {
  int fixed = Make(8, false, true, false);
  InjectText("ab");
  Press(key::Escape);
  EXPECT_EQ(platform::CheckTextInput(fixed), 0);
  // Losing the focus does not finish the first field: it keeps "ab" while "cd" goes to the second.
  int f = Make(8, true, true, false);  // takes the focus
  InjectText("cd");
  EXPECT_EQ(platform::GetTextInputString(fixed), "ab");
  Press(key::Escape);
  EXPECT_EQ(platform::CheckTextInput(f), 2);
  EXPECT_EQ(platform::GetTextInputString(f), "cd");
}

// A key that went down while a field was typing stays hidden until it is released, even if the
// field has been cancelled or deleted by then. Otherwise the Escape that closes a field would act
// a second time in the game.
TEST_F(TextInputTest, KeysTakenByAFieldReachTheGameOnlyAfterTheirRelease) {
  int f = Make(8, true, true, false);
  InjectKey(key::Z, true);  // typed into the field
  InjectText("z");
  InjectKey(key::Escape, true);
  EXPECT_EQ(platform::CheckTextInput(f), 2);
  EXPECT_FALSE(Held(key::Escape));
  EXPECT_FALSE(Held(key::Z));
  platform::DeleteTextInput(f);  // as the game does in the same frame
  // The handle is already deleted, so TearDown must not go over it again.
  made_.clear();
  EXPECT_FALSE(Held(key::Escape));  // still down, still hidden
  InjectKey(key::Escape, false);
  InjectKey(key::Z, false);
  EXPECT_FALSE(Held(key::Escape));
  // With no field the keys are the game's again.
  InjectKey(key::Escape, true);
  InjectKey(key::Enter, true);
  EXPECT_TRUE(Held(key::Escape));
  EXPECT_TRUE(Held(key::Enter));
  // A finished field no longer takes keys.
  int done = Make(8, true, true, false);
  Press(key::Enter);
  EXPECT_EQ(platform::CheckTextInput(done), 1);
  InjectKey(key::Space, true);
  EXPECT_TRUE(Held(key::Space));
}

TEST_F(TextInputTest, HundredsOfFieldsComeAndGoWithoutLeaks) {
  for (int i = 0; i < 500; ++i) {
    int f = platform::MakeTextInput(5, true, true, true);
    ASSERT_GT(f, 0);
    platform::ActivateTextInput(f);
    InjectText(std::to_string(i));
    Press(i % 2 ? key::Enter : key::Escape);
    // Odd rounds end with Enter and even ones with Escape; the number stays readable either way.
    ASSERT_EQ(platform::CheckTextInput(f), i % 2 ? 1 : 2);
    ASSERT_EQ(platform::GetTextInputNumber(f), i);
    platform::DeleteTextInput(f);
    ASSERT_EQ(platform::CheckTextInput(f), -1);
    ASSERT_EQ(platform::TextInputCount(), baseline_);
  }
  // Hundreds alive at once keep their own text.
  std::vector<int> live;
  for (int i = 0; i < 300; ++i) {
    live.push_back(Make(5, true, true, true));
    InjectText(std::to_string(i));
  }
  for (int i = 0; i < 300; ++i) ASSERT_EQ(platform::GetTextInputNumber(live[i]), i);
  EXPECT_EQ(platform::MakeTextInput(0, true, true, true), -1);
  // Invalid and deleted handles do nothing, not even take the focus away.
  int gone = platform::MakeTextInput(5, true, true, true);
  platform::DeleteTextInput(gone);
  for (int bad : {-1, 0, gone, 12345678}) {
    platform::ActivateTextInput(bad);
    platform::SetTextInputString(bad, "1");
    platform::DeleteTextInput(bad);
    EXPECT_EQ(platform::CheckTextInput(bad), -1);
    EXPECT_EQ(platform::GetTextInputString(bad), "");
    EXPECT_EQ(platform::GetTextInputNumber(bad), -1);
  }
  InjectText("7");
  // The last live field held "299" and still has the focus after all the calls with bad handles,
  // so the 7 lands there.
  EXPECT_EQ(platform::GetTextInputString(live.back()), "2997");
}

TEST_F(TextInputTest, DrawsItsTextMaskedOrNotAndACursorWhileTyping) {
  platform::detail::SetFallbackFonts({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
  int font = platform::CreateFont("", 18, -1);
  int screen = platform::MakeScreen(200, 40);
  platform::SetDrawTarget(screen);
  // Reads the target row by row, then clears it, so the next drawing starts on an empty screen.
  // Pixel (x, y) is at y * 200 + x.
  auto pixels = [] {
    std::vector<uint32_t> p;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 200; ++x) p.push_back(platform::ReadPixel(x, y));
    platform::ClearScreen();
    return p;
  };
  platform::ClearScreen();
  platform::SetTextInputColors({0x00FF00, 0xFF0000, -1, -1});
  int f = Make(16, true, true, false);
  InjectText("pass");
  platform::SetTextInputMasked(f, true);
  platform::DrawTextInput(4, 4, f, font);
  std::vector<uint32_t> typing = pixels();
  int cx = 4 + platform::TextWidth("****", font);
  EXPECT_EQ(typing[10 * 200 + cx], 0xFF0000u);  // the cursor after the text
  Press(key::Enter);
  platform::DrawTextInput(4, 4, f, font);
  std::vector<uint32_t> done = pixels();
  platform::DrawText(4, 4, "****", 0x00FF00, font);
  EXPECT_EQ(done, pixels());  // no cursor once finished; '*' per character
  platform::SetTextInputMasked(f, false);
  platform::DrawTextInput(4, 4, f, font);
  std::vector<uint32_t> plain = pixels();
  platform::DrawText(4, 4, "pass", 0x00FF00, font);
  EXPECT_EQ(plain, pixels());
  platform::SetDrawTarget(platform::kBackBuffer);
  platform::DeleteImage(screen);
  platform::DeleteFont(font);
  // Colours and fallback fonts are set for all fields, not for one, so they are replaced before
  // later tests run.
  platform::SetTextInputColors({0xFFFFFF, 0xFFFFFF});
  platform::detail::SetFallbackFonts({"/usr/share/fonts/opentype/ipaexfont-mincho/ipaexm.ttf"});
}

}  // namespace
