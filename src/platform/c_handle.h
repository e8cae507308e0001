#pragma once
// Ownership of a C library's handle: a unique_ptr whose deleter is the
// library's own free function, so every handle is released on scope exit
// and no library needs a hand-written deleter of its own.
//
//   using Pattern = CHandle<FcPattern, FcPatternDestroy>;
#include <memory>

namespace kelvaro::platform {

template <auto Free>
struct FreeWith {
  template <typename T>
  void operator()(T* handle) const {
    Free(handle);
  }
};

template <typename T, auto Free>
using CHandle = std::unique_ptr<T, FreeWith<Free>>;

}  // namespace kelvaro::platform
