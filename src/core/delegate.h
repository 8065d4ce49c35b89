// A call bound to an object, made now and invoked later (loader jobs,
// callbacks of effects). Owned through sp<DelegateBase>.
#pragma once

#include <functional>

class DelegateBase {
 public:
  virtual ~DelegateBase();
  virtual void Invoke() = 0;
};

// Calls object->member(); the member's result is ignored.
template <class T>
class Delegate : public DelegateBase {
 public:
  template <class R>
  Delegate(T* object, R (T::*member)())
      : object(object), member([member](T* target) { (target->*member)(); }) {}

  template <class R>
  static Delegate* Create(T* object, R (T::*member)()) {
    return new Delegate(object, member);
  }

  void Invoke() override {
    if (object != nullptr && member) member(object);
  }

  T* object;
  std::function<void(T*)> member;
};

// Calls object->member(argument).
template <class T>
class DelegateWithInt : public DelegateBase {
 public:
  template <class R>
  DelegateWithInt(T* object, R (T::*member)(int), int argument)
      : object(object),
        member([member](T* target, int value) { (target->*member)(value); }),
        argument(argument) {}

  template <class R>
  static DelegateWithInt* Create(T* object, R (T::*member)(int), int argument) {
    return new DelegateWithInt(object, member, argument);
  }

  void Invoke() override {
    if (object != nullptr && member) member(object, argument);
  }

  T* object;
  std::function<void(T*, int)> member;
  int argument;
};

// The shared empty bodies of many virtual operations.
void EmptyFunction();
void EmptyFunctionArg(int argument);
