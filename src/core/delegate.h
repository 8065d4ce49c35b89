// A call bound to an object, made now and invoked later (loader jobs,
// callbacks of effects). Owned through sp<DelegateBase>.
#pragma once

#include <functional>

#include "core/sp.h"

class DelegateBase {
 public:
  virtual ~DelegateBase();
  virtual void Invoke() = 0;
};

// The object of a delegate, observed when some sp owns it (a unit): a call
// whose object has died since is not made. Managers live to the end.
template <class T>
class DelegateTarget {
 public:
  explicit DelegateTarget(T* object) : watched_(object), observer_(wp<T>::OfOwned(object)) {
    if (!observer_) watched_ = nullptr;
  }
  // False when `object` is the owned object the delegate was made for and
  // it has died.
  bool Alive(const T* object) const { return object != watched_ || observer_.Get() != nullptr; }

 private:
  const T* watched_;
  wp<T> observer_;
};

// Calls object->member(); the member's result is ignored.
template <class T>
class Delegate : public DelegateBase {
 public:
  template <class R>
  Delegate(T* object, R (T::*member)())
      : object(object), member([member](T* target) { (target->*member)(); }), target_(object) {}

  template <class R>
  static Delegate* Create(T* object, R (T::*member)()) {
    return new Delegate(object, member);
  }

  void Invoke() override {
    if (object != nullptr && member && target_.Alive(object)) member(object);
  }

  T* object;
  std::function<void(T*)> member;

 private:
  DelegateTarget<T> target_;
};

// Calls object->member(argument).
template <class T>
class DelegateWithInt : public DelegateBase {
 public:
  template <class R>
  DelegateWithInt(T* object, R (T::*member)(int), int argument)
      : object(object),
        member([member](T* target, int value) { (target->*member)(value); }),
        argument(argument),
        target_(object) {}

  template <class R>
  static DelegateWithInt* Create(T* object, R (T::*member)(int), int argument) {
    return new DelegateWithInt(object, member, argument);
  }

  void Invoke() override {
    if (object != nullptr && member && target_.Alive(object)) member(object, argument);
  }

  T* object;
  std::function<void(T*, int)> member;
  int argument;

 private:
  DelegateTarget<T> target_;
};

// The shared empty bodies of many virtual operations.
void EmptyFunction();
void EmptyFunctionArg(int argument);
