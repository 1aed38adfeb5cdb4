// The effect hooks of the Drop shadow module.
#include "shadow_params.h"
#include "shadow_render.h"
#include "shell/effect_hooks.h"

// The Glow module defines hooks with these same names, so the two hook files cannot be linked into
// one module.
void AffectedRect(Rect32* affected, const Rect32* filterRect, void* params)
{
    DropShadowAffectedRect(affected, filterRect, params);
}
void NeededRects(const Rect32* tile, Rect32* input, Rect32* mask, void* params, int16_t maskMode)
{
    DropShadowNeededRects(tile, input, mask, params, maskMode);
}
// Begin and End go to ShadowBegin and ShadowEnd, while the other hooks go to bodies named for the
// drop shadow.
int16_t Begin(void* params)
{
    return ShadowBegin(params);
}
int16_t Render(RenderArgs* args)
{
    // The render's result code goes back unchanged.
    return DropShadowRender(args);
}
void End(void* params)
{
    ShadowEnd(params);
}
void MaskPolicy(int16_t* drawsOutside, int16_t* autoMask)
{
    DropShadowMaskPolicy(drawsOutside, autoMask);
}
int16_t DefaultParams(void** record, int16_t* size)
{
    return DropShadowDefaultParams(record, size);
}
