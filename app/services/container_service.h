// The host's settings containers: values of several types under int32 ids, including nested
// containers. The effect sees them only as HostContainer handles.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <variant>

#include "abi/service_record.h"
#include "services/host_handle.h"

namespace inkhost {

struct Container {
  Container() = default;
  Container(const Container& other);  // deep: sub-containers are copied too
  Container& operator=(const Container& other);
  Container(Container&&) = default;
  Container& operator=(Container&&) = default;

  // Getters answer `fallback` when the id is absent or holds another type.
  float real(std::int32_t id, float fallback = 0) const;
  std::int32_t integer(std::int32_t id, std::int32_t fallback = 0) const;
  bool yesNo(std::int32_t id, bool fallback = false) const;
  Container* container(std::int32_t id);
  const Container* container(std::int32_t id) const;
  bool has(std::int32_t id) const { return values.count(id) != 0; }

  void setReal(std::int32_t id, float value) { values[id] = value; }
  void setInteger(std::int32_t id, std::int32_t value) { values[id] = value; }
  void setYesNo(std::int32_t id, bool value) { values[id] = value; }
  void setContainer(std::int32_t id, const Container& value);

  friend bool operator==(const Container& a, const Container& b);

  using Value = std::variant<float, std::int32_t, bool, std::unique_ptr<Container>>;
  std::map<std::int32_t, Value> values;
};

template <>
struct HandleFor<Container> {
  using type = inkridge::HostContainer;
};

// The table that goes into the record's containers word. Every container it hands out
// (create and the clones) counts as live until the effect releases it.
const inkridge::ContainerFunctions& containerFunctions();
std::int64_t liveContainerHandles();

}  // namespace inkhost
