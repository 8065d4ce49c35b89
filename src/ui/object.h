// The screen element. Minimal for now: only the operations that the
// text-entry manager calls; the full table of operations comes with the
// screen elements.
#pragma once

class Object {
 public:
  virtual ~Object();
  // Text-entry elements end editing (ESC, or after taking the value).
  virtual void EndInput();
  // Text-entry elements take the entered value (Enter).
  virtual void OnInputFinished();
  // One frame of an animated element (shots, result pictures).
  virtual void Update();
};
