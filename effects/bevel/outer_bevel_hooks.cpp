// The effect hooks of the Outer bevel module.
#include "bevel_params.h"
#include "bevel_render.h"
#include "shell/effect_hooks.h"

// Takes the Outer bevel variant because the shading spreads `width` pixels beyond the filter
// rectangle; the plain bevel rectangle would leave that rim out.
void AffectedRect(Rect32* affected, const Rect32* filterRect, void* params)
{
    OuterBevelAffectedRect(affected, filterRect, params);
}
void NeededRects(const Rect32* tile, Rect32* input, Rect32* mask, void* params, int16_t maskMode)
{
    BevelNeededRects(tile, input, mask, params, maskMode);
}
// Opens the run in which tiles share kept heights; End must follow, since it releases them.
int16_t Begin(void* params)
{
    return BevelBegin(params);
}
int16_t Render(RenderArgs* args)
{
    return OuterBevelRender(args);
}
void End(void* params)
{
    BevelEnd(params);
}
void MaskPolicy(int16_t* drawsOutside, int16_t* autoMask)
{
    OuterBevelMaskPolicy(drawsOutside, autoMask);
}
int16_t DefaultParams(void** record, int16_t* size)
{
    return BevelDefaultParams(record, size);
}
