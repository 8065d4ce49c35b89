// A plain pointer to an object that may die while the pointer waits in a
// queue or a map: one that a holder owns is observed, so once it has died it
// reads as none; one that no holder owns is kept as given.
#pragma once

#include "core/sp.h"

template <class T>
class Observed {
 public:
  Observed() = default;
  Observed(T* object) { Set(object); }  // as the plain pointer it replaces
  Observed& operator=(T* object) {
    Set(object);
    return *this;
  }

  T* Get() const { return unowned_ != nullptr ? unowned_ : observed_.Get(); }
  operator T*() const { return Get(); }
  T* operator->() const { return Get(); }

 private:
  // Needs the whole type: made once for each type that uses it, where that
  // type is known (combat/effect.cpp).
  void Set(T* object);

  wp<T> observed_;
  T* unowned_ = nullptr;
};
