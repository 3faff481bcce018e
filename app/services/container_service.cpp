#include "services/container_service.h"

#include <atomic>
#include <new>
#include <type_traits>

namespace inkhost {
namespace {

Container::Value copyValue(const Container::Value& value) {
  return std::visit(
      [](const auto& held) -> Container::Value {
        if constexpr (std::is_same_v<std::decay_t<decltype(held)>, std::unique_ptr<Container>>) {
          return std::make_unique<Container>(*held);
        } else {
          return held;
        }
      },
      value);
}

template <class T>
const T* find(const std::map<std::int32_t, Container::Value>& values, std::int32_t id) {
  const auto entry = values.find(id);
  return entry == values.end() ? nullptr : std::get_if<T>(&entry->second);
}

}  // namespace

Container::Container(const Container& other) {
  for (const auto& [id, value] : other.values) values.emplace(id, copyValue(value));
}

Container& Container::operator=(const Container& other) {
  if (this != &other) *this = Container(other);
  return *this;
}

float Container::real(std::int32_t id, float fallback) const {
  const float* value = find<float>(values, id);
  return value != nullptr ? *value : fallback;
}

std::int32_t Container::integer(std::int32_t id, std::int32_t fallback) const {
  const std::int32_t* value = find<std::int32_t>(values, id);
  return value != nullptr ? *value : fallback;
}

bool Container::yesNo(std::int32_t id, bool fallback) const {
  const bool* value = find<bool>(values, id);
  return value != nullptr ? *value : fallback;
}

Container* Container::container(std::int32_t id) {
  const auto* nested = find<std::unique_ptr<Container>>(values, id);
  return nested != nullptr ? nested->get() : nullptr;
}

const Container* Container::container(std::int32_t id) const {
  const auto* nested = find<std::unique_ptr<Container>>(values, id);
  return nested != nullptr ? nested->get() : nullptr;
}

void Container::setContainer(std::int32_t id, const Container& value) {
  // Copy first: `value` may be this container's own entry.
  auto copy = std::make_unique<Container>(value);
  values[id] = std::move(copy);
}

bool operator==(const Container& a, const Container& b) {
  if (a.values.size() != b.values.size()) return false;
  for (const auto& [id, value] : a.values) {
    const auto other = b.values.find(id);
    if (other == b.values.end() || other->second.index() != value.index()) return false;
    if (const auto* nested = std::get_if<std::unique_ptr<Container>>(&value)) {
      if (!(**nested == *std::get<std::unique_ptr<Container>>(other->second))) return false;
    } else if (value != other->second) {
      return false;
    }
  }
  return true;
}

namespace {

using inkridge::HostBool;
using inkridge::HostContainer;

std::atomic<std::int64_t> liveHandles{0};

HostContainer* handOut(Container* container) {
  if (container != nullptr) ++liveHandles;
  return handleOf(container);
}

HostContainer* create() { return handOut(new (std::nothrow) Container()); }

void release(HostContainer* handle) {
  if (handle == nullptr) return;
  --liveHandles;
  delete objectOf<Container>(handle);
}

HostContainer* copyOf(const Container* container) {
  if (container == nullptr) return nullptr;
  return handOut(new (std::nothrow) Container(*container));
}

HostContainer* clone(const HostContainer* handle) {
  return copyOf(objectOf<const Container>(handle));
}

float getReal(const HostContainer* handle, std::int32_t id, float fallback) {
  const Container* container = objectOf<const Container>(handle);
  return container != nullptr ? container->real(id, fallback) : fallback;
}

std::int32_t getInteger(const HostContainer* handle, std::int32_t id, std::int32_t fallback) {
  const Container* container = objectOf<const Container>(handle);
  return container != nullptr ? container->integer(id, fallback) : fallback;
}

HostBool getBool(const HostContainer* handle, std::int32_t id, HostBool fallback) {
  const Container* container = objectOf<const Container>(handle);
  if (container == nullptr || !container->has(id)) return fallback;
  return container->yesNo(id, fallback != 0) ? 1 : 0;
}

HostContainer* getContainer(HostContainer* handle, std::int32_t id) {
  Container* container = objectOf<Container>(handle);
  return container != nullptr ? handleOf(container->container(id)) : nullptr;
}

HostContainer* cloneContainer(const HostContainer* handle, std::int32_t id) {
  const Container* container = objectOf<const Container>(handle);
  return container != nullptr ? copyOf(container->container(id)) : nullptr;
}

void setReal(HostContainer* handle, std::int32_t id, float value) {
  if (handle != nullptr) objectOf<Container>(handle)->setReal(id, value);
}

void setInteger(HostContainer* handle, std::int32_t id, std::int32_t value) {
  if (handle != nullptr) objectOf<Container>(handle)->setInteger(id, value);
}

void setBool(HostContainer* handle, std::int32_t id, HostBool value) {
  if (handle != nullptr) objectOf<Container>(handle)->setYesNo(id, value != 0);
}

void setContainer(HostContainer* handle, std::int32_t id, const HostContainer* value) {
  if (handle != nullptr && value != nullptr) {
    objectOf<Container>(handle)->setContainer(id, *objectOf<const Container>(value));
  }
}

const inkridge::ContainerFunctions kFunctions{
    &create,       &release,        &clone,   &getReal,    &getInteger, &getBool,
    &getContainer, &cloneContainer, &setReal, &setInteger, &setBool,    &setContainer};

}  // namespace

const inkridge::ContainerFunctions& containerFunctions() { return kFunctions; }

std::int64_t liveContainerHandles() { return liveHandles; }

}  // namespace inkhost
