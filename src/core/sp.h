// Shared ownership of game objects: sp<T> holds, wp<T> observes.
//
// Every holder of one object shares one set of cells: `strong` counts the sp
// holders, `weak` counts every holder (sp and wp). The object dies when the
// last sp lets go; the cells die when the last holder of any kind lets go.
//
// One raw object is only ever owned by one family of cells: making a new
// holder from a raw pointer that a live family already owns joins that
// family, so no object is deleted twice.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace sp_detail {

// The shared cells of one family. `cell` holds the object pointer as it was
// handed over; `destroy` knows the object's real type.
struct Cells {
  int strong = 0;
  int weak = 0;
  void* cell = nullptr;       // the object, as the T* that made the family
  const void* key = nullptr;  // its most-derived address (family lookup)
  void (*destroy)(void*) = nullptr;
  bool array = false;
};

// The family that owns `object` (by its most-derived address), or null.
Cells* FindFamily(const void* object);
void RegisterFamily(const void* object, Cells* cells);
void ForgetFamily(const void* object);
// Number of objects currently owned by some family (tests, leak checks).
std::size_t LiveFamilies();

template <class T>
const void* ObjectKey(T* object) {
  if constexpr (std::is_polymorphic_v<T>) {
    return dynamic_cast<const void*>(object);
  } else {
    return static_cast<const void*>(object);
  }
}

// Lowers the strong count; at 0 the object is destroyed. Then lowers the
// weak count; at 0 the cells are freed.
inline void ReleaseStrong(Cells* cells) {
  if (cells == nullptr) return;
  if (cells->strong > 0) {
    --cells->strong;
    if (cells->strong == 0) {
      void* object = cells->cell;
      cells->cell = nullptr;
      ForgetFamily(cells->key);
      if (object != nullptr && cells->destroy != nullptr) cells->destroy(object);
    }
  }
  if (cells->weak > 0) {
    --cells->weak;
    if (cells->weak == 0) delete cells;
  }
}

inline void ReleaseWeak(Cells* cells) {
  if (cells == nullptr) return;
  if (cells->weak > 0) {
    --cells->weak;
    if (cells->weak == 0) delete cells;
  }
}

}  // namespace sp_detail

template <class T>
class wp;

