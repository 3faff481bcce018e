// The chains of one line kind for one frame, in the order they were traced.
#pragma once

#include <cstdint>
#include <memory>

#include "edges/edge_chain.h"
#include "frame/byte_image.h"
#include "frame/line_kind.h"
#include "host/host_memory.h"

namespace inkridge {

class ChainSet final : public HostAllocated {
 public:
  ChainSet() = default;
  ~ChainSet() { destroyChains(); }
  ChainSet(const ChainSet&) = delete;
  ChainSet& operator=(const ChainSet&) = delete;

  // Replaces the set's chains by those traced from one channel of the edge map. Tracing works
  // in the map itself, clearing marks of that channel as it follows them (a frame's map has
  // no use for them afterwards, and a copy of the map cost more than the tracing); the
  // other channels are only read. Chains shorter than minLength are dropped.
  void trace(ByteImage& edgeMap, LineKind kind, std::int32_t linkThreshold, std::int32_t minLength);

  std::int32_t chainCount() const { return static_cast<std::int32_t>(chains_.size()); }
  const EdgeChain& chain(std::int32_t i) const { return *chains_[static_cast<std::size_t>(i)]; }

  // Takes ownership of a chain at the end of the list (tracing, and sets built by hand).
  void append(std::unique_ptr<EdgeChain> chain);

  std::int32_t width = 0;  // the frame's size: the edge map's less two
  std::int32_t height = 0;

 private:
  void destroyChains();  // last to first

  HostVector<std::unique_ptr<EdgeChain>> chains_;
};

}  // namespace inkridge
