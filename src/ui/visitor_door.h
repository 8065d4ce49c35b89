// The door of the story's formation screen: now and then a visitor's
// portrait takes its place and a remark on the coming operation is typed
// beside it. A click on the closed door switches the visits on or off.
#pragma once

#include <vector>

#include "core/sp.h"
#include "ui/message_window.h"

class MessageText;

constexpr int kVisitShownFrames = 900;
constexpr int kVisitChance = 3599;  // 1 in 3600 frames

class VisittingDoorObject : public MessageTextClass {
 public:
  static constexpr size_t kBreakBytes = 44;
  static constexpr size_t kMaxLines = 4;
  VisittingDoorObject();
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
  void DrawHover(double scrollX, double scrollY, double originX, double originY) override;
  void OnLeftClick(double originX, double originY) override;
  bool IsVisited() const { return !messages.empty(); }

 private:
  // The visit's state for this frame: its end, or a new visitor.
  void Advance();
  void DrawVisitor(int left, int top);
};

// A uniformly chosen element; none from an empty list.
sp<MessageText> PickRandomMessage(const std::vector<sp<MessageText>>& messages);
