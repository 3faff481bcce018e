// The effect holds the host's objects only by the contract's opaque handles (the incomplete
// Host... types of abi/service_record.h); the host's own types live here, in inkhost. A
// handle is the address of the host object it stands for: handleOf and objectOf go across.
#pragma once

#include <type_traits>

namespace inkhost {

// Specialised beside each host type: `using type = ` the contract's handle for it.
template <class Object>
struct HandleFor;

template <class Object>
using HandleOf = typename HandleFor<std::remove_const_t<Object>>::type;

template <class Object>
auto* handleOf(Object* object) {
  if constexpr (std::is_const_v<Object>) {
    return reinterpret_cast<const HandleOf<Object>*>(object);
  } else {
    return reinterpret_cast<HandleOf<Object>*>(object);
  }
}

// `Object` is const where the handle is.
template <class Object, class Handle>
Object* objectOf(Handle* handle) {
  static_assert(std::is_same_v<std::remove_const_t<Handle>, HandleOf<Object>>);
  static_assert(std::is_const_v<Object> || !std::is_const_v<Handle>);
  return reinterpret_cast<Object*>(handle);
}

}  // namespace inkhost
