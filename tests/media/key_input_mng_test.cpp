#include "media/key_input_mng.h"

#include <gtest/gtest.h>

#include <string>

#include "core/input.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "support/headless.h"
#include "ui/object.h"

namespace {

// An input element as the screens make them. `tidy` ends editing through the
// manager; otherwise it only clears the manager's fields, as older elements
// did, and the manager must still delete the field.
class Field : public Object {
 public:
  explicit Field(bool tidy) : tidy(tidy) {}
  void OnInputFinished() override {
    text = platform::GetTextInputString(KeyInputMng::GetInstance()->handle);
    ++finished;
    EndInput();
  }
  void EndInput() override {
    ++ended;
    KeyInputMng* keys = KeyInputMng::GetInstance();
    if (tidy) {
      keys->CloseField();
    } else {
      keys->handle = 0;
      keys->owner = nullptr;
    }
  }
  bool tidy;
  int finished = 0;
  int ended = 0;
  std::string text;
};

void Press(int key) {
  platform::detail::InjectKey(key, true);
  platform::detail::InjectKey(key, false);
}

// The frame's key state as the game reads it, with ESC held or not.
void Frame(bool escapeHeld) {
  char keys[256] = {};
  keys[platform::key::Escape] = escapeHeld ? 1 : 0;
  UpdateInputFrom(0, 0, 0, 0, keys);
}

class KeyInputMngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vhtest::EnsureHeadless();
    Frame(false);
    Frame(false);
  }
  void TearDown() override { keys->CloseField(); }
  KeyInputMng* keys = KeyInputMng::GetInstance();
};

TEST_F(KeyInputMngTest, HundredsOfEntriesInARowLeaveNoFieldBehind) {
  for (bool tidy : {true, false}) {
    sp<Object> element(new Field(tidy));
    auto* field = static_cast<Field*>(element.Get());
    for (int i = 0; i < 300; ++i) {
      ASSERT_TRUE(keys->OpenField(field, 5, true, true, true)) << i;
      EXPECT_TRUE(keys->HoldsField());
      platform::detail::InjectText(std::to_string(i));
      keys->Update();  // still typing
      ASSERT_NE(keys->handle, 0);
      Press(platform::key::Enter);
      keys->Update();
      ASSERT_EQ(keys->handle, 0) << i;
      ASSERT_EQ(platform::TextInputCount(), 0) << "tidy " << tidy << " entry " << i;
    }
    EXPECT_EQ(field->finished, 300);
    EXPECT_EQ(field->text, "299");
    EXPECT_FALSE(keys->HoldsField());
  }
}

TEST_F(KeyInputMngTest, OneFieldAtATimeAndOnlyForAnOwnedElement) {
  sp<Object> first(new Field(true));
  sp<Object> second(new Field(true));
  ASSERT_TRUE(keys->OpenField(first.Get(), 5, true, true, true));
  EXPECT_FALSE(keys->OpenField(second.Get(), 5, true, true, true));
  EXPECT_EQ(keys->owner.Get(), first.Get());
  keys->CloseField();

  Field loose(true);  // held by nobody: cannot be observed
  EXPECT_FALSE(keys->OpenField(&loose, 5, true, true, true));
  EXPECT_FALSE(keys->OpenField(first.Get(), 0, true, true, true));  // the kit refuses
  EXPECT_EQ(keys->handle, 0);
  EXPECT_EQ(platform::TextInputCount(), 0);
}

TEST_F(KeyInputMngTest, EscapeCancelsWithoutApplyingAndItsReleaseIsSwallowed) {
  sp<Object> element(new Field(false));
  auto* field = static_cast<Field*>(element.Get());
  ASSERT_TRUE(keys->OpenField(field, 5, true, true, true));
  platform::detail::InjectText("12");
  Frame(true);  // ESC goes down
  platform::detail::InjectKey(platform::key::Escape, true);
  keys->Update();
  EXPECT_EQ(field->finished, 0);
  EXPECT_EQ(field->ended, 1);
  EXPECT_EQ(platform::TextInputCount(), 0);
  // While ESC is held and in the frame of its release the windows still wait,
  // so the release does not act a second time.
  EXPECT_TRUE(keys->HoldsField());
  Frame(true);
  keys->Update();
  EXPECT_TRUE(keys->HoldsField());
  Frame(false);
  EXPECT_TRUE(IsKeyReleased(platform::key::Escape));
  EXPECT_TRUE(keys->HoldsField());
  keys->Update();
  Frame(false);
  EXPECT_FALSE(keys->HoldsField());
  platform::detail::InjectKey(platform::key::Escape, false);
}

// An element that opens its next field while it is told about the last.
class ChainedField : public Field {
 public:
  ChainedField() : Field(false) {}
  void OnInputFinished() override {
    Field::OnInputFinished();
    KeyInputMng::GetInstance()->OpenField(this, 5, true, true, true);
  }
};

TEST_F(KeyInputMngTest, AFieldOpenedWhileTheLastEndsIsKept) {
  sp<Object> element(new ChainedField);
  ASSERT_TRUE(keys->OpenField(element.Get(), 5, true, true, true));
  const int first = keys->handle;
  Press(platform::key::Enter);
  keys->Update();
  EXPECT_NE(keys->handle, 0);
  EXPECT_NE(keys->handle, first);
  EXPECT_EQ(keys->owner.Get(), element.Get());
  EXPECT_EQ(platform::TextInputCount(), 1);
  EXPECT_EQ(platform::CheckTextInput(keys->handle), 0);
}

TEST_F(KeyInputMngTest, TypedTextIsDrawnInTheGameColoursAtItsPlace) {
  const int font = platform::CreateFont("", 24, -1);
  ASSERT_GT(font, 0);
  sp<Object> element(new Field(true));
  ASSERT_TRUE(keys->OpenField(element.Get(), 5, true, true, true));
  keys->SetTextPosition(40.7, 30.2);
  platform::detail::InjectText("888");
  platform::SetDrawTarget(platform::kBackBuffer);
  platform::DrawBox(0, 0, 400, 200, platform::GetColor(255, 255, 255), true);
  keys->DrawField(100, 50, font);  // the window's origin
  int dark = 0, outside = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 400; ++x) {
      if ((platform::ReadPixel(x, y) & 0xFF) > 60) continue;
      ++(x >= 140 && y >= 80 && x < 240 && y < 120 ? dark : outside);
    }
  }
  EXPECT_GT(dark, 20);  // black text (the field's own default is white)
  EXPECT_EQ(outside, 0);
  platform::DeleteFont(font);
}

TEST_F(KeyInputMngTest, FieldOfAnElementThatDiedIsDeleted) {
  sp<Object> element(new Field(true));
  ASSERT_TRUE(keys->OpenField(element.Get(), 5, true, true, true));
  element.Reset();
  keys->Update();
  EXPECT_EQ(keys->handle, 0);
  EXPECT_EQ(platform::TextInputCount(), 0);
  EXPECT_FALSE(keys->HoldsField());
}

}  // namespace
