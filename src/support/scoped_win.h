// Small guards that release a GDI object, a DC or a selection on every way
// out of a scope.
#pragma once

#include <windows.h>

#include <utility>

namespace quillo {

// Owns one handle and frees it with `Free` when the guard goes (or takes
// another). Null holds nothing.
template <typename Handle, auto Free>
class Scoped {
 public:
  explicit Scoped(Handle handle = nullptr) : handle_(handle) {}
  ~Scoped() { reset(); }
  Scoped(Scoped&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Scoped& operator=(Scoped&& other) noexcept {
    if (this != &other) reset(std::exchange(other.handle_, nullptr));
    return *this;
  }
  Scoped(const Scoped&) = delete;
  Scoped& operator=(const Scoped&) = delete;

  Handle get() const { return handle_; }
  operator Handle() const { return handle_; }
  void reset(Handle handle = nullptr) {
    if (handle_) Free(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_;
};

using ScopedFont = Scoped<HFONT, DeleteObject>;
using ScopedBitmap = Scoped<HBITMAP, DeleteObject>;
using ScopedBrush = Scoped<HBRUSH, DeleteObject>;
using ScopedPen = Scoped<HPEN, DeleteObject>;
using ScopedDc = Scoped<HDC, DeleteDC>;  // a memory DC

// A window's DC from GetDC, released with ReleaseDC.
class ScopedWindowDc {
 public:
  explicit ScopedWindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~ScopedWindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  ScopedWindowDc(const ScopedWindowDc&) = delete;
  ScopedWindowDc& operator=(const ScopedWindowDc&) = delete;
  operator HDC() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// Selects an object into a DC for the life of the guard.
class ScopedSelect {
 public:
  ScopedSelect(HDC dc, HGDIOBJ object) : dc_(dc), previous_(object ? SelectObject(dc, object) : nullptr) {}
  ~ScopedSelect() {
    if (previous_) SelectObject(dc_, previous_);
  }
  ScopedSelect(const ScopedSelect&) = delete;
  ScopedSelect& operator=(const ScopedSelect&) = delete;
  // What the DC held before (null when nothing was selected).
  HGDIOBJ previous() const { return previous_; }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// A bitmap selected into a memory DC of its own for as long as the guard
// lives: selecting a bitmap costs far more than copying from it on some
// systems, so a bitmap copied again and again is selected once. The bitmap
// is freed with the DC.
class ScopedBitmapDc {
 public:
  ScopedBitmapDc() = default;
  ScopedBitmapDc(HDC like, ScopedBitmap bitmap)
      : bitmap_(std::move(bitmap)),
        dc_(bitmap_ ? CreateCompatibleDC(like) : nullptr),
        previous_(dc_ ? SelectObject(dc_, bitmap_) : nullptr) {}
  ~ScopedBitmapDc() { Deselect(); }
  ScopedBitmapDc(ScopedBitmapDc&& other) noexcept
      : bitmap_(std::move(other.bitmap_)), dc_(std::move(other.dc_)), previous_(std::exchange(other.previous_, nullptr)) {}
  ScopedBitmapDc& operator=(ScopedBitmapDc&& other) noexcept {
    if (this != &other) {
      Deselect();
      dc_ = std::move(other.dc_);
      bitmap_ = std::move(other.bitmap_);
      previous_ = std::exchange(other.previous_, nullptr);
    }
    return *this;
  }
  ScopedBitmapDc(const ScopedBitmapDc&) = delete;
  ScopedBitmapDc& operator=(const ScopedBitmapDc&) = delete;

  // Null when the bitmap or the DC could not be had.
  operator HDC() const { return previous_ ? dc_.get() : nullptr; }

 private:
  // The DC gives its bitmap back before either is freed.
  void Deselect() {
    if (previous_) SelectObject(dc_, previous_);
    previous_ = nullptr;
  }
  ScopedBitmap bitmap_;  // members go in reverse: the DC before its bitmap
  ScopedDc dc_;
  HGDIOBJ previous_ = nullptr;
};

}  // namespace quillo
