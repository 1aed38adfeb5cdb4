// The effect hooks of the Glass module.
#include "glass_params.h"
#include "glass_render.h"
#include "shell/effect_hooks.h"

void AffectedRect(Rect32* affected, const Rect32* filterRect, void* params)
{
    GlassAffectedRect(affected, filterRect, params);
}
// With a zero maskMode, mask is left untouched and input grows by the mask's margin as well, 26
// pixels at the default width of 20.
void NeededRects(const Rect32* tile, Rect32* input, Rect32* mask, void* params, int16_t maskMode)
{
    GlassNeededRects(tile, input, mask, params, maskMode);
}
// Builds the noise tables that Render takes its flaws from and End frees; without them Render
// leaves the flaws out.
int16_t Begin(void* params)
{
    return GlassBegin(params);
}
int16_t Render(RenderArgs* args)
{
    return GlassRender(args);
}
void End(void* params)
{
    GlassEnd(params);
}
void MaskPolicy(int16_t* drawsOutside, int16_t* autoMask)
{
    GlassMaskPolicy(drawsOutside, autoMask);
}
int16_t DefaultParams(void** record, int16_t* size)
{
    return GlassDefaultParams(record, size);
}