template <class T>
class sp {
 public:
  sp() = default;
  explicit sp(T* object) { Reset(object); }
  sp(std::nullptr_t) {}
  sp(const sp& other) { Share(other.cells_, other.object_); }
  sp(sp&& other) noexcept : cells_(other.cells_), object_(other.object_) {
    other.cells_ = nullptr;
    other.object_ = nullptr;
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  sp(const sp<U>& other) {
    Share(other.cells_, static_cast<T*>(other.object_));
  }
  ~sp() { Release(); }

  sp& operator=(const sp& other) {
    Assign(other.cells_, other.object_);
    return *this;
  }
  sp& operator=(sp&& other) noexcept {
    if (this != &other) {
      if (other.cells_ != nullptr && other.cells_ == cells_) {
        other.Release();
      } else {
        Release();
        cells_ = other.cells_;
        object_ = other.object_;
        other.cells_ = nullptr;
        other.object_ = nullptr;
      }
    }
    return *this;
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  sp& operator=(const sp<U>& other) {
    Assign(other.cells_, static_cast<T*>(other.object_));
    return *this;
  }
  sp& operator=(std::nullptr_t) {
    Release();
    return *this;
  }

  // Releases the current object, then holds `object` (none for null). The
  // object already held is kept as it is, without being destroyed.
  void Reset(T* object = nullptr) {
    if (object != nullptr && object == object_) return;
    Release();
    if (object == nullptr) return;
    const void* key = sp_detail::ObjectKey(object);
    if (sp_detail::Cells* family = sp_detail::FindFamily(key)) {
      Share(family, object);
      return;
    }
    auto* cells = new sp_detail::Cells;
    cells->strong = 1;
    cells->weak = 1;
    cells->cell = static_cast<void*>(object);
    cells->key = key;
    cells->destroy = &DestroyAsT;
    cells_ = cells;
    object_ = object;
    sp_detail::RegisterFamily(key, cells);
  }

  void Release() {
    sp_detail::Cells* cells = cells_;
    cells_ = nullptr;
    object_ = nullptr;
    sp_detail::ReleaseStrong(cells);
  }

  T* Get() const { return cells_ != nullptr && cells_->strong > 0 ? object_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsNone() const { return cells_ == nullptr; }

  // Counts of the family (0 for none), for tests and assertions.
  int StrongCount() const { return cells_ != nullptr ? cells_->strong : 0; }
  int WeakCount() const { return cells_ != nullptr ? cells_->weak : 0; }

  // A holder of the same object as a U, or none when it is not one.
  template <class U>
  sp<U> DynamicCast() const {
    sp<U> result;
    if (U* cast = dynamic_cast<U*>(Get())) result.Share(cells_, cast);
    return result;
  }
  template <class U>
  sp<U> StaticCast() const {
    sp<U> result;
    if (Get() != nullptr) result.Share(cells_, static_cast<U*>(Get()));
    return result;
  }

  friend bool operator==(const sp& a, const sp& b) { return a.Get() == b.Get(); }
  friend bool operator==(const sp& a, std::nullptr_t) { return a.Get() == nullptr; }

 private:
  template <class U>
  friend class sp;
  template <class U>
  friend class wp;

  static void DestroyAsT(void* object) { delete static_cast<T*>(object); }

  void Share(sp_detail::Cells* cells, T* object) {
    if (cells == nullptr || cells->strong <= 0) return;
    cells_ = cells;
    object_ = object;
    ++cells->strong;
    ++cells->weak;
  }
  void Assign(sp_detail::Cells* cells, T* object) {
    if (cells == nullptr) {
      Release();
      return;
    }
    if (cells == cells_) return;  // same object, same family: no count changes
    // Take the new holder first so that an object reachable only through
    // this holder is not destroyed before it is shared.
    sp_detail::Cells* old = cells_;
    cells_ = nullptr;
    object_ = nullptr;
    Share(cells, object);
    sp_detail::ReleaseStrong(old);
  }

  sp_detail::Cells* cells_ = nullptr;
  T* object_ = nullptr;
};

template <class T>
class wp {
 public:
  wp() = default;
  wp(const wp& other) { Observe(other.cells_, other.object_); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  wp(const sp<U>& other) {
    if (other.Get() != nullptr) Observe(other.cells_, static_cast<T*>(other.object_));
  }
  ~wp() { Drop(); }

  // An observer of a raw object that a live family owns; none otherwise (a
  // new sp of an unowned object would delete it).
  static wp OfOwned(T* object) {
    wp observer;
    if (object == nullptr) return observer;
    sp_detail::Cells* family = sp_detail::FindFamily(sp_detail::ObjectKey(object));
    if (family != nullptr && family->strong > 0) observer.Observe(family, object);
    return observer;
  }

  wp& operator=(const wp& other) {
    Assign(other.cells_, other.object_, other.Alive());
    return *this;
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  wp& operator=(const sp<U>& other) {
    Assign(other.cells_, static_cast<T*>(other.object_), other.Get() != nullptr);
    return *this;
  }
  wp& operator=(std::nullptr_t) {
    Drop();
    return *this;
  }

  // The object while some sp still holds it, else null.
  T* Get() const { return Alive() ? object_ : nullptr; }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  // A new sp holder of the object, or none when it is gone.
  sp<T> Lock() const {
    sp<T> result;
    if (Alive()) result.Share(cells_, object_);
    return result;
  }
  int WeakCount() const { return cells_ != nullptr ? cells_->weak : 0; }

 private:
  bool Alive() const { return cells_ != nullptr && cells_->strong > 0; }
  void Observe(sp_detail::Cells* cells, T* object) {
    if (cells == nullptr) return;
    cells_ = cells;
    object_ = object;
    ++cells->weak;
  }
  void Drop() {
    sp_detail::Cells* cells = cells_;
    cells_ = nullptr;
    object_ = nullptr;
    sp_detail::ReleaseWeak(cells);
  }
  void Assign(sp_detail::Cells* cells, T* object, bool sourceAlive) {
    if (cells != nullptr && cells == cells_ && sourceAlive && Alive()) return;
    if (cells == cells_ && cells != nullptr) {
      object_ = object;
      return;
    }
    // Observe first: the source's cells may be kept alive only by this holder.
    sp_detail::Cells* old = cells_;
    cells_ = nullptr;
    object_ = nullptr;
    Observe(cells, object);
    sp_detail::ReleaseWeak(old);
  }

  sp_detail::Cells* cells_ = nullptr;
  T* object_ = nullptr;
};
