/*
 * Takes chains into the set's ownership and destroys them singly from the back.
 */
#include "edges/chain_set.h"

#include <utility>

namespace inkridge {

void ChainSet::append(std::unique_ptr<EdgeChain> chain) { chains_.push_back(std::move(chain)); }

void ChainSet::destroyChains() {
  while (!chains_.empty()) chains_.pop_back();
}

}  // namespace inkridge
