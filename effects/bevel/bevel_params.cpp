#include "bevel_params.h"

#include <algorithm>
#include <cstring>

namespace {

int16_t Clamp(int16_t value, BevelFieldRange range) {
  return std::clamp(value, range.low, range.high);
}

}  // namespace

BevelParams ClampedBevelParams(const void* record) {
  BevelParams p = kBevelDefaultRecord;
  if (record == nullptr) return p;
  std::memcpy(&p, record, sizeof p);  // the block carries no alignment promise
  p.width = Clamp(p.width, kBevelWidthRange);
  p.shadowDepth = Clamp(p.shadowDepth, kBevelShadowDepthRange);
  p.smoothness = Clamp(p.smoothness, kBevelSmoothnessRange);
  p.dropoff = Clamp(p.dropoff, kBevelDropoffRange);
  p.highlightBrightness = Clamp(p.highlightBrightness, kBevelBrightnessRange);
  p.highlightSharpness = Clamp(p.highlightSharpness, kBevelSharpnessRange);
  p.direction = Clamp(p.direction, kBevelDirectionRange);
  p.angle = Clamp(p.angle, kBevelAngleRange);
  p.darkenDeep = Clamp(p.darkenDeep, kBevelDarkenDeepRange);
  return p;
}
