// Everything the effect allocates comes from the host allocator: raw blocks through
// allocateOrThrow, objects through HostAllocated's class-level operators, container storage
// through HostAllocator.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace inkridge {

// The one error the effect raises: the host had no memory.
class BadAllocation : public std::bad_alloc {
 public:
  const char* what() const noexcept override { return "bad allocation"; }
};

// A block of at least `size` bytes from the host; throws BadAllocation when none comes back.
void* allocateOrThrow(std::size_t size);
void releaseBlock(void* block) noexcept;

// Base for the effect's classes: `new` and `delete` of any derived class go to the host.
struct HostAllocated {
  static void* operator new(std::size_t size) { return allocateOrThrow(size); }
  static void* operator new[](std::size_t size) { return allocateOrThrow(size); }
  static void operator delete(void* block) noexcept { releaseBlock(block); }
  static void operator delete[](void* block) noexcept { releaseBlock(block); }
};

// Standard-library allocator on the host's memory, for the effect's containers.
template <class T>
struct HostAllocator {
  using value_type = T;

  HostAllocator() noexcept = default;
  template <class U>
  HostAllocator(const HostAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw BadAllocation();
    return static_cast<T*>(allocateOrThrow(count * sizeof(T)));
  }
  void deallocate(T* block, std::size_t) noexcept { releaseBlock(block); }

  template <class U>
  bool operator==(const HostAllocator<U>&) const noexcept {
    return true;
  }
};

struct BlockRelease {
  void operator()(void* block) const noexcept { releaseBlock(block); }
};

// An owned, fixed-size array of plain values in one host block. Elements start uninitialised:
// the effect's buffers are filled by their first stage.
template <class T>
class HostArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  HostArray() = default;
  explicit HostArray(std::size_t count)
      : data_(static_cast<T*>(allocateOrThrow(checkedBytes(count)))), count_(count) {}
  // A moved-from array is empty, size included, so that nothing reads past its null block.
  HostArray(HostArray&& other) noexcept
      : data_(std::move(other.data_)), count_(std::exchange(other.count_, 0)) {}
  HostArray& operator=(HostArray&& other) noexcept {
    data_ = std::move(other.data_);
    count_ = std::exchange(other.count_, 0);
    return *this;
  }

  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T* data() { return data_.get(); }
  const T* data() const { return data_.get(); }
  std::size_t size() const { return count_; }
  bool empty() const { return data_ == nullptr; }
  void reset() {
    data_.reset();
    count_ = 0;
  }

 private:
  static std::size_t checkedBytes(std::size_t count) {
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw BadAllocation();
    return count * sizeof(T);
  }

  std::unique_ptr<T[], BlockRelease> data_;
  std::size_t count_ = 0;
};

template <class T>
using HostVector = std::vector<T, HostAllocator<T>>;
template <class T>
using HostDeque = std::deque<T, HostAllocator<T>>;

}  // namespace inkridge
