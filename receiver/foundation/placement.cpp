/*
 * Centres a window along one axis by halving the spare room, never below 0.
 */
#include "foundation/placement.h"

namespace orv {

int CenteredStart(int areaExtent, int windowExtent) {
  const long long start = (static_cast<long long>(areaExtent) - windowExtent) / 2;
  return start < 0 ? 0 : static_cast<int>(start);
}

}  // namespace orv
