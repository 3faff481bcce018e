#include "services/container_service.h"

#include <atomic>
#include <new>
#include <type_traits>

namespace inkridge {
namespace {

HostContainer::Value copyValue(const HostContainer::Value& value) {
  return std::visit(
      [](const auto& held) -> HostContainer::Value {
        if constexpr (std::is_same_v<std::decay_t<decltype(held)>,
                                     std::unique_ptr<HostContainer>>) {
          return std::make_unique<HostContainer>(*held);
        } else {
          return held;
        }
      },
      value);
}

template <class T>
const T* find(const std::map<std::int32_t, HostContainer::Value>& values, std::int32_t id) {
  const auto entry = values.find(id);
  return entry == values.end() ? nullptr : std::get_if<T>(&entry->second);
}

}  // namespace

HostContainer::HostContainer(const HostContainer& other) {
  for (const auto& [id, value] : other.values) values.emplace(id, copyValue(value));
}

HostContainer& HostContainer::operator=(const HostContainer& other) {
  if (this != &other) *this = HostContainer(other);
  return *this;
}

float HostContainer::real(std::int32_t id, float fallback) const {
  const float* value = find<float>(values, id);
  return value != nullptr ? *value : fallback;
}

std::int32_t HostContainer::integer(std::int32_t id, std::int32_t fallback) const {
  const std::int32_t* value = find<std::int32_t>(values, id);
  return value != nullptr ? *value : fallback;
}

bool HostContainer::yesNo(std::int32_t id, bool fallback) const {
  const bool* value = find<bool>(values, id);
  return value != nullptr ? *value : fallback;
}

HostContainer* HostContainer::container(std::int32_t id) {
  const auto* nested = find<std::unique_ptr<HostContainer>>(values, id);
  return nested != nullptr ? nested->get() : nullptr;
}

const HostContainer* HostContainer::container(std::int32_t id) const {
  const auto* nested = find<std::unique_ptr<HostContainer>>(values, id);
  return nested != nullptr ? nested->get() : nullptr;
}

void HostContainer::setContainer(std::int32_t id, const HostContainer& value) {
  // Copy first: `value` may be this container's own entry.
  auto copy = std::make_unique<HostContainer>(value);
  values[id] = std::move(copy);
}

bool operator==(const HostContainer& a, const HostContainer& b) {
  if (a.values.size() != b.values.size()) return false;
  for (const auto& [id, value] : a.values) {
    const auto other = b.values.find(id);
    if (other == b.values.end() || other->second.index() != value.index()) return false;
    if (const auto* nested = std::get_if<std::unique_ptr<HostContainer>>(&value)) {
      if (!(**nested == *std::get<std::unique_ptr<HostContainer>>(other->second))) return false;
    } else if (value != other->second) {
      return false;
    }
  }
  return true;
}

}  // namespace inkridge

namespace inkhost {
namespace {

using inkridge::HostBool;

std::atomic<std::int64_t> liveHandles{0};

Container* handOut(Container* container) {
  if (container != nullptr) ++liveHandles;
  return container;
}

Container* create() { return handOut(new (std::nothrow) Container()); }

void release(Container* container) {
  if (container == nullptr) return;
  --liveHandles;
  delete container;
}

Container* clone(const Container* container) {
  if (container == nullptr) return nullptr;
  return handOut(new (std::nothrow) Container(*container));
}

float getReal(const Container* container, std::int32_t id, float fallback) {
  return container != nullptr ? container->real(id, fallback) : fallback;
}

std::int32_t getInteger(const Container* container, std::int32_t id, std::int32_t fallback) {
  return container != nullptr ? container->integer(id, fallback) : fallback;
}

HostBool getBool(const Container* container, std::int32_t id, HostBool fallback) {
  if (container == nullptr || !container->has(id)) return fallback;
  return container->yesNo(id, fallback != 0) ? 1 : 0;
}

Container* getContainer(Container* container, std::int32_t id) {
  return container != nullptr ? container->container(id) : nullptr;
}

Container* cloneContainer(const Container* container, std::int32_t id) {
  return container != nullptr ? clone(container->container(id)) : nullptr;
}

void setReal(Container* container, std::int32_t id, float value) {
  if (container != nullptr) container->setReal(id, value);
}

void setInteger(Container* container, std::int32_t id, std::int32_t value) {
  if (container != nullptr) container->setInteger(id, value);
}

void setBool(Container* container, std::int32_t id, HostBool value) {
  if (container != nullptr) container->setYesNo(id, value != 0);
}

void setContainer(Container* container, std::int32_t id, const Container* value) {
  if (container != nullptr && value != nullptr) container->setContainer(id, *value);
}

const inkridge::ContainerFunctions kFunctions{
    &create,       &release,        &clone,   &getReal,    &getInteger, &getBool,
    &getContainer, &cloneContainer, &setReal, &setInteger, &setBool,    &setContainer};

}  // namespace

const inkridge::ContainerFunctions& containerFunctions() { return kFunctions; }

std::int64_t liveContainerHandles() { return liveHandles; }

}  // namespace inkhost
