#include "shadow_modules.h"

#include "glow_render.h"
#include "shadow_render.h"

// Glow and Drop shadow draw outside the selection; Cutout stays inside it.
const ShadowModule kGlow {"Glow", {GlowRender, GlowAffectedRect, GlowNeededRects, true}};
const ShadowModule kCutout {"Cutout", {CutoutRender, CutoutAffectedRect, ShadowNeededRects, false}};
const ShadowModule kDropShadow {"Drop shadow",
                                {DropShadowRender, DropShadowAffectedRect, DropShadowNeededRects, true}};
