#pragma once

namespace orv {

// Where a window of windowExtent starts when it is centred in an area of
// areaExtent (same units, along one axis, counted from the area's start).
// Never before the area's start: a window larger than the screen shows its
// left or top edge, where its caption and close box are.
int CenteredStart(int areaExtent, int windowExtent);

}  // namespace orv
